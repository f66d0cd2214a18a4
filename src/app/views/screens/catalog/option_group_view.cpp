/*
 * Lays out a read-only panel for one option group: a heading with a close button, then the
 * description and one row per option. The constructor does all the work in a single pass from top
 * to bottom, and nothing refreshes the panel later, so a changed group needs a new view. Closing
 * is only announced through closeRequested; the panel does not hide or delete itself.
 */
#include "option_group_view.h"

#include "catalog_elided_label.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/money.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/network_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

OptionGroupView::OptionGroupView(const CatalogOptionGroup &group, QWidget *parent) : QFrame(parent), m_group(group)
{
    // The style rule below matches this name, which keeps the border off the child labels and
    // dividers, since they are QFrames as well.
    setObjectName(QStringLiteral("optionGroupView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#optionGroupView { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);

    auto *top = new QHBoxLayout();
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto *name = new CatalogElidedLabel(group.name, this);
    name->setObjectName(QStringLiteral("groupViewName"));
    AppStyles::header().applyTo(name);
    titles->addWidget(name);
    auto *rule = new QLabel(group.ruleLabel(), this);
    rule->setObjectName(QStringLiteral("groupViewRule"));
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(rule);
    titles->addWidget(rule);
    // The stretch of 1 gives the titles all the spare width, which holds the close button at the
    // right edge.
    top->addLayout(titles, 1);
    auto *close = new CustomButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("closeGroupView"));
    close->setBackground(Qt::transparent);
    close->setBorderColor(AppColors::border());
    close->setButtonHeight(36);
    close->setOnPressed([this] { emit closeRequested(); });
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    // A description of only spaces counts as none and adds no label. The trim is for the test
    // alone; the text is shown as stored.
    if (group.description && !group.description->trimmed().isEmpty()) {
        auto *description = new QLabel(*group.description, this);
        description->setObjectName(QStringLiteral("groupViewDescription"));
        description->setWordWrap(true);
        AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(description);
        column->addWidget(description);
    }

    if (group.options.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Nenhuma opção neste grupo."), this);
        none->setObjectName(QStringLiteral("groupViewEmpty"));
        AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(none);
        column->addWidget(none);
    }
    // Decided once for the whole group so that the names line up. If one of three options has an
    // image, all three rows get the 40 by 40 slot; if none has, no row does.
    const bool anyPicture = std::any_of(group.options.cbegin(), group.options.cend(),
                                        [](const CatalogOption &o) { return o.imageUrl && !o.imageUrl->isEmpty(); });
    for (int i = 0; i < group.options.size(); ++i) {
        const CatalogOption &option = group.options[i];
        // Any status other than available is drawn as paused: name struck out and muted, "Pausado"
        // in place of the price.
        const bool available = option.status == CatalogStatusEnum::available;
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("optionRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(12);
        if (anyPicture) {
            auto *picture = new NetworkPicture(row);
            picture->setFixedSize(40, 40);
            picture->setFillsArea(true);
            picture->setPlaceholder(AppIcons::restaurant);
            // An option without a URL gets no source, so its slot is left with the placeholder set
            // above.
            if (option.imageUrl && !option.imageUrl->isEmpty())
                picture->setSource(QUrl(*option.imageUrl));
            line->addWidget(picture);
        }
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *optionName = new QLabel(option.name, row);
        optionName->setObjectName(QStringLiteral("optionName"));
        QFont nameFont = AppStyles::font(14, QFont::Medium);
        nameFont.setStrikeOut(!available);
        optionName->setFont(nameFont);
        optionName->setStyleSheet(QStringLiteral("color: %1;").arg(
            AppColors::css(available ? AppStyles::itemLabel().color : AppColors::textMuted())));
        texts->addWidget(optionName);
        // Tests only whether some quantity is preset; the label reads the same for 1 as for 3.
        if (option.defaultQuantity > 0) {
            auto *included = new QLabel(QStringLiteral("Já vem incluso"), row);
            included->setObjectName(QStringLiteral("optionIncluded"));
            AppStyles::caption().withColor(AppColors::textMuted()).applyTo(included);
            texts->addWidget(included);
        }
        line->addLayout(texts, 1);
        // The paused state wins over the price. With priceCents at 500, an available option shows
        // the formatted amount and a paused one shows "Pausado". An available option at 0 leaves
        // this empty and gets no label at all.
        QString right;
        if (!available)
            right = QStringLiteral("Pausado");
        else if (option.priceCents > 0)
            right = Money::format(option.priceCents);
        if (!right.isEmpty()) {
            auto *price = new QLabel(right, row);
            price->setObjectName(QStringLiteral("optionPrice"));
            (available ? AppStyles::itemLabel() : AppStyles::caption().withColor(AppColors::warning())).applyTo(price);
            line->addWidget(price);
        }
        column->addWidget(row);
        // Dividers go between rows only: three options get two, after indexes 0 and 1.
        if (i + 1 < group.options.size()) {
            auto *divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::border())));
            column->addWidget(divider);
        }
    }
    // Takes up the leftover height, so the rows stay together at the top when the panel is taller
    // than its content.
    column->addStretch(1);
}
