/*
 * Frames a page with a side bar, a top bar and a body, and moves the side bar as the window's
 * width or the shared drawer setting changes. A resize is turned into a layout size, which may
 * switch the drawer setting; that notifier starts an animation of the slot's width, and each
 * resize of the slot places the bar inside it. The bar and the floating button are in no layout,
 * so the event filter positions them. m_layoutSize is empty until the first resize, and widths are
 * worked out from the window until then.
 */
#include "custom_scaffold.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/navigator.h"
#include "main/app_root.h"
#include "navigation/side_bar.h"
#include "navigation/top_bar.h"
#include "repositories/global_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
constexpr int kFloatingMargin = 24;

// Holds the side bar at its (animated) width without setting a minimum width for the window:
// narrowing the window is what hides the bar, so the bar must not stop it.
class SideBarSlot : public QWidget
{
public:
    // Maximum makes the size hint an upper limit: the layout may shrink the slot down to its
    // minimum hint of 0 but not stretch it.
    explicit SideBarSlot(QWidget *parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred); }
    void setSlotWidth(int width)
    {
        m_width = width;
        setMaximumWidth(width);
        // The layout keeps earlier hints, so it has to be told that sizeHint() now gives another
        // width.
        updateGeometry();
    }
    int slotWidth() const { return m_width; }
    QSize sizeHint() const override { return QSize(m_width, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    int m_width = 0;
};

// The header knows the slot as a plain QWidget because its class is local to this source. The cast
// holds as long as m_sideBarSlot is set to nothing but a SideBarSlot, as in the constructor.
SideBarSlot *asSlot(QWidget *w) { return static_cast<SideBarSlot *>(w); }
} // namespace

CustomScaffold::CustomScaffold(QWidget *body, bool showTopBar, bool showSideBar, QWidget *parent)
    : QWidget(parent), m_showTopBar(showTopBar), m_showSideBar(showSideBar)
{
    setObjectName(QStringLiteral("customScaffold"));
    // Everything below picks its colours from the brightness the theme has now.
    AppColors::setDark(App::isDarkMode());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    const AppLayoutSize initialSize = AppSettings::layoutSizeFor(windowWidth());
    m_sideBarSlot = new SideBarSlot(this);
    m_sideBarSlot->setObjectName(QStringLiteral("sideBarSlot"));
    m_sideBarSlot->installEventFilter(this);
    // A child of the slot but not in a layout, which would squeeze the bar while the slot is
    // narrow; placeSideBar() sets its geometry.
    m_sideBar = new SideBar(initialSize == AppLayoutSize::medium, m_sideBarSlot);
    row->addWidget(m_sideBarSlot);

    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new TopBar(showSideBar, this);
    column->addWidget(m_topBar);
    m_bodyHolder = new QWidget(this);
    m_bodyHolder->setObjectName(QStringLiteral("scaffoldBody"));
    m_bodyHolder->installEventFilter(this);
    m_bodyLayout = new QVBoxLayout(m_bodyHolder);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bodyHolder, 1);
    row->addLayout(column, 1);

    m_widthAnim.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_widthAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        asSlot(m_sideBarSlot)->setSlotWidth(v.toInt());
    });
    connect(&m_widthAnim, &QVariantAnimation::finished, this, [this] {
        asSlot(m_sideBarSlot)->setSlotWidth(m_widthAnim.endValue().toInt());
    });

    // Set outright, so a new page appears with its bar already in place instead of sliding it in.
    const int width = AppSettings::drawerVisible().value() ? AppSettings::sideBarWidth(initialSize) : 0;
    asSlot(m_sideBarSlot)->setSlotWidth(width);

    connect(&AppSettings::drawerVisible(), &NotifierBase::changed, this, &CustomScaffold::animateSideBar);
    connect(&currentUser(), &NotifierBase::changed, this, &CustomScaffold::updateFrame);
    connect(&themeMode(), &NotifierBase::changed, this, [this] {
        AppColors::setDark(App::isDarkMode());
        update();
    });

    setBody(body);
    updateFrame();
}

// Tries the widget's own window, then the navigator's, and falls back on its own width when there
// is neither.
int CustomScaffold::windowWidth() const
{
    // Not in a window yet: the navigator's window is the one this page will live in.
    if (isWindow() || parentWidget())
        return window()->width();
    if (auto *nav = AppSettings::navigator())
        return nav->window()->width();
    return width();
}

// False without a user, for one who is not authenticated, and when both flags are off.
bool CustomScaffold::showsFrame() const
{
    const auto user = currentUser().value();
    return user && user->authenticated && (m_showTopBar || m_showSideBar);
}

void CustomScaffold::updateFrame()
{
    const bool frame = showsFrame();
    m_sideBarSlot->setVisible(frame && m_showSideBar);
    m_topBar->setVisible(frame && m_showTopBar);
}

// Null leaves the holder empty. The old body goes through deleteLater(), so it may be replaced
// from within one of its own signal handlers.
void CustomScaffold::setBody(QWidget *body)
{
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    if (body) {
        body->setParent(m_bodyHolder);
        m_bodyLayout->addWidget(body);
        body->show();
    }
    // The new body was added last and would otherwise cover the button.
    if (m_floating)
        m_floating->raise();
}

