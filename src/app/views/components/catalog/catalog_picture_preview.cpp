/*
 * Shows one of three states in a fixed square: picked bytes, a remote address or the invitation to
 * add a photo. Each show method sets m_shows and clears what the other states used. A child
 * NetworkPicture covering the whole square handles the address state, while paintEvent() draws the
 * other two.
 */
#include "catalog_picture_preview.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "views/components/network_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

CatalogPicturePreview::CatalogPicturePreview(int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setObjectName(QStringLiteral("picturePreview"));
    setFixedSize(side, side);
    // Mouse events pass to what lies beneath, so the square never acts as a button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_network = new NetworkPicture(this);
    m_network->setGeometry(0, 0, side, side);
    m_network->setFillsArea(true);
    m_network->setPlaceholder(AppIcons::restaurant);
    m_network->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_network->hide();
}

void CatalogPicturePreview::showBytes(const QByteArray &bytes)
{
    m_shows = Shows::pickedBytes;
    m_address.clear();
    m_network->hide();
    // Decoded once at the size it is drawn, not at the camera's size.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the file, so that a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Twice the side keeps enough pixels for a screen with a scale of 2. For a side of 88 the
    // target is 176, and a 4000 by 3000 photo is decoded at 234 by 176: the shorter side still
    // covers the square. Smaller pictures are not enlarged here.
    const int target = m_side * 2;
    if (full.isValid() && (full.width() > target || full.height() > target))
        reader.setScaledSize(full.scaled(target, target, Qt::KeepAspectRatioByExpanding));
    // Bytes that cannot be decoded give a null image, and paintEvent() then draws the dashed
    // square.
    m_picked = reader.read();
    update();
}

void CatalogPicturePreview::showAddress(const QString &address)
{
    m_shows = Shows::address;
    m_address = address;
    m_picked = QImage();
    m_network->setSource(QUrl(address));
    m_network->show();
    update();
}

void CatalogPicturePreview::showNothing()
{
    m_shows = Shows::nothing;
    m_address.clear();
    m_picked = QImage();
    m_network->hide();
    update();
}

void CatalogPicturePreview::paintEvent(QPaintEvent *)
{
    if (m_shows == Shows::address)
        return; // the network picture draws itself
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_shows == Shows::pickedBytes && !m_picked.isNull()) {
        QPainterPath corners;
        corners.addRoundedRect(box, AppRadius::sm, AppRadius::sm);
        p.setClipPath(corners);
        // Cover the square, cropping what falls outside, as the storefront shows it.
        const QSizeF fitted = QSizeF(m_picked.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so both sides lose the same amount: with a side of 88 the box is 87, and a
        // picture twice as wide as tall is drawn 174 by 87, with 43.5 cut at the left and at the
        // right.
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        p.drawImage(target, m_picked);
        return;
    }
    // No picture yet: a dashed square with a plus, the invitation to add one.
    QPen dashed(AppColors::outline(), 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(AppColors::surfaceVariant());
    p.drawRoundedRect(box, AppRadius::sm, AppRadius::sm);
    // Two fifths of the side, 35 for a side of 88; the floor of 14 takes over for sides below 35.
    const int glyphSide = std::max(14, m_side * 2 / 5);
    const QPixmap plus = AppIcons::pixmap(AppIcons::plus, AppColors::textMuted(), glyphSide);
    p.drawPixmap(QRectF(box.center().x() - glyphSide / 2.0, box.center().y() - glyphSide / 2.0, glyphSide, glyphSide), plus,
                 plus.rect());
}
