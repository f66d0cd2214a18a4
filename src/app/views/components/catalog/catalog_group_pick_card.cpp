/*
 * Draws an option group as a checkable card and works out how tall it must be. The constructor
 * copies the id, rule and joined option names out of the group, so the card does not depend on it
 * later. heightForWidth() and paintEvent() repeat the same stack of name, rule and up to two lines
 * of options, so a change of spacing in one has to be made in the other.
 */
#include "catalog_group_pick_card.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/elided_text.h"
#include "helpers/focus_ring.h"

#include <QPainter>

namespace {
constexpr int kPickPadding = 12;
constexpr int kPickBox = 20;
constexpr int kPickGap = 12;
QFont pickNameFont() { return AppStyles::font(14, QFont::DemiBold); }
QFont pickSmallFont() { return AppStyles::font(12, QFont::Normal); }
} // namespace

// A group without an id gets 0 here; the product form skips such groups before making a card.
CatalogGroupPickCard::CatalogGroupPickCard(const CatalogOptionGroup &group, QWidget *parent)
    : QAbstractButton(parent), m_id(group.id.value_or(0)), m_rule(group.ruleLabel())
{
    setObjectName(QStringLiteral("groupPickCard"));
    AppAccessibility::setRole(this, QAccessible::CheckBox);
    setCheckable(true);
    setText(group.name);
    QStringList names;
    // Options with a blank name are left out, so the joined text has no empty places between its
    // dots.
    for (const CatalogOption &o : group.options)
        if (!o.name.trimmed().isEmpty())
            names << o.name.trimmed();
    m_options = names.join(QStringLiteral(" · "));
    setAccessibleName(group.name);
    setAccessibleDescription(m_options.isEmpty() ? m_rule : m_rule + QStringLiteral(". ") + m_options);
    setToolTip(m_options);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CatalogGroupPickCard::heightForWidth(int width) const
{
    // What is left beside the check box: at 320 wide, 320 - 24 - 20 - 12 = 264. The floor of 40
    // keeps the text width positive on very narrow cards.
    const int textWidth = std::max(40, width - 2 * kPickPadding - kPickBox - kPickGap);
    int h = QFontMetrics(pickNameFont()).height() + 2 + QFontMetrics(pickSmallFont()).height();
    if (!m_options.isEmpty()) {
        // The limit of two lines matches the one given to ElidedText::elide() in paintEvent(); a
        // higher limit there would draw below the card.
        const int lines = std::min(2, ElidedText::lineCount(m_options, pickSmallFont(), textWidth));
        h += 4 + lines * QFontMetrics(pickSmallFont()).lineSpacing();
    }
    return h + 2 * kPickPadding;
}

QSize CatalogGroupPickCard::sizeHint() const { return {320, heightForWidth(320)}; }

QSize CatalogGroupPickCard::minimumSizeHint() const { return {160, heightForWidth(160)}; }

void CatalogGroupPickCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the border's stroke inside the widget and centred on whole
    // pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = AppColors::primary();
    p.setPen(QPen(isChecked() ? accent : (underMouse() ? AppColors::outline() : AppColors::border()), isChecked() ? 1.4 : 1));
    p.setBrush(isChecked() ? AppColors::blend(AppColors::surface(), accent, 0.06) : AppColors::surface());
    p.drawRoundedRect(card, 10, 10);
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), 10);

    const QRectF box(kPickPadding, kPickPadding + 1, kPickBox, kPickBox);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(box, 5, 5);
        // The 20 pixel box less 2 on each side leaves 16, the size asked of the icon, so the check
        // mark is not scaled.
        p.drawPixmap(box.toRect().adjusted(2, 2, -2, -2), AppIcons::pixmap(AppIcons::check, AppColors::onPrimary(), 16));
    } else {
        p.setPen(QPen(AppColors::outline(), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }

    // The same text column that heightForWidth() measures: x is 12 + 20 + 12 = 44, and the right
    // padding comes off the width.
    const int x = kPickPadding + kPickBox + kPickGap;
    const int textWidth = std::max(40, width() - x - kPickPadding);
    int y = kPickPadding;
    const QFontMetrics nameMetrics(pickNameFont());
    p.setFont(pickNameFont());
    p.setPen(AppColors::input());
    p.drawText(QRect(x, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 2;
    const QFontMetrics small(pickSmallFont());
    p.setFont(pickSmallFont());
    p.setPen(AppColors::textMuted());
    p.drawText(QRect(x, y, textWidth, small.height()), Qt::AlignLeft | Qt::AlignVCenter,
               small.elidedText(m_rule, Qt::ElideRight, textWidth));
    y += small.height() + 4;
    if (!m_options.isEmpty()) {
        const QString shown = ElidedText::elide(m_options, pickSmallFont(), textWidth, 2);
        p.drawText(QRect(x, y, textWidth, 2 * small.lineSpacing() + 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
}
