/*
 * Paints a check box with a wrapping title and an optional subtitle, leaving the toggling to
 * QAbstractButton. titleRect() and subtitleRect() lay the text out for a given width, and both
 * heightForWidth() and paintEvent() take their geometry from them. Measuring and painting must
 * keep sharing these, or text would be clipped or leave gaps. The subtitle hangs below the title,
 * so its place depends on how the title wraps.
 */
#include "checkbox_control.h"

#include "helpers/app_colors.h"
#include "helpers/focus_ring.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QPainter>

namespace {
// The text starts at x = 30, the box plus the gap; the top margin is also used at the bottom.
constexpr int kCheckBox = 20;
constexpr int kCheckGap = 10;
constexpr int kCheckTop = 2;
QFont titleFont() { return AppStyles::font(14, QFont::Medium); }
QFont subtitleFont() { return AppStyles::font(12, QFont::Normal); }
} // namespace

CheckboxControl::CheckboxControl(const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent), m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("checkboxControl"));
    setCheckable(true);
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag layouts would ignore heightForWidth(), and wrapped lines would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CheckboxControl::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    // A new subtitle can change the height as well as the pixels, so the layout is told before the
    // repaint.
    updateGeometry();
    update();
}

QRect CheckboxControl::titleRect(int width) const
{
    // A width of 200 leaves 170 for text; the floor of 1 keeps the wrap width positive in a very
    // narrow widget. The 10000 below is just ample height for measuring.
    const int textWidth = std::max(1, width - kCheckBox - kCheckGap);
    const QRect bounds = QFontMetrics(titleFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text());
    return QRect(kCheckBox + kCheckGap, kCheckTop, textWidth, std::max(bounds.height(), kCheckBox));
}

QRect CheckboxControl::subtitleRect(int width) const
{
    if (m_subtitle.isEmpty())
        return {};
    const QRect title = titleRect(width);
    const QRect bounds =
        QFontMetrics(subtitleFont()).boundingRect(QRect(0, 0, title.width(), 10000), Qt::TextWordWrap, m_subtitle);
    // QRect::bottom() is the last row inside the rectangle, so the next free row is one further
    // down.
    return QRect(title.left(), title.bottom() + 1, title.width(), bounds.height());
}

int CheckboxControl::heightForWidth(int width) const
{
    const QRect sub = subtitleRect(width);
    // A short title is held to the box height of 20: it covers rows 2 to 21, and 21 + 1 + 2 gives
    // 24. The null rectangle stands for "no subtitle".
    return (sub.isNull() ? titleRect(width).bottom() : sub.bottom()) + 1 + kCheckTop;
}

QSize CheckboxControl::sizeHint() const
{
    const int w = kCheckBox + kCheckGap
                  + std::max(QFontMetrics(titleFont()).horizontalAdvance(text()),
                             QFontMetrics(subtitleFont()).horizontalAdvance(m_subtitle))
                  + 2;
    // Longer texts wrap beyond 420 pixels, so the height is computed from the capped width.
    const int capped = std::min(w, 420);
    return QSize(capped, heightForWidth(capped));
}

QSize CheckboxControl::minimumSizeHint() const { return QSize(kCheckBox + kCheckGap + 40, kCheckBox + 2 * kCheckTop); }

void CheckboxControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect title = titleRect(width());
    const int lineHeight = QFontMetrics(titleFont()).height();
    // Centred on the title's first line, not on the whole block: a 26 pixel line moves the box
    // down by 3, a line lower than the box by nothing.
    const QRectF box(1, kCheckTop + std::max(0, (lineHeight - kCheckBox) / 2) + 1, kCheckBox - 2, kCheckBox - 2);

    const QColor accent = isEnabled() ? AppColors::primary() : AppColors::disabledGrey();
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(box, 5, 5);
        // The 18 pixel box less one on each side matches the 16 pixel tick, which is thus drawn
        // unscaled.
        p.drawPixmap(box.toRect().adjusted(1, 1, -1, -1),
                     AppIcons::pixmap(AppIcons::check, isEnabled() ? AppColors::onPrimary() : AppColors::textMuted(), 16));
    } else {
        QColor edge = isEnabled() ? AppColors::outline() : AppColors::disabledGrey();
        if (underMouse() && isEnabled())
            edge = AppColors::primary();
        p.setPen(QPen(edge, 1.8));
        p.setBrush(Qt::NoBrush);
        // Drawn slightly inside the box, because a pen straddles its path and would otherwise
        // spill outwards.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    if (hasFocus())
        FocusRing::paint(p, box.adjusted(-4, -4, 4, 4), 8);

    p.setFont(titleFont());
    // "dimmed": a choice that is off reads muted (the report's hidden columns).
    p.setPen(isEnabled() && !property("dimmed").toBool() ? AppColors::input() : AppColors::textMuted());
    p.drawText(title, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    if (!m_subtitle.isEmpty()) {
        p.setFont(subtitleFont());
        p.setPen(AppColors::textMuted());
        p.drawText(subtitleRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_subtitle);
    }
}