// Passing the current button again keeps it and only applies the new place.
void CustomScaffold::setFloatingButton(QWidget *button, Qt::Alignment place)
{
    if (m_floating && m_floating != button)
        m_floating->deleteLater();
    m_floating = button;
    m_floatingPlace = place;
    if (button) {
        button->setParent(m_bodyHolder);
        button->show();
        button->raise();
        placeFloatingButton();
    }
}

void CustomScaffold::placeFloatingButton()
{
    if (!m_floating)
        return;
    const QSize size = m_floating->sizeHint();
    // QRect::right() and bottom() are the last pixel inside, hence the + 1 below. In an 800 by 600
    // body a 56 by 56 button at the bottom right gets x = 775 - 56 + 1 = 720 and y = 575 - 56 + 1
    // = 520, which leaves 24 on both sides.
    const QRect area = m_bodyHolder->rect().adjusted(kFloatingMargin, kFloatingMargin, -kFloatingMargin, -kFloatingMargin);
    const int x = m_floatingPlace & Qt::AlignLeft ? area.left()
                  : m_floatingPlace & Qt::AlignHCenter ? area.center().x() - size.width() / 2
                                                        : area.right() - size.width() + 1;
    const int y = m_floatingPlace & Qt::AlignTop ? area.top() : area.bottom() - size.height() + 1;
    m_floating->setGeometry(QRect(QPoint(x, y), size));
}

int CustomScaffold::sideBarSlotWidth() const { return m_sideBarSlot->width(); }

int CustomScaffold::targetSideBarWidth() const
{
    if (!AppSettings::drawerVisible().value())
        return 0;
    return AppSettings::sideBarWidth(m_layoutSize.value_or(AppSettings::layoutSizeFor(windowWidth())));
}

// Safe to call repeatedly: a run already heading for the target goes on undisturbed, and no run is
// started if the slot is there already.
void CustomScaffold::animateSideBar()
{
    const int target = targetSideBarWidth();
    if (m_widthAnim.state() == QAbstractAnimation::Running && m_widthAnim.endValue().toInt() == target)
        return;
    m_widthAnim.stop();
    if (asSlot(m_sideBarSlot)->slotWidth() == target)
        return;
    const int duration = int(Timing::scaled(300ms).count());
    if (duration <= 0) {
        // A zero-length animation may end without a last value; set it outright.
        asSlot(m_sideBarSlot)->setSlotWidth(target);
        return;
    }
    {
        // A stopped animation reports its stale value when its ends are set: not wanted on screen.
        const QSignalBlocker quiet(&m_widthAnim);
        m_widthAnim.setDuration(duration);
        // Starts from the width on screen, so a drawer toggled halfway turns round without a jump.
        m_widthAnim.setStartValue(asSlot(m_sideBarSlot)->slotWidth());
        m_widthAnim.setEndValue(target);
    }
    m_widthAnim.start();
}

void CustomScaffold::placeSideBar()
{
    // The bar keeps its full width and slides in from the left edge while the slot grows.
    const int full = AppSettings::sideBarWidth(m_layoutSize.value_or(AppSettings::layoutSizeFor(windowWidth())));
    // With a full width of 240 and a slot of 100, x is -140 and the right 100 of the bar show.
    m_sideBar->setGeometry(m_sideBarSlot->width() - full, 0, full, m_sideBarSlot->height());
}

// Acts on a change of size class, not on each resize. Entering compact closes the drawer; leaving
// it opens the drawer again if this page shows a side bar.
void CustomScaffold::onLayoutSize(AppLayoutSize size)
{
    if (!m_layoutSize) {
        // The very first build only takes the size in; the drawer stays as it was.
        m_layoutSize = size;
        m_sideBar->setIconsOnly(size == AppLayoutSize::medium);
        m_widthAnim.stop();
        asSlot(m_sideBarSlot)->setSlotWidth(targetSideBarWidth());
        return;
    }
    if (size == *m_layoutSize)
        return;
    const AppLayoutSize previous = *m_layoutSize;
    // Stored before the drawer changes, because animateSideBar() runs from that notifier and reads
    // it for the target width.
    m_layoutSize = size;
    m_sideBar->setIconsOnly(size == AppLayoutSize::medium);
    // The bar's full width may have changed while the slot has not, and then no resize event would
    // place it.
    placeSideBar();
    auto &drawer = AppSettings::drawerVisible();
    if (size == AppLayoutSize::compact && drawer.value())
        drawer.setValue(false);
    else if (previous == AppLayoutSize::compact && m_showSideBar && showsFrame() && !drawer.value())
        drawer.setValue(true);
    else
        animateSideBar();
}

void CustomScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    onLayoutSize(AppSettings::layoutSizeFor(windowWidth()));
}

// Only reacts to the resizes; the events still go on to the watched widgets.
bool CustomScaffold::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_sideBarSlot)
            placeSideBar();
        else if (watched == m_bodyHolder)
            placeFloatingButton();
    }
    return QWidget::eventFilter(watched, event);
}

void CustomScaffold::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background());
}
