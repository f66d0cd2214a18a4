/*
 * Shows how a new order will be announced as one of three bell icons, and lets the user change it
 * from a menu. A menu entry runs toggle(), which puts the new setting in m_pending, redraws at
 * once and starts a detached save(); that later clears m_pending or leaves it for a newer save.
 * refresh() turns the setting into icon, texts and check marks, and also runs when the stored
 * settings change. Two animations feed m_fade and m_angle, which paintEvent() reads.
 */
#include "order_alert_button.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/focus_ring.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QtMath>

namespace {
constexpr int kAlertButtonSize = 40;
constexpr int kAlertIconSize = 24;
constexpr qreal kAlertFadeScale = 0.7; // an icon comes in from (and leaves to) this size

// The menu stays open while its entries are switched, so the operator sees each change land.
class OrderAlertMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    // QMenu closes when its own handler activates an entry, so checkable entries are triggered
    // here and the event goes no further. A release on a disabled entry is swallowed too, which
    // leaves the menu open.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QAction *action = actionAt(event->position().toPoint());
        if (action && action->isCheckable()) {
            if (action->isEnabled())
                action->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        QAction *action = activeAction();
        // The same bypass for the keyboard; arrows, Escape and other keys still go to QMenu.
        if (action && action->isCheckable() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            if (action->isEnabled())
                action->trigger();
            return;
        }
        QMenu::keyPressEvent(event);
    }
};

// The bell, drawn in a 24 x 24 box. Filled and ringing when everything is on; hollow with a small
// cross when only the sound is off; hollow and struck through when nothing announces an order.
void paintAlertBell(QPainter &p, OrderAlertButton::EstadoDoAviso estado, const QColor &color, const QColor &background)
{
    QPainterPath bell;
    bell.moveTo(6, 16.5);
    bell.lineTo(6, 11);
    bell.cubicTo(6, 7.4, 8.7, 5, 12, 5);
    bell.cubicTo(15.3, 5, 18, 7.4, 18, 11);
    bell.lineTo(18, 16.5);
    bell.lineTo(19.5, 18);
    bell.lineTo(4.5, 18);
    bell.closeSubpath();
    QPainterPath clapper;
    // The arc starts at 180 degrees, the left end of its box at (9.8, 19.6), exactly where
    // moveTo() left off, and sweeps through the bottom, so no joining line appears.
    clapper.moveTo(9.8, 19.6);
    clapper.arcTo(QRectF(9.8, 17.4, 4.4, 4.4), 180, 180);

    QPen pen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(estado == OrderAlertButton::EstadoDoAviso::completo ? QBrush(color) : Qt::NoBrush);
    p.drawPath(bell);
    // drawPath() would fill the open clapper if the bell's brush were still set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(clapper);
    p.drawLine(QPointF(12, 3), QPointF(12, 5));

    switch (estado) {
    case OrderAlertButton::EstadoDoAviso::completo:
        // drawArc() takes sixteenths of a degree: 120 * 16 starts at 120 degrees and 60 * 16 spans
        // 60.
        p.drawArc(QRectF(1.0, 4.5, 7, 11), 120 * 16, 60 * 16);
        p.drawArc(QRectF(16.0, 4.5, 7, 11), -60 * 16, 60 * 16);
        break;
    case OrderAlertButton::EstadoDoAviso::semSom:
        p.drawLine(QPointF(18.5, 2.5), QPointF(22.5, 6.5));
        p.drawLine(QPointF(22.5, 2.5), QPointF(18.5, 6.5));
        break;
    case OrderAlertButton::EstadoDoAviso::mudo: {
        // A gap of the background under the stroke keeps the slash readable over the bell.
        QPen gap(background, 4.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(gap);
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        p.setPen(pen);
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    }
    }
}
} // namespace

// The pop-up setting decides first: pop-up off with sound on is still mudo.
OrderAlertButton::EstadoDoAviso OrderAlertButton::estadoFor(const Setting &setting)
{
    if (!setting.orderPopup)
        return EstadoDoAviso::mudo;
    return setting.soundEnabled ? EstadoDoAviso::completo : EstadoDoAviso::semSom;
}

QString OrderAlertButton::tooltipFor(EstadoDoAviso estado)
{
    switch (estado) {
    case EstadoDoAviso::completo: return QStringLiteral("Pedido novo abre na tela e toca o som");
    case EstadoDoAviso::semSom: return QStringLiteral("Som desativado — o pedido abre na tela, mas em silêncio");
    case EstadoDoAviso::mudo: return QStringLiteral("Pedido novo não abre nem toca — você só o verá na fila");
    }
    return {};
}

