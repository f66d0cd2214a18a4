#pragma once

#include "helpers/app_icons.h"
#include "helpers/network_image_cache.h"

#include <optional>

#include <QImage>
#include <QPointF>
#include <QUrl>
#include <QWidget>

// A picture from the network, through the shared cache, fitted inside the widget and decoded at
// that size. While it loads, a 20 × 20 ring shows the bytes received over the bytes expected.
// When zoomable, the wheel, + and - zoom it between 0.7 and 4 times the fitted size, a drag pans.
class NetworkPicture : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.7;
    static constexpr double kMaxZoom = 4.0;
    using Headers = QList<NetworkImageCache::Header>;

    explicit NetworkPicture(QWidget *parent = nullptr);

    void setSource(const QUrl &url, Headers headers = {});
    QUrl source() const { return m_url; }
    void setZoomable(bool zoomable);
    // Covers the whole widget, cropping what falls outside (thumbnails), instead of fitting in it.
    void setFillsArea(bool fills);
    // With no address, or when the picture fails, this glyph on a neutral rounded square instead
    // of the failure mark: for pictures that are decoration (a product's), not evidence.
    void setPlaceholder(AppIcons::Shape shape);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setCache(NetworkImageCache *cache) { m_cache = cache; }

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // Received over expected, 0..1; -1 while the size is unknown.
    double progress() const;
    QImage image() const { return m_image; }
    // Where the picture is drawn at the current zoom.
    QRectF pictureRect() const;

signals:
    void loaded(bool ok);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> fetch(QSize fitIn, int generation);
    void requestIfNeeded();
    QSizeF fittedSize() const;

    NetworkImageCache *m_cache = nullptr;
    QUrl m_url;
    Headers m_headers;
    QImage m_image;
    QSize m_decodedFor; // the box the current image was decoded to fit
    QSize m_requested;
    int m_generation = 0;
    bool m_loading = false;
    bool m_failed = false;
    bool m_zoomable = false;
    bool m_fills = false;
    std::optional<AppIcons::Shape> m_placeholder;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_dragFrom;
    qint64 m_received = 0;
    qint64 m_total = -1;
};
