/*
 * Covers the window with a dark sheet of pictures, one page each, and lets a coroutine wait until
 * the viewer is gone. The previous and next buttons and the arrow keys go through goTo, which
 * either jumps or runs an animation on the position property. Both routes end in setPosition,
 * which derives the current page from the fractional position and lays the pages out again. The
 * title and the arrow buttons are refreshed from that page, and the title stays empty until a
 * resize has given the viewer a size. The viewer belongs to the root widget, follows its size
 * through an event filter, and deletes itself on dismissal.
 */
#include "fullscreen_gallery.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/focus_chain.h"
#include "helpers/overlay_host.h"

#include <QApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QPropertyAnimation>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr int kGalleryBarHeight = 56;

QToolButton *galleryRoundButton(QWidget *parent, AppIcons::Shape shape, const QString &name, int side, int icon)
{
    auto *button = new QToolButton(parent);
    button->setProperty("round", true);
    button->setFixedSize(side, side);
    button->setIcon(AppIcons::icon(shape, Qt::white, icon));
    button->setIconSize(QSize(icon, icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    // Half the side as radius turns the square into a disc: 75 gives 37, 40 gives 20. The first
    // arg fills the radius and the second the colour of the focus ring.
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,110); border: none; border-radius: %1px; }"
                                         "QToolButton:hover { background: rgba(0,0,0,160); }"
                                         "QToolButton:focus { border: 2px solid %2; }")
                              .arg(side / 2)
                              .arg(AppColors::css(AppColors::secondary())));
    return button;
}
} // namespace

FullscreenGallery::FullscreenGallery(QList<QUrl> urls, int index, HeadersFor headersFor, QWidget *root)
    : QWidget(root)
{
    setObjectName(QStringLiteral("fullscreenGallery"));
    setAccessibleName(QStringLiteral("Evidências"));
    OverlayHost::mark(this, OverlayHost::Layer::dialog);
    setFocusPolicy(Qt::StrongFocus);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("galleryBar"));
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    auto *back = galleryRoundButton(m_bar, AppIcons::chevronLeft, QStringLiteral("Voltar"), 40, 24);
    back->setObjectName(QStringLiteral("galleryBack"));
    // This replaces the whole sheet set by the helper, so the dark disc and its hover shade
    // disappear; the radius of 20 still matches the 40 pixel side.
    back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"
                                       "QToolButton:focus { border: 2px solid %1; }")
                            .arg(AppColors::css(AppColors::secondary())));
    connect(back, &QToolButton::clicked, this, &FullscreenGallery::dismiss);
    barRow->addWidget(back);
    m_title = new QLabel(m_bar);
    m_title->setObjectName(QStringLiteral("galleryTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    AppStyles::header().withColor(Qt::white).applyTo(m_title);
    barRow->addWidget(m_title, 1);
    // Balances the 40 pixel back button on the left, so the centred title sits in the middle of
    // the bar and not of the space left over.
    barRow->addSpacing(40);

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("galleryPager"));
    for (const QUrl &url : urls) {
        auto *picture = new NetworkPicture(m_viewport);
        picture->setZoomable(true);
        // The size is read before the append, so the first picture is announced as 1.
        picture->setAccessibleName(QStringLiteral("Foto %1 de %2").arg(m_pictures.size() + 1).arg(urls.size()));
        // Headers are worked out once per URL, here; without a callback the request carries none.
        picture->setSource(url, headersFor ? headersFor(url) : NetworkPicture::Headers{});
        m_pictures.append(picture);
    }

    // Created after the viewport, so as later siblings the two round buttons are stacked above the
    // pictures and receive the clicks.
    m_previous = galleryRoundButton(this, AppIcons::chevronLeft, QStringLiteral("Foto anterior"), kRoundButton, 36);
    m_previous->setObjectName(QStringLiteral("galleryPrevious"));
    connect(m_previous, &QToolButton::clicked, this, &FullscreenGallery::previous);
    m_next = galleryRoundButton(this, AppIcons::chevronRight, QStringLiteral("Próxima foto"), kRoundButton, 36);
    m_next->setObjectName(QStringLiteral("galleryNext"));
    connect(m_next, &QToolButton::clicked, this, &FullscreenGallery::next);

    // Drives setPosition through the property name, so the string must keep matching the
    // Q_PROPERTY declaration.
    m_slide = new QPropertyAnimation(this, "position", this);
    m_slide->setEasingCurve(QEasingCurve::InQuad);

    // An index out of range lands on the nearest page: 7 with three pictures becomes 2. The empty
    // case is split off because std::clamp needs an upper bound no lower than the lower one.
    m_index = m_pictures.isEmpty() ? 0 : std::clamp(index, 0, int(m_pictures.size()) - 1);
    m_position = m_index;
    root->installEventFilter(this);
    setGeometry(root->rect());
    refreshChrome();
}

QString FullscreenGallery::title() const { return m_title->text(); }

