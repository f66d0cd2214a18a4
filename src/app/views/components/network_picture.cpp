/*
 * Shows a picture loaded from a URL, with optional zooming and panning, decoded at a size derived
 * from the present view. setSource(), setZoom(), resizing and becoming visible lead to
 * requestIfNeeded(), which decides whether to start fetch(); fetch() awaits the cache, stores the
 * image and repaints. m_generation ties a running fetch to the source it was started for, so
 * results and progress for an earlier URL are dropped. pictureRect() turns the fitted size, zoom
 * and pan into the rectangle that is drawn.
 */
#include "network_picture.h"

#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPictureRing = 20;
} // namespace

NetworkPicture::NetworkPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("networkPicture"));
    setMinimumSize(kPictureRing * 2, kPictureRing * 2);
}

void NetworkPicture::setSource(const QUrl &url, Headers headers)
{
    m_url = url;
    m_headers = std::move(headers);
    m_image = QImage();
    m_decodedFor = QSize();
    m_requested = QSize();
    m_failed = false;
    // Cleared although an old fetch may still be running, so that requestIfNeeded() does not
    // mistake it for a request for this URL.
    m_loading = false;
    m_zoom = 1.0;
    m_pan = {};
    // Must change before requestIfNeeded(), which hands the number to the new fetch.
    ++m_generation;
    requestIfNeeded();
    update();
}

void NetworkPicture::setZoomable(bool zoomable)
{
    m_zoomable = zoomable;
    // Key events need the focus, so the zoom keys depend on this policy.
    setFocusPolicy(zoomable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(zoomable ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void NetworkPicture::setPlaceholder(AppIcons::Shape shape)
{
    m_placeholder = shape;
    update();
}

void NetworkPicture::setFillsArea(bool fills)
{
    m_fills = fills;
    update();
}

void NetworkPicture::setZoom(double zoom)
{
    const double bounded = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (qFuzzyCompare(bounded, m_zoom))
        return;
    m_zoom = bounded;
    // mouseMoveEvent() pans above 1 only, so an offset left over here could not be dragged back.
    if (m_zoom <= 1.0)
        m_pan = {};
    requestIfNeeded();
    update();
    emit zoomChanged(m_zoom);
}

double NetworkPicture::progress() const
{
    if (m_total <= 0)
        return -1;
    return std::clamp(double(m_received) / double(m_total), 0.0, 1.0);
}

QSizeF NetworkPicture::fittedSize() const
{
    if (m_image.isNull())
        return {};
    // The decoded image may be smaller than the box (a small photo): never enlarge past the box,
    // but do fill it as the first view does.
    QSizeF natural = m_image.size();
    // Back to logical pixels. At ratio 2 an 800x400 image counts as 400x200; in a 200x200 box it
    // is drawn 200x100, or 400x200 with the overflow clipped when m_fills is set.
    natural /= m_image.devicePixelRatio();
    return natural.scaled(QSizeF(size()), m_fills ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
}

QRectF NetworkPicture::pictureRect() const
{
    const QSizeF fitted = fittedSize() * m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_pan;
    return QRectF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2, fitted.width(), fitted.height());
}

void NetworkPicture::requestIfNeeded()
{
    // A hidden or empty widget loads nothing yet; showEvent() and resizeEvent() ask again.
    if (!m_url.isValid() || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // Decoded at the size it is drawn (device pixels), again only when a zoom needs more detail.
    const qreal ratio = devicePixelRatioF();
    // A cropped picture is wider or taller than its box: decode it with room for the longer side.
    const QSize need = (QSizeF(size()) * ratio * std::max(1.0, m_zoom) * (m_fills ? 2.0 : 1.0)).toSize();
    if (m_loading) {
        if (m_requested.width() >= need.width() && m_requested.height() >= need.height())
            return;
    } else if (m_failed || (!m_image.isNull() && m_decodedFor.width() * 1.1 >= need.width()
                                                 && m_decodedFor.height() * 1.1 >= need.height())) {
        // A failure stands until setSource(). The 10% slack avoids reloading on small steps: a
        // 300x200 box at ratio 2, not filled, is decoded for 600x400. Zoom 1.05 needs 630x420,
        // within 660x440, while zoom 1.25 needs 750x500 and loads again.
        return;
    }
    m_requested = need;
    runDetached(fetch(need, m_generation), QStringLiteral("NetworkPicture"));
}

QCoro::Task<> NetworkPicture::fetch(QSize fitIn, int generation)
{
    // The widget may be destroyed while the cache works, so after the co_await self must be
    // checked before members are touched.
    QPointer<NetworkPicture> self = this;
    // QCoro runs the body at once up to the first suspension, so this is set before
    // requestIfNeeded() returns.
    m_loading = true;
    m_received = 0;
    m_total = -1;
    update();
    NetworkImageCache &cache = m_cache ? *m_cache : NetworkImageCache::shared();
    // Named, not a temporary of the awaited call: g++ 12 destroys such temporaries twice.
    NetworkImageCache::Progress progress = [self, generation](qint64 received, qint64 total) {
        if (!self || self->m_generation != generation)
            return;
        self->m_received = received;
        self->m_total = total;
        self->update();
    };
    const QImage image = co_await cache.load(m_url, fitIn, m_headers, std::move(progress));
    if (!self || self->m_generation != generation)
        co_return;
    m_loading = false;
    if (image.isNull()) {
        // A sharper copy that failed still leaves the one on screen.
        m_failed = m_image.isNull();
    } else {
        m_image = image;
        m_image.setDevicePixelRatio(devicePixelRatioF());
        // The size asked for, not the size received: a small photo may come back smaller, and
        // comparing its own size would request it again and again.
        m_decodedFor = fitIn;
    }
    update();
    // Reports whether there is a picture to show, so a failed sharper copy still gives true.
    emit loaded(!m_image.isNull());
}

void NetworkPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) {
        if (m_placeholder) {
            // Thumbnails keep the placeholder's rounded corners.
            QPainterPath corners;
            corners.addRoundedRect(QRectF(rect()), AppRadius::sm, AppRadius::sm);
            p.setClipPath(corners);
        } else {
            p.setClipRect(rect());
        }
        p.drawImage(pictureRect(), m_image);
        return;
    }
    const QPointF centre = QRectF(rect()).center();
    if ((m_failed || !m_url.isValid()) && m_placeholder) {
        const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppColors::border(), 1));
        p.setBrush(AppColors::surfaceVariant());
        p.drawRoundedRect(square, AppRadius::sm, AppRadius::sm);
        // Three sevenths of the shorter side, but at least 12: a 70x100 box gives 30.
        const int side = std::max(12, std::min(width(), height()) * 3 / 7);
        const QPixmap glyph = AppIcons::pixmap(*m_placeholder, AppColors::textMuted(), side);
        p.drawPixmap(QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side), glyph, glyph.rect());
        return;
    }
    if (m_failed || !m_url.isValid()) {
        const int side = std::min({32, width(), height()});
        const QPixmap mark = AppIcons::pixmap(AppIcons::alert, AppColors::textMuted(), side);
        p.drawPixmap(QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side), mark, mark.rect());
        return;
    }
    // The loading ring: a faint circle, and the part received drawn over it.
    const QRectF ring(centre.x() - kPictureRing / 2.0 + 1.5, centre.y() - kPictureRing / 2.0 + 1.5, kPictureRing - 3,
                      kPictureRing - 3);
    p.setPen(QPen(AppColors::withAlpha(AppColors::primary(), 0.2), 3));
    p.drawEllipse(ring);
    // drawArc counts in sixteenths of a degree; from 90 * 16, twelve o'clock, a negative span runs
    // clockwise. Half received gives -2880, an unknown total -1440.
    const double part = progress();
    p.setPen(QPen(AppColors::primary(), 3, Qt::SolidLine, Qt::RoundCap));
    // Before the size is known, a quarter arc says "working".
    p.drawArc(ring, 90 * 16, -int(std::round((part < 0 ? 0.25 : part) * 360 * 16)));
}

void NetworkPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    requestIfNeeded();
}

void NetworkPicture::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestIfNeeded();
}

void NetworkPicture::wheelEvent(QWheelEvent *event)
{
    if (!m_zoomable) {
        QWidget::wheelEvent(event);
        return;
    }
    // An ordinary wheel notch is 120 units; finer devices send fractions. Two notches forward
    // multiply the zoom by 1.5625, and backward steps divide by the same factor.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.25, steps));
    event->accept();
}

void NetworkPicture::keyPressEvent(QKeyEvent *event)
{
    // On many keyboard layouts plus is the shifted equals key, so plain equals zooms in too.
    if (m_zoomable && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        setZoom(m_zoom * 1.25);
        return;
    }
    if (m_zoomable && event->key() == Qt::Key_Minus) {
        setZoom(m_zoom / 1.25);
        return;
    }
    if (m_zoomable && event->key() == Qt::Key_0) {
        setZoom(1.0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void NetworkPicture::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
    QWidget::mousePressEvent(event);
}

void NetworkPicture::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_zoomable || m_zoom <= 1.0 || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_pan += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    // The picture's edge never leaves the middle of the page.
    const QSizeF half = fittedSize() * m_zoom / 2;
    // A fitted size of 400x300 at zoom 2 gives a half of 400x300, so the pan stays within 400
    // sideways and 300 up or down.
    m_pan.setX(std::clamp(m_pan.x(), -half.width(), half.width()));
    m_pan.setY(std::clamp(m_pan.y(), -half.height(), half.height()));
    update();
}

void NetworkPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    // From any zoom above 1 this returns to the fitted view; from 1 or below it goes to 2.
    if (m_zoomable)
        setZoom(m_zoom > 1.0 ? 1.0 : 2.0);
    QWidget::mouseDoubleClickEvent(event);
}
