/*
 * Shows the user menu as a layer over the whole window, with a card of rows placed under the
 * widget that opened it. Covering the window is what lets a press beside the card close the menu
 * without reaching the page. Every way out, be it Escape, a press outside, a row that leaves or
 * the loss of the anchor, goes through dismiss(), which returns the focus and closes; closing
 * deletes the object. The launch-at-login row works with the host through coroutines that can
 * outlast the menu, so they hold it by a guarded pointer.
 */
#include "user_menu.h"

#include "core/log.h"
#include "core/method_channel.h"
#include "core/run_detached.h"
#include "helpers/app_exit.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/focus_chain.h"
#include "helpers/focus_ring.h"
#include "theme_mode_switch.h"
#include "views/sign_out.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantMap>

namespace {
constexpr int kWidth = 236; // between the 150 and 300 the menu may take
// Measured from the top of the anchor, not from its bottom edge.
constexpr int kOffsetBelow = 50;

class MenuCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::border(), 1));
        p.setBrush(AppColors::surface());
        // Half a pixel inwards puts the 1 px outline on whole pixels: at a width of 236 it runs
        // from 0.5 to 235.5 and is not cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::md, AppRadius::md);
    }
};

// A clickable row of the menu: icon and label, tinted while hovered.
class MenuRow : public QAbstractButton
{
public:
    MenuRow(AppIcons::Shape icon, const QString &label, QWidget *parent) : QAbstractButton(parent), m_icon(icon)
    {
        setText(label);
        // Qt repaints on enter and leave; paint reads underMouse().
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::surfaceVariant());
            p.drawRoundedRect(QRectF(rect()), AppRadius::sm, AppRadius::sm);
        }
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()), AppRadius::sm);
        const QColor fg = AppColors::withAlpha(AppColors::input(), 0.85);
        p.drawPixmap(QPointF(10, (height() - 18) / 2.0), AppIcons::pixmap(m_icon, fg, 18, devicePixelRatioF()));
        p.setPen(fg);
        p.setFont(AppStyles::font(14, QFont::Medium));
        // A checkable row keeps 34 px free for the tick. In a 224 px wide row the text ends at 190
        // and the tick starts at 196.
        p.drawText(rect().adjusted(38, 0, isCheckable() ? -34 : 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
        if (isCheckable() && isChecked())
            p.drawPixmap(QPointF(width() - 28, (height() - 18) / 2.0),
                         AppIcons::pixmap(AppIcons::check, AppColors::primary(), 18, devicePixelRatioF()));
    }

private:
    AppIcons::Shape m_icon;
};
} // namespace

// The menu belongs to the window and deletes itself on closing, so a caller that keeps the result
// needs a QPointer. When no row takes the focus the layer itself does, so that Escape still
// arrives.
UserMenu *UserMenu::open(QWidget *anchor)
{
    auto *menu = new UserMenu(anchor);
    menu->show();
    menu->raise();
    // The keyboard goes into the menu, so Tab and Space reach the theme and "Sair" at once.
    if (!FocusChain::focusFirst(menu->m_card))
        menu->setFocus();
    return menu;
}