// Runs on every animation step as well as on a direct jump. Going from page 0 to 1, the index
// stays 0 up to 0.49 and becomes 1 at 0.5, so the title and arrows change halfway through the
// slide, and only then.
void FullscreenGallery::setPosition(double position)
{
    m_position = position;
    // The title follows the page that covers most of the screen.
    const int shown = std::clamp(int(std::lround(position)), 0, std::max(0, count() - 1));
    if (shown != m_index) {
        m_index = shown;
        refreshChrome();
    }
    layoutPages();
}

void FullscreenGallery::goTo(int index, bool animated)
{
    if (m_pictures.isEmpty())
        return;
    const int target = std::clamp(index, 0, count() - 1);
    // A slide still running would keep writing its own positions over the new target.
    m_slide->stop();
    if (!animated || target == m_index) {
        setPosition(target);
        return;
    }
    m_slide->setDuration(int(Timing::scaled(100ms).count()));
    // Starts from the actual place, not from a whole page, so reversing at 0.6 glides back from
    // there without a jump.
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(double(target));
    m_slide->start();
}

void FullscreenGallery::dismiss()
{
    // Hidden at once, then the waiter is told, and deletion is left to the event loop because this
    // can run inside the click signal of the back button, a child of this widget.
    hide();
    emit closed();
    deleteLater();
}

void FullscreenGallery::refreshChrome()
{
    // Nothing to count before the pager has a size to show a page in.
    m_title->setText(m_laidOut && count() > 0 ? QStringLiteral("%1 / %2").arg(m_index + 1).arg(count()) : QString());
    m_previous->setVisible(count() > 1 && m_index > 0);
    m_next->setVisible(m_index < count() - 1);
}

void FullscreenGallery::layoutPages()
{
    const int w = m_viewport->width();
    const int h = m_viewport->height();
    for (int i = 0; i < m_pictures.size(); ++i) {
        // With a width of 800 and a position of 0.25, page 0 sits at -200, page 1 at 600 and page
        // 2 at 1400, which is out of view. At width 0 no page passes the test below.
        const int x = int(std::lround((i - m_position) * w));
        m_pictures[i]->setGeometry(x, 0, w, h);
        // Pages off screen neither paint nor load.
        m_pictures[i]->setVisible(x > -w && x < w);
    }
}

void FullscreenGallery::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), kGalleryBarHeight);
    m_viewport->setGeometry(0, kGalleryBarHeight, width(), std::max(0, height() - kGalleryBarHeight));
    // Centres the buttons on the picture area, not on the whole window: at a height of 656 the
    // viewport has 600, so y is 56 + 262 = 318.
    const int y = kGalleryBarHeight + (m_viewport->height() - kRoundButton) / 2;
    m_previous->move(kEdgeGap, y);
    m_next->move(width() - kEdgeGap - kRoundButton, y);
    // Must be set before refreshChrome, which leaves the counter out while it is false.
    m_laidOut = width() > 0 && height() > 0;
    layoutPages();
    refreshChrome();
}

void FullscreenGallery::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 235));
}

void FullscreenGallery::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: dismiss(); return;
    case Qt::Key_Left: previous(); return;
    case Qt::Key_Right: next(); return;
    default: break;
    }
    // + and - zoom the picture on screen wherever the keyboard is.
    if (NetworkPicture *picture = pictureAt(m_index); picture && event->key() != Qt::Key_Tab) {
        QApplication::sendEvent(picture, event);
        if (event->isAccepted())
            return;
    }
    QWidget::keyPressEvent(event);
}

// Child widgets pass Tab up to their parent, so moves from the buttons arrive here too. Returning
// true reports the move as done and keeps Qt from searching further up.
bool FullscreenGallery::focusNextPrevChild(bool next)
{
    FocusChain::move(this, next);
    return true;
}

bool FullscreenGallery::eventFilter(QObject *watched, QEvent *event)
{
    // The root already has its new size when this event arrives. The event is not consumed, so the
    // root still handles it itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> FullscreenGallery::open(QWidget *context, QList<QUrl> urls, int index, HeadersFor headersFor)
{
    QWidget *root = OverlayHost::rootFor(context);
    if (!root || urls.isEmpty())
        co_return;
    // Taken before the gallery grabs the focus, and held weakly because that widget may be deleted
    // while the viewer is open.
    QPointer<QWidget> returnFocus = QApplication::focusWidget();
    auto *gallery = new FullscreenGallery(std::move(urls), index, std::move(headersFor), root);
    // Shared by both connections below, since a normal dismissal triggers closed and later
    // destroyed; finishing an already finished promise does nothing.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Closed, or torn down with the window: either way the wait ends.
    QObject::connect(gallery, &FullscreenGallery::closed, [done] { done->finish(); });
    QObject::connect(gallery, &QObject::destroyed, [done] { done->finish(); });
    const QFuture<void> finished = done->future();
    gallery->show();
    OverlayHost::restack(root);
    gallery->setFocus(Qt::OtherFocusReason);
    // The gallery may already be deleted after this point, so nothing below touches it.
    co_await finished;
    if (returnFocus && returnFocus->isVisible())
        returnFocus->setFocus(Qt::OtherFocusReason);
}
