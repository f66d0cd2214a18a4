/*
 * Draws a page that has a title but no content yet: a rounded card with a heading, an optional
 * round icon and two centred lines of text. The constructor lays out the labels once, and
 * refreshIcon() then paints the badge into the icon label. changeEvent() calls refreshIcon() again
 * because the badge is a finished bitmap with its colours baked in, whereas paintEvent() reads the
 * card's colours afresh at each paint.
 */
#include "page_placeholder.h"

#include "helpers/app_colors.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kBadge = 64;
}

PagePlaceholder::PagePlaceholder(const QString &title, std::optional<AppIcons::Shape> icon, QWidget *parent)
    : QWidget(parent), m_title(title), m_icon(icon)
{
    setObjectName(QStringLiteral("pagePlaceholder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(0);

    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(AppStyles::title().font);
    column->addWidget(heading);
    column->addStretch(1);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(kBadge, kBadge);
    m_iconLabel->setVisible(icon.has_value());
    column->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    auto *soon = new QLabel(QStringLiteral("Em breve"), this);
    soon->setObjectName(QStringLiteral("placeholderHeadline"));
    soon->setFont(AppStyles::header().font);
    soon->setAlignment(Qt::AlignCenter);
    column->addWidget(soon);
    column->addSpacing(6);

    auto *line = new QLabel(QStringLiteral("Esta página está sendo preparada e chega em uma próxima versão."), this);
    line->setObjectName(QStringLiteral("placeholderMessage"));
    line->setProperty("muted", true);
    line->setFont(AppStyles::caption().font);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    // The free height is split 1 to 2 between this stretch and the one under the heading, so with
    // 300 spare pixels the block starts 100 below the heading.
    column->addStretch(2);
    refreshIcon();
}

void PagePlaceholder::refreshIcon()
{
    if (!m_icon)
        return;
    const qreal dpr = devicePixelRatioF();
    // The bitmap is sized in device pixels but painted in logical ones: at a ratio of 1.5 it holds
    // 96 x 96 pixels, while the drawing below still uses 0 to 64.
    QPixmap badge(QSize(kBadge, kBadge) * dpr);
    badge.setDevicePixelRatio(dpr);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withAlpha(AppColors::primary(), 0.10));
    p.drawEllipse(QRectF(0, 0, kBadge, kBadge));
    // Centres the 30 pixel icon in the badge: (64 - 30) / 2 = 17 from the left and the top.
    p.drawPixmap(QPointF((kBadge - 30) / 2.0, (kBadge - 30) / 2.0), AppIcons::pixmap(*m_icon, AppColors::primary(), 30, dpr));
    p.end();
    m_iconLabel->setPixmap(badge);
}

void PagePlaceholder::changeEvent(QEvent *event)
{
    // The theme swaps the application palette: the badge follows the new accent.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
    QWidget::changeEvent(event);
}

void PagePlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset keeps the 1 pixel outline inside the widget; on the bare edge half of
    // its width would be cut off.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::md, AppRadius::md);
    p.fillPath(card, AppColors::surface());
    p.setPen(QPen(AppColors::withAlpha(AppColors::border(), 0.7), 1));
    p.drawPath(card);
}