QColor OrderAlertButton::colorFor(EstadoDoAviso estado, bool dark)
{
    switch (estado) {
    case EstadoDoAviso::completo: return dark ? QColor(0x9A, 0x98, 0x99) : QColor(0x6B, 0x68, 0x69);
    case EstadoDoAviso::semSom: return dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xA0, 0x5F, 0x00);
    case EstadoDoAviso::mudo: return dark ? QColor(0xFF, 0x6B, 0x6B) : QColor(0xC6, 0x28, 0x28);
    }
    return {};
}

// The sine runs through two periods while (1 - v) shrinks it. At v = 0.125 the sine is 1 and the
// tilt is 0.25 * 0.875, about 0.22 rad or 12.5 degrees. Both ends give 0, so the bell starts and
// stops upright.
qreal OrderAlertButton::swingAngle(qreal v)
{
    v = std::clamp(v, 0.0, 1.0);
    return std::sin(4 * M_PI * v) * 0.25 * (1 - v);
}

OrderAlertButton::OrderAlertButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("orderAlertButton"));
    setAccessibleName(QStringLiteral("Aviso de pedido novo"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kAlertButtonSize, kAlertButtonSize);

    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setDuration(kCrossFadeMs);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    m_fadeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fade = value.toReal();
        update();
    });

    // No easing curve on this one: swingAngle() already shapes the motion and expects v to grow
    // evenly.
    m_swingAnimation = new QVariantAnimation(this);
    m_swingAnimation->setDuration(kSwingMs);
    m_swingAnimation->setStartValue(0.0);
    m_swingAnimation->setEndValue(1.0);
    connect(m_swingAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = swingAngle(value.toReal());
        update();
    });
    connect(m_swingAnimation, &QVariantAnimation::finished, this, [this] {
        m_angle = 0;
        update();
    });

    m_menu = new OrderAlertMenu(this);
    m_menu->setObjectName(QStringLiteral("orderAlertMenu"));
    m_menu->setAccessibleName(QStringLiteral("Aviso de pedido novo"));
    m_popupAction = m_menu->addAction(QStringLiteral("Abrir o pedido na tela"));
    m_popupAction->setObjectName(QStringLiteral("orderAlertPopup"));
    m_popupAction->setCheckable(true);
    m_soundAction = m_menu->addAction(QStringLiteral("Tocar som ao chegar"));
    m_soundAction->setObjectName(QStringLiteral("orderAlertSound"));
    m_soundAction->setCheckable(true);
    // triggered does not fire on setChecked(), so refresh() can set the check marks without
    // starting another toggle.
    connect(m_popupAction, &QAction::triggered, this, [this] { toggle(true); });
    connect(m_soundAction, &QAction::triggered, this, [this] { toggle(false); });
    connect(this, &QAbstractButton::clicked, this, &OrderAlertButton::openMenu);

    connect(&settings(), &NotifierBase::changed, this, &OrderAlertButton::refresh);
    // Both states are set before the first refresh(), which then finds no change, and the button
    // appears without a cross-fade.
    m_estado = m_previous = estadoFor(settings().value());
    refresh();
}

QMenu *OrderAlertButton::openMenu()
{
    // Lines up the right edges of menu and button: for a menu 200 wide, x is 40 - 200 = -160, and
    // y is 44, 4 pixels below the button. popup() returns at once, unlike exec().
    m_menu->popup(mapToGlobal(QPoint(width() - m_menu->sizeHint().width(), height() + 4)));
    return m_menu;
}

bool OrderAlertButton::isSwinging() const { return m_swingAnimation->state() == QAbstractAnimation::Running; }
bool OrderAlertButton::isCrossFading() const { return m_fadeAnimation->state() == QAbstractAnimation::Running; }

// Calling this again with the same setting starts no animation, which matters because one toggle
// leads here more than once: from toggle() and again from save().
void OrderAlertButton::refresh()
{
    // A pending toggle wins over the stored record, or a store notification during a save would
    // flip the icon back. value_or() returns a temporary, which this const reference keeps alive
    // to the end of the function.
    const Setting &current = m_pending.value_or(settings().value());
    const EstadoDoAviso next = estadoFor(current);
    if (next != m_estado) {
        m_previous = m_estado;
        m_estado = next;
        // Reset by hand so that a paint before the first animation step still shows the previous
        // icon. stop() is needed because start() does nothing on a running animation.
        m_fade = 0;
        m_fadeAnimation->stop();
        m_fadeAnimation->start();
    }
    setToolTip(tooltipFor(m_estado));
    setAccessibleDescription(tooltipFor(m_estado));
    // Redrawn in place: the menu may be open.
    const QSignalBlocker popupBlock(m_popupAction);
    const QSignalBlocker soundBlock(m_soundAction);
    m_popupAction->setChecked(current.orderPopup);
    // Without the pop-up the sound counts as off, and its switch waits.
    m_soundAction->setChecked(current.orderPopup && current.soundEnabled);
    // Only the display is forced off. soundEnabled keeps its value, so with sound on, switching
    // the pop-up off and on again returns to completo.
    m_soundAction->setEnabled(current.orderPopup);
    update();
}

