/*
 * Draws and animates one row of the side bar and describes it to screen readers. The highlight has
 * two parts: a flag that changes at once and decides cursor and clicks, and m_progress, which
 * moves from 0 to 1 and drives the colours, marker and font weight. Layout depends on whether the
 * row shows only an icon and whether it is nested. A row given an expanded state counts as a
 * group, which changes its role for screen readers; the open and closed arrows are set separately.
 */
#include "side_bar_entry.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

namespace {
constexpr int kEntryHeight = 44;
constexpr int kEntryNestedHeight = 38;
constexpr int kEntryIconSize = 20;
constexpr int kEntryPadding = 14;

// What a reader hears: a page entry is a tab of the side bar (selected when it is the current
// page); the "Relatórios" group is a button that expands and collapses. The red connection icon
// is heard through the row's tool tip, which becomes its description.
class SideBarEntryAccessible : public QAccessibleWidget
{
public:
    explicit SideBarEntryAccessible(SideBarEntry *entry) : QAccessibleWidget(entry) {}

    QAccessible::Role role() const override { return isGroup() ? QAccessible::Button : QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (isGroup()) {
            s.expandable = true;
            // isGroup() has just confirmed that the optional holds a value, so it can be
            // dereferenced.
            s.expanded = *entry()->groupExpanded();
        } else {
            s.selectable = true;
            s.selected = entry()->isHighlighted();
        }
        return s;
    }

    // Press is put in front of the inherited actions; doAction() turns it into click(), so
    // handlers of clicked() run as they do for the mouse.
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            entry()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    SideBarEntry *entry() const { return static_cast<SideBarEntry *>(widget()); }
    bool isGroup() const { return entry()->groupExpanded().has_value(); }
};

// Qt calls this with the class name of the object it wants described; null leaves the object to
// other factories. The name is compared as text, so it has to change together with the class name.
QAccessibleInterface *sideBarEntryFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SideBarEntry"))
        return new SideBarEntryAccessible(static_cast<SideBarEntry *>(object));
    return nullptr;
}

// Blends each channel, alpha included, from a at t = 0 to b at t = 1. Halfway between alpha 0 and
// 0.10 the result has 0.05.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
} // namespace

SideBarEntry::SideBarEntry(std::optional<AppIcons::Shape> icon, const QString &label, bool iconsOnly, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_iconsOnly(iconsOnly)
{
    // Installed with the first entry; static initialisers across files run in no known order.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&sideBarEntryFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setText(label);
    setAccessibleName(label);
    // Qt repaints on enter and leave; paint reads underMouse().
    setAttribute(Qt::WA_Hover);
    // With no label drawn, the tool tip is where the user can read the name.
    if (iconsOnly)
        setToolTip(label);
    // Reached with Tab, opened with Space; a click does not pull focus away from a field.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        // Settles on the exact end value, which setHighlighted() compares with 1.0 or 0.0.
        m_progress = m_anim.endValue().toReal();
        update();
    });
    updateCursor();
}