// The parent is the anchor's window, not the anchor: a child of the anchor would be clipped to it.
UserMenu::UserMenu(QWidget *anchor) : QWidget(anchor->window()), m_anchor(anchor)
{
    setObjectName(QStringLiteral("userMenu"));
    setAccessibleName(QStringLiteral("Menu do usuário"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    m_card = new MenuCard(this);
    m_card->setObjectName(QStringLiteral("userMenuCard"));
    m_card->setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);

    // The theme row is an item of the menu but not a choice: clicks fall on the switch only.
    auto *themeRow = new QWidget(m_card);
    themeRow->setObjectName(QStringLiteral("userMenuThemeRow"));
    auto *row = new QHBoxLayout(themeRow);
    row->setContentsMargins(10, 6, 4, 6);
    auto *label = new QLabel(QStringLiteral("Tema"), themeRow);
    label->setFont(AppStyles::font(14, QFont::Medium));
    row->addWidget(label);
    row->addStretch(1);
    m_switch = new ThemeModeSwitch(themeRow);
    row->addWidget(m_switch);
    column->addWidget(themeRow);

    auto *divider = new QFrame(m_card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; margin: 0 4px;").arg(AppColors::css(AppColors::border())));
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);

    // Opening at login: on unless the person switched it off; the host keeps the answer.
    auto *launchRow = new MenuRow(AppIcons::plug, QStringLiteral("Abrir ao ligar o computador"), m_card);
    launchRow->setObjectName(QStringLiteral("userMenuLaunchAtStartup"));
    launchRow->setCheckable(true);
    launchRow->setEnabled(false); // until the host said how it stands
    launchRow->setAccessibleName(QStringLiteral("Abrir ao ligar o computador"));
    m_launchRow = launchRow;
    // clicked and not toggled: readLaunchAtStartup() calls setChecked(), which emits toggled, and
    // the host's answer would be sent straight back to it.
    connect(launchRow, &QAbstractButton::clicked, this, [this](bool checked) {
        runDetached(setLaunchAtStartup(checked), QStringLiteral("abrir ao ligar o computador"));
    });
    column->addWidget(launchRow);
    // Started after m_launchRow is set, since the coroutine writes its answer there.
    runDetached(readLaunchAtStartup(), QStringLiteral("abrir ao ligar o computador"));

    auto *signOutRow = new MenuRow(AppIcons::logout, QStringLiteral("Sair"), m_card);
    signOutRow->setObjectName(QStringLiteral("userMenuSignOut"));
    connect(signOutRow, &QAbstractButton::clicked, this, [this] {
        // Closing merely schedules the deletion, so the handler may go on; it does not use the
        // menu after this.
        dismiss();
        runDetached(signOut(), QStringLiteral("sair"));
    });
    column->addWidget(signOutRow);

    auto *quitRow = new MenuRow(AppIcons::close, QStringLiteral("Sair do Ridodor"), m_card);
    quitRow->setObjectName(QStringLiteral("userMenuQuit"));
    quitRow->setAccessibleName(QStringLiteral("Sair do Ridodor (fecha o programa)"));
    connect(quitRow, &QAbstractButton::clicked, this, [this] {
        dismiss();
        AppExit::quit();
    });
    column->addWidget(quitRow);
    // No layout of the layer manages the card, so it must be given its size here, before it is
    // placed and painted.
    m_card->adjustSize();

    // The layer is not in a layout of the window either; the filter tells it when to take the new
    // size.
    parentWidget()->installEventFilter(this);
    // The page under the menu can go (a hand-over, a sign-out elsewhere): the layer goes with it
    // instead of swallowing every click on the window.
    connect(anchor, &QObject::destroyed, this, [this] {
        m_anchor = nullptr; // going: no focus back to it
        dismiss();
    });
    place();
}

// The menu may be closed while the host is answering. After the co_await the members are reached
// through self alone, as this may be gone.
QCoro::Task<> UserMenu::readLaunchAtStartup()
{
    QPointer<UserMenu> self(this);
    auto *launch = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::App);
    bool enabled = false;
    try {
        enabled = (co_await launch->invokeMethod(QStringLiteral("launchAtStartupIsEnabled"))).toBool();
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "abrir ao ligar o computador:" << e.what();
        co_return; // no host to ask: the row stays off and disabled
    }
    if (!self || !self->m_launchRow)
        co_return;
    self->m_launchRow->setChecked(enabled);
    self->m_launchRow->setEnabled(true);
}

// A failed call is logged and then treated like a successful one: the state is read again. If the
// person ticks the row and the host still reports false, the tick goes away.
QCoro::Task<> UserMenu::setLaunchAtStartup(bool enabled)
{
    QPointer<UserMenu> self(this);
    auto *launch = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::App);
    try {
        co_await launch->invokeMethod(QStringLiteral("launchAtStartupSetEnabled"),
                                      QVariantMap{{QStringLiteral("setEnabledValue"), enabled}});
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "abrir ao ligar o computador:" << e.what();
    }
    if (!self)
        co_return;
    // The row shows what the system now has, not what was asked.
    co_await self->readLaunchAtStartup();
}

void UserMenu::place()
{
    QWidget *host = parentWidget();
    setGeometry(host->rect());
    if (!m_anchor)
        return;
    const QPoint topLeft = m_anchor->mapTo(host, QPoint(0, 0));
    const int right = topLeft.x() + m_anchor->width();
    // Right edges are aligned, with 8 px kept free at the sides. With the anchor ending at 984 in
    // a 1000 px window, x is 748. In a 240 px window the upper bound would be -4; the inner max
    // raises it to 8, because std::clamp needs its bounds in order.
    const int x = std::clamp(right - m_card->width(), 8, std::max(8, host->width() - m_card->width() - 8));
    m_card->move(x, topLeft.y() + kOffsetBelow);
}

bool UserMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The resize is just observed; the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void UserMenu::dismiss()
{
    // Focus goes back to the pill it came from, not to nowhere.
    QWidget *focused = QApplication::focusWidget();
    // Focus that has already moved elsewhere is left alone. It has to move before close(), while
    // the menu still holds it.
    if (m_anchor && (focused == this || isAncestorOf(focused)))
        m_anchor->setFocus(Qt::OtherFocusReason);
    emit closed();
    close();
}

// Returning true tells Qt the Tab key is dealt with, so focus circles within the card and never
// reaches the page underneath.
bool UserMenu::focusNextPrevChild(bool next)
{
    FocusChain::move(m_card, next);
    return true;
}

// Presses on blank parts of the card also bubble up to here, hence the test. The base class is not
// called, so the press stays accepted and goes no further.
void UserMenu::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

void UserMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

void UserMenu::paintEvent(QPaintEvent *)
{
    // A soft shadow under the card; the rest of the layer stays clear.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved 3 px down so the shadow falls below: the widest ring reaches 11 px under the card but
    // just 3 px above it.
    const QRectF card = QRectF(m_card->geometry()).translated(0, 3);
    const double strength = AppColors::isDark() ? 0.30 : 0.10;
    for (int i = 8; i >= 1; --i) {
        QColor c(0, 0, 0);
        // Eight rings are laid over each other from the outside in, each a little stronger. The
        // factors (9 - i) / 4.5 add up to 8, so the alphas add up to strength: with 0.10 the
        // outermost has about 0.003 and the innermost about 0.022.
        c.setAlphaF(float(strength / 8.0 * (9 - i) / 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i), AppRadius::md + i, AppRadius::md + i);
    }
}
