/*
 * Turns a provider into a resource path and that into a pixmap kept in Qt's application-wide
 * pixmap cache. Both SVGs and bitmaps keep their proportions, so the result may be smaller than
 * the box in one direction.
 */
#include "marketplace_logo.h"

#include "app_colors.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

QString MarketplaceLogo::path(ProviderEnum provider)
{
    switch (provider.value()) {
    case ProviderEnum::ifood: return QStringLiteral(":/assets/images/icons/logo-ifood.svg");
    case ProviderEnum::aipede: return QStringLiteral(":/assets/images/icons/logo-aipede.svg");
    case ProviderEnum::deliverymuch: return QStringLiteral(":/assets/images/icons/logo-delivery-much.svg");
    case ProviderEnum::anotaai: return QStringLiteral(":/assets/images/icons/logo-anota-ai.svg");
    case ProviderEnum::uairango: return QStringLiteral(":/assets/images/icons/logo-uai-rango.svg");
    case ProviderEnum::maisdelivery: return QStringLiteral(":/assets/images/icons/logo-mais-delivery.svg");
    case ProviderEnum::storefront: break;
    }
    return AppColors::isDark() ? QStringLiteral(":/assets/images/logo-dark.png") : QStringLiteral(":/assets/images/logo.png");
}

QPixmap MarketplaceLogo::pixmap(ProviderEnum provider, QSize box, qreal devicePixelRatio)
{
    const QString source = path(provider);
    // The path is part of the key, so the light and dark logos get separate entries and a theme
    // change needs no clearing.
    const QString key = QStringLiteral("marketplace:%1:%2x%3:%4").arg(source).arg(box.width()).arg(box.height()).arg(devicePixelRatio);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    if (source.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(source);
        // An 80x24 drawing in a 40x24 box becomes 40x12, and at ratio 2 the pixmap holds 80x24
        // pixels.
        const QSize size = renderer.defaultSize().scaled(box, Qt::KeepAspectRatio);
        pm = QPixmap(size * devicePixelRatio);
        pm.setDevicePixelRatio(devicePixelRatio);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The pixmap's ratio is already set, so the painter works in logical units and the target
        // is the unmultiplied size.
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        pm = QPixmap(source).scaled(box * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pm.setDevicePixelRatio(devicePixelRatio);
    }
    QPixmapCache::insert(key, pm);
    return pm;
}