void SideBarEntry::setHighlighted(bool highlighted, bool animate)
{
    // A repeated animated call leaves a running fade alone. A repeated call without animation
    // returns only if the fade is complete: at 0.4 on the way up it goes on and jumps to 1.0.
    if (highlighted == m_highlighted && (animate || m_progress == (highlighted ? 1.0 : 0.0)))
        return;
    m_highlighted = highlighted;
    m_anim.stop();
    const int duration = int(Timing::scaled(150ms).count());
    // A scaled duration of zero takes the direct path below, as if no animation had been asked
    // for.
    if (animate && duration > 0) {
        {
            // New key values make the animation recompute its current value. Without the blocker
            // that could reach the handler and overwrite m_progress before the run starts.
            const QSignalBlocker quiet(&m_anim);
            m_anim.setDuration(duration);
            // Starting from the present value lets a fade turn back midway without a jump.
            m_anim.setStartValue(m_progress);
            m_anim.setEndValue(highlighted ? 1.0 : 0.0);
        }
        m_anim.start();
    } else {
        m_progress = highlighted ? 1.0 : 0.0;
        update();
    }
    setProperty("highlighted", highlighted);
    updateCursor();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // The event says which state changed, not its new value; the reader gets that from
        // state().
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void SideBarEntry::setClickableWhenHighlighted(bool clickable)
{
    m_clickableWhenHighlighted = clickable;
    updateCursor();
}

void SideBarEntry::setTrailing(Trailing trailing)
{
    m_trailing = trailing;
    update();
}

// An empty value makes this a page row; true or false makes it a group.
void SideBarEntry::setGroupExpanded(std::optional<bool> expanded)
{
    m_groupExpanded = expanded;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.expanded = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void SideBarEntry::setNested(bool nested)
{
    m_nested = nested;
    // Nesting can change the height of the row, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

QSize SideBarEntry::sizeHint() const
{
    const int h = m_nested && !m_iconsOnly ? kEntryNestedHeight : kEntryHeight;
    if (m_iconsOnly)
        return QSize(kEntryHeight + 8, h);
    // Without the text this comes to 60 px: 14 on either side, 20 for the icon and 12 between icon
    // and label.
    return QSize(kEntryPadding * 2 + kEntryIconSize + 12 + fontMetrics().horizontalAdvance(text()), h);
}

void SideBarEntry::updateCursor()
{
    // The same condition as in hitButton(), so the hand appears just where a click is accepted. It
    // must be run again whenever either flag changes.
    const bool reacts = !m_highlighted || m_clickableWhenHighlighted;
    setCursor(reacts ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool SideBarEntry::hitButton(const QPoint &pos) const
{
    // The row of the current page ignores the mouse, so clicking it does not navigate again.
    if (m_highlighted && !m_clickableWhenHighlighted)
        return false;
    return QAbstractButton::hitButton(pos);
}

void SideBarEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::primary();
    const QColor ink = AppColors::input();
    // The 2 px left free above and below keep the backgrounds of neighbouring rows apart.
    const QRectF box = QRectF(rect()).adjusted(0.5, 2, -0.5, -2);

    const bool hoverable = !m_highlighted || m_clickableWhenHighlighted;
    QColor background = Qt::transparent;
    if (underMouse() && hoverable)
        background = AppColors::withAlpha(ink, 0.06);
    // Starts from the hover tint or from nothing and fades to the accent tint, so hover and
    // highlight share one fill.
    background = mix(background, AppColors::withAlpha(accent, 0.10), m_progress);
    if (background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(box, AppRadius::sm + 2, AppRadius::sm + 2);
        p.fillPath(path, background);
    }
    if (hasFocus())
        FocusRing::paint(p, box, AppRadius::sm + 2);

    // The bar at the left edge fades in with the highlight. Nested rows and icon mode do without
    // it.
    if (!m_iconsOnly && m_progress > 0 && !m_nested) {
        QColor marker = accent;
        marker.setAlphaF(float(m_progress));
        p.setPen(Qt::NoPen);
        p.setBrush(marker);
        p.drawRoundedRect(QRectF(0, (height() - 18) / 2.0, 3, 18), 1.5, 1.5);
    }

    const QColor fg = mix(AppColors::withAlpha(ink, 0.78), accent, m_progress);
    const qreal dpr = devicePixelRatioF();
    if (m_iconsOnly) {
        if (m_nested) {
            // Without labels, a thin guide at the left shows which icons belong to the group.
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::border());
            p.drawRect(QRectF(1, 0, 2, height()));
        }
        if (m_icon) {
            const QPixmap icon = AppIcons::pixmap(*m_icon, fg, m_nested ? 18 : kEntryIconSize, dpr);
            // The image size is in device pixels; dividing by the ratio gives the size on screen
            // needed for centring.
            const QSizeF s = QSizeF(icon.size()) / dpr;
            p.drawPixmap(QPointF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0), icon);
        }
        return;
    }

    // From here x moves right past the icon or dot and right moves left past the trailing icon;
    // the label gets what remains between them.
    int x = kEntryPadding;
    if (m_nested && !m_icon) {
        // Sub-entries line their labels up with the group's and mark themselves with a dot.
        const qreal r = 2.0 + m_progress;
        p.setPen(Qt::NoPen);
        p.setBrush(fg);
        // The radius grows from 2 to 3 px as the highlight comes in.
        p.drawEllipse(QPointF(x + kEntryIconSize / 2.0, height() / 2.0), r, r);
        // Same step as for an icon, so both kinds of label begin at 14 + 20 + 12 = 46 px.
        x += kEntryIconSize + 12;
    } else if (m_icon) {
        const QPixmap icon = AppIcons::pixmap(*m_icon, fg, kEntryIconSize, dpr);
        p.drawPixmap(QPointF(x, (height() - kEntryIconSize) / 2.0), icon);
        x += kEntryIconSize + 12;
    }

    int right = width() - kEntryPadding;
    if (m_trailing != Trailing::none) {
        const int size = m_trailing == Trailing::error ? 18 : 16;
        const AppIcons::Shape shape = m_trailing == Trailing::error      ? AppIcons::plugOff
                                      : m_trailing == Trailing::collapse ? AppIcons::chevronUp
                                                                         : AppIcons::chevronDown;
        const QColor color = m_trailing == Trailing::error ? AppColors::danger() : fg;
        p.drawPixmap(QPointF(right - size, (height() - size) / 2.0), AppIcons::pixmap(shape, color, size, dpr));
        // In a row 220 px wide, right starts at 206; a 16 px arrow and its 8 px gap bring it to
        // 182, which leaves 136 px for a label starting at 46.
        right -= size + 8;
    }

    // The weight changes in one step at the middle of the fade, while the colour moves gradually.
    QFont f = AppStyles::font(m_nested ? 13 : 14, m_progress > 0.5 ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(fg);
    // A very narrow row can put right before x; the width then becomes 0 instead of negative.
    const QRect textRect(x, 0, std::max(0, right - x), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
}
