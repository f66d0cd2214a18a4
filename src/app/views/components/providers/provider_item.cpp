/*
 * Builds the card for one connection entirely in the constructor, from the status it has at that
 * moment. The status decides the explanatory text, the main button and whether a bin appears.
 * Clicks change nothing on the card: they emit signals carrying its own copy of the provider,
 * except the stores button, which opens the companies view directly. A placeholder goes through
 * the same construction and is then disabled and given a shimmer, so it follows the layout of a
 * real card.
 */
#include "provider_item.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/marketplace_logo.h"
#include "views/components/providers/delivery_much_companies.h"
#include "views/components/providers/provider_status_badge.h"
#include "views/components/skeleton_shimmer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kProviderMarkBox{88, 32};
constexpr int kProviderCardMinHeight = 220;

// The selector names the class, so the background and border apply to the card itself and not to
// the labels and buttons inside it.
QString providerCardStyle()
{
    return QStringLiteral("ProviderItem { background: %1; border: 1px solid %2; border-radius: 12px; }")
        .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()));
}

// Common base of the card's text buttons. The caller adds the accessible name, and a variant where
// the default look does not fit.
QPushButton *providerCardButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    return button;
}
} // namespace

// The switch has no default, which lets the compiler warn about a status that is not handled. A
// value outside the four cases falls through to an empty string.
QString ProviderItem::description(ProviderStatusEnum status)
{
    switch (status.value()) {
    case ProviderStatusEnum::active: return QStringLiteral("Sua integração está ativa e pronta para receber pedidos");
    case ProviderStatusEnum::inactive:
        return QStringLiteral("A sua integração está inativa, por favor, crie uma nova para receber pedidos");
    case ProviderStatusEnum::expired:
        return QStringLiteral("A sua integração está expirada, por favor, reative-a para voltar a receber pedidos");
    case ProviderStatusEnum::pending:
        return QStringLiteral("A sua integração foi criada e agora você precisa ativa-la para receber pedidos");
    }
    return {};
}

// The status is read once, here. Nothing on the card follows a later change, so a new status needs
// a new card, which is how ProviderList::setProviders works.
ProviderItem::ProviderItem(Provider provider, bool placeholder, QWidget *parent)
    : QFrame(parent), m_provider(std::move(provider)), m_placeholder(placeholder)
{
    setObjectName(placeholder ? QStringLiteral("providerPlaceholder") : QStringLiteral("providerItem"));
    setStyleSheet(providerCardStyle());
    setMinimumHeight(kProviderCardMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    const QString label = m_provider.provider.label();
    setAccessibleName(label + QStringLiteral(", ") + m_provider.status.label());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *top = new QHBoxLayout();
    auto *mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("providerMark"));
    // A screen ratio above 1 is used as it is, and otherwise 2.0 is used: 1.5 stays 1.5, while 1.0
    // asks for a picture at double density.
    mark->setPixmap(MarketplaceLogo::pixmap(m_provider.provider, kProviderMarkBox, devicePixelRatioF() > 1 ? devicePixelRatioF() : 2.0));
    mark->setToolTip(label);
    mark->setAccessibleName(label);
    top->addWidget(mark, 0, Qt::AlignLeft | Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(new ProviderStatusBadge(m_provider.status, this), 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);

    m_description = new QLabel(description(m_provider.status), this);
    m_description->setObjectName(QStringLiteral("providerDescription"));
    m_description->setWordWrap(true);
    // Ignoring the horizontal hint keeps a long sentence from widening the grid cell; the text
    // wraps to the width the card is given.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Applied before the height cap, which is measured from the label's font. With a line spacing
    // of 17 the cap is 17 * 3 + 2 = 53.
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(m_description);
    // Up to three lines.
    m_description->setMaximumHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 2);
    column->addWidget(m_description);

    const bool active = m_provider.status == ProviderStatusEnum::active;
    // Both conditions must hold: a deliverymuch connection that is still pending gets no stores
    // button.
    if (active && m_provider.provider == ProviderEnum::deliverymuch) {
        auto *stores = providerCardButton(QStringLiteral("Ver lojas"), QStringLiteral("providerStores"), this);
        stores->setProperty("variant", QStringLiteral("text"));
        stores->setAccessibleName(QStringLiteral("Ver lojas do ") + label);
        connect(stores, &QPushButton::clicked, this, [this] { DeliveryMuchCompanies::open(m_provider, this); });
        column->addWidget(stores);
    }
    // Absorbs the spare height, so the action row stays at the bottom however long the description
    // is.
    column->addStretch(1);

    auto *bottom = new QHBoxLayout();
    bottom->setSpacing(8);
    QPushButton *action = nullptr;
    switch (m_provider.status.value()) {
    case ProviderStatusEnum::active:
        action = providerCardButton(QStringLiteral("Desconectar"), QStringLiteral("providerDisconnect"), this);
        action->setProperty("variant", QStringLiteral("outlined"));
        action->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(AppColors::css(AppColors::danger())));
        // The same signal as the bin's. An active card has this button and no bin, and the other
        // statuses have the bin and no such button, so a card has a single control that asks for
        // removal.
        connect(action, &QPushButton::clicked, this, [this] { emit removeRequested(m_provider); });
        break;
    case ProviderStatusEnum::expired:
    case ProviderStatusEnum::pending:
        action = providerCardButton(m_provider.status == ProviderStatusEnum::expired ? QStringLiteral("Reconectar")
                                                                                      : QStringLiteral("Conectar"),
                                    QStringLiteral("providerSignIn"), this);
        connect(action, &QPushButton::clicked, this, [this] { emit signInRequested(m_provider); });
        break;
    case ProviderStatusEnum::inactive:
        break;
    }
    // An inactive connection leaves the action null; the stretch then fills its place and keeps
    // the bin at the right edge.
    if (action) {
        action->setAccessibleName(action->text() + QLatin1Char(' ') + label);
        bottom->addWidget(action, 1);
    } else {
        bottom->addStretch(1);
    }
    if (!active) {
        auto *bin = new QToolButton(this);
        bin->setObjectName(QStringLiteral("providerDelete"));
        bin->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 22));
        bin->setIconSize(QSize(22, 22));
        bin->setMinimumSize(40, 40);
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setToolTip(QStringLiteral("Excluir conexão"));
        bin->setAccessibleName(QStringLiteral("Excluir conexão ") + label);
        connect(bin, &QToolButton::clicked, this, [this] { emit removeRequested(m_provider); });
        bottom->addWidget(bin);
    }
    column->addLayout(bottom);

    if (m_placeholder) {
        // The bones stand where the text is; not a pixel of it may show around them.
        m_description->setStyleSheet(QStringLiteral("color: transparent;"));
        // Disabling the card disables its child buttons with it, so the controls built above
        // cannot be clicked.
        setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
        // Created last, so it stacks above the children made before it. The card owns it as its
        // parent, so no pointer is kept.
        new SkeletonShimmer(this);
    }
}

QString ProviderItem::descriptionText() const { return m_description->text(); }