// True switches the pop-up, false the sound. The new value comes from flipping the setting, not
// from the check mark, which the action has already changed by itself.
void OrderAlertButton::toggle(bool popup)
{
    Setting next = m_pending.value_or(settings().value());
    if (popup)
        next.orderPopup = !next.orderPopup;
    else if (next.orderPopup)
        next.soundEnabled = !next.soundEnabled;
    else
        return refresh(); // greyed out: nothing to do, but put the check mark back
    // Set before refresh(), which reads it to show the change ahead of the save.
    m_pending = next;
    refresh();
    m_swingAnimation->stop();
    m_swingAnimation->start();
    runDetached(save(next), QStringLiteral("OrderAlertButton::save"));
}

// Each toggle starts its own save, so several can be under way. Example: sound off, then pop-up
// off. The first save carries the pop-up still on, differs from m_pending and leaves it; the
// second matches and clears it.
QCoro::Task<> OrderAlertButton::save(Setting setting)
{
    // The button may be deleted during the await, so no member is touched before self is checked.
    QPointer<OrderAlertButton> self = this;
    std::exception_ptr failure;
    try {
        co_await SettingRepository::setSettingData(setting);
    } catch (...) {
        // Held until the pending value and the icon are settled, then thrown again to the caller.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The latest toggle wins; an older save finishing late leaves it pending.
    const bool latest = m_pending && m_pending->orderPopup == setting.orderPopup && m_pending->soundEnabled == setting.soundEnabled;
    // A failure drops the pending value as well, so refresh() goes back to the stored record.
    if (latest || failure)
        m_pending.reset();
    refresh();
    emit settingSaved();
    if (failure)
        std::rethrow_exception(failure);
}

QSize OrderAlertButton::sizeHint() const { return {kAlertButtonSize, kAlertButtonSize}; }

void OrderAlertButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark();
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor color = colorFor(m_estado, dark);
    QColor fill = Qt::transparent;
    if (m_estado == EstadoDoAviso::mudo)
        fill = AppColors::withAlpha(color, 0.12);
    // Hover and press tint what is already there: the mudo wash if the fill has any alpha,
    // otherwise the plain surface.
    if (underMouse() || isDown())
        fill = AppColors::blend(fill.alpha() ? fill : AppColors::surface(), AppColors::textMuted(), isDown() ? 0.18 : 0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    if (hasFocus())
        FocusRing::paint(p, circle, circle.height() / 2);

    // The gap under the mute slash takes the colour the bell sits on.
    const QColor under = AppColors::blend(AppColors::surface(), fill, fill.alphaF());
    // Painter steps apply to the drawing from last to first: the 24 x 24 box is centred on the
    // origin, scaled, tilted, then moved to the middle of the button, so the bell turns about its
    // own centre. save() and restore() keep the second icon from inheriting the first one's
    // transform and opacity.
    const auto paintIcon = [&](EstadoDoAviso estado, qreal opacity, qreal scale) {
        if (opacity <= 0)
            return;
        p.save();
        p.setOpacity(opacity);
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(qRadiansToDegrees(m_angle));
        p.scale(scale * kAlertIconSize / 24.0, scale * kAlertIconSize / 24.0);
        p.translate(-12, -12);
        paintAlertBell(p, estado, colorFor(estado, dark), under);
        p.restore();
    };
    // At m_fade 0.5 both icons have opacity 0.5 and scale 0.85, the old one shrinking towards 0.7
    // and the new one growing towards 1. Once m_fade is 1 the old one is not drawn.
    if (m_fade < 1)
        paintIcon(m_previous, 1 - m_fade, 1 - (1 - kAlertFadeScale) * m_fade);
    paintIcon(m_estado, m_fade, kAlertFadeScale + (1 - kAlertFadeScale) * m_fade);
}

void OrderAlertButton::changeEvent(QEvent *event)
{
    // The colours are worked out in each paint, so a repaint is enough to take on a new theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QAbstractButton::changeEvent(event);
}

bool OrderAlertButton::event(QEvent *event)
{
    // The fill depends on underMouse(), so entering and leaving have to ask for a repaint.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        update();
    return QAbstractButton::event(event);
}
