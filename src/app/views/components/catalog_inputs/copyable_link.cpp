/*
 * Draws a link as a button that copies it to the clipboard when clicked. The button's text holds
 * the link, and sizing, painting and copying all read it from there. Two separate states shape the
 * look: m_hover, which an animation moves as the pointer enters and leaves, and m_copied, which
 * copy() sets and a timer clears. Each change asks for a repaint, and paintEvent() draws from the
 * current values.
 */
#include "copyable_link.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "helpers/focus_ring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

using namespace std::chrono_literals;

namespace {
struct LinkMetrics {
    int height;
    int padding;
    int icon;
    int gap;
    int fontSize;
};
// Values follow the field order: height, padding, icon, gap, font size.
constexpr LinkMetrics kRegular{48, 14, 20, 10, 14};
constexpr LinkMetrics kCompact{36, 10, 16, 8, 13};
} // namespace

CopyableLink::CopyableLink(const QString &link, bool compact, QWidget *parent) : QAbstractButton(parent), m_compact(compact)
{
    setObjectName(QStringLiteral("copyableLink"));
    setText(link);
    const LinkMetrics &m = compact ? kCompact : kRegular;
    setFont(AppStyles::font(m.fontSize, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(link);
    setAccessibleName(QStringLiteral("Copiar link"));
    setAccessibleDescription(link);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hover = v.toReal();
        update();
    });
    m_copiedTimer.setSingleShot(true);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, &CopyableLink::copy);
}

CopyableLink::~CopyableLink()
{
    // Stopped before the members are destroyed, so neither can call back into a widget that is
    // going away.
    m_copiedTimer.stop();
    m_hoverAnimation.stop();
}

QSize CopyableLink::sizeHint() const
{
    const LinkMetrics &m = m_compact ? kCompact : kRegular;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Mirrors the layout in paintEvent(). A regular link with 200 of text asks for 28 + 40 + 20 +
    // 200 + 2 = 290, which leaves 202 for the text, so it is not elided.
    return QSize(2 * m.padding + 2 * m.icon + 2 * m.gap + textWidth + 2, m.height);
}

QSize CopyableLink::minimumSizeHint() const
{
    const LinkMetrics &m = m_compact ? kCompact : kRegular;
    // Keeps 60 for the text, so the regular size can shrink to 148 and the compact one to 128; a
    // longer link is then elided.
    return QSize(2 * m.padding + 2 * m.icon + 2 * m.gap + 60, m.height);
}

void CopyableLink::copy()
{
    QGuiApplication::clipboard()->setText(text());
    AppToasts::success(QStringLiteral("Link copiado!"));
    m_copied = true;
    m_copiedTimer.start(Timing::scaled(2000ms));
    update();
}

void CopyableLink::highlight(bool on)
{
    m_hoverAnimation.stop();
    m_hoverAnimation.setDuration(static_cast<int>(Timing::scaled(150ms).count()));
    // Starts from the present value, so a pointer that leaves at 0.4 fades from 0.4 to 0 without a
    // jump.
    m_hoverAnimation.setStartValue(m_hover);
    m_hoverAnimation.setEndValue(on ? 1.0 : 0.0);
    m_hoverAnimation.start();
}

void CopyableLink::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    highlight(true);
}

void CopyableLink::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    highlight(false);
}

void CopyableLink::paintEvent(QPaintEvent *)
{
    const LinkMetrics &m = m_compact ? kCompact : kRegular;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the whole 1-wide border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_compact ? AppRadius::sm : AppRadius::md;
    const QColor rest = AppColors::surfaceVariant();
    const QColor lit = AppColors::blend(rest, AppColors::primary(), 0.10);
    p.setBrush(AppColors::blend(rest, lit, m_hover));
    p.setPen(QPen(AppColors::blend(AppColors::border(), AppColors::primary(), 0.6 * m_hover), 1));
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), radius);

    const int middle = height() / 2;
    int x = m.padding;
    p.drawPixmap(QRect(x, middle - m.icon / 2, m.icon, m.icon), AppIcons::pixmap(AppIcons::link, AppColors::primary(), m.icon));
    x += m.icon + m.gap;

    const int right = width() - m.padding - m.icon;
    // At a regular width of 300 the text starts at 44 and the right icon at 266, leaving 266 - 10
    // - 44 = 212. Below 88 the result would be negative, hence the floor of 0.
    const int textWidth = std::max(0, right - m.gap - x);
    p.setFont(font());
    p.setPen(AppColors::input());
    p.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, textWidth));

    // Both icons have the same size and place, so the text does not move when they swap.
    const QPixmap action = m_copied ? AppIcons::pixmap(AppIcons::check, AppColors::success(), m.icon)
                                    : AppIcons::pixmap(AppIcons::copy, AppColors::textMuted(), m.icon);
    p.drawPixmap(QRect(right, middle - m.icon / 2, m.icon, m.icon), action);
}
