/*
 * Paints one product row by hand: picture, name, detail line and price, with child widgets just
 * for the drag handle and the two action icons. The constructor and setProduct store the product
 * and derive the detail text, the accessible name and the toggle icon from it; paintEvent draws
 * from those. The first paint starts the picture download, which ends later in a callback that
 * stores the image and repaints the thumbnail. Painting and resizeEvent place things by the same
 * constants, so a change to one measure has to hold in both.
 */
#include "catalog_product_tile.h"

#include "catalog_drag_handle.h"
#include "catalog_hover_icon.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/money.h"
#include "helpers/network_image_cache.h"
#include "repositories/catalog_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
// Sizes in logical pixels. kHandleWidth equals the width in CatalogDragHandle::sizeHint, and the
// 32 used for the icons below equals the one in CatalogHoverIcon::sizeHint.
constexpr int kTileHeight = 64;
constexpr int kTilePadding = 12;
constexpr int kThumbSize = 36;
constexpr int kHandleWidth = 20;
constexpr int kPriceWidth = 96;

// Fetches a row's picture once, decoded small; a failure leaves the placeholder.
QCoro::Task<> fetchTilePicture(QPointer<CatalogProductTile> tile, QString address, QSize box,
                               std::function<void(CatalogProductTile *, QImage)> done)
{
    // The row can be deleted while this waits, hence the QPointer and the check after it. The
    // parameters are taken by value because the coroutine outlives the call that started it.
    const QImage image = co_await NetworkImageCache::shared().load(QUrl(address), box);
    if (tile)
        done(tile, image);
}
} // namespace

CatalogProductTile::CatalogProductTile(const CatalogProduct &product, bool editable, QWidget *parent)
    : QWidget(parent), m_product(product), m_editable(editable)
{
    setObjectName(QStringLiteral("productTile"));
    setFixedHeight(kTileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_detail = detailFor(product);
    if (editable) {
        setCursor(Qt::PointingHandCursor);
        // Focus comes by Tab and not by click, so the focus ring marks keyboard use.
        setFocusPolicy(Qt::TabFocus);
        m_handle = new CatalogDragHandle(this);
        // Created without a label; refreshActions at the end of the constructor gives it the shape
        // and text that fit the product's status.
        m_toggle = new CatalogHoverIcon(AppIcons::pause, QString(), AppColors::primary(), this);
        m_toggle->setObjectName(QStringLiteral("toggleProduct"));
        m_delete = new CatalogHoverIcon(AppIcons::trash, QStringLiteral("Excluir"), AppColors::danger(), this);
        m_delete->setObjectName(QStringLiteral("deleteProduct"));
        // Read at click time: the row may have been handed a newer copy meanwhile.
        connect(m_toggle, &QAbstractButton::clicked, this, [this] { emit toggleRequested(m_product); });
        connect(m_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(m_product); });
    }
    refreshActions();
}

QSize CatalogProductTile::sizeHint() const { return {480, kTileHeight}; }

void CatalogProductTile::setProduct(const CatalogProduct &product)
{
    const bool same = sameLook(m_product, product);
    // Stored even when the row looks the same, because the signals send m_product: a change that
    // is not drawn, such as inside an option group, must still reach the editor.
    m_product = product;
    if (same)
        return;
    m_detail = detailFor(product);
    // A new address drops the old picture and lets the next paint request again. With the same
    // address the loaded picture stays, so a price change causes no new download.
    if (m_pictureFor != product.imageUrl.value_or(QString())) {
        m_picture = QImage();
        m_requested = false;
    }
    refreshActions();
    update();
}

bool CatalogProductTile::sameLook(const CatalogProduct &a, const CatalogProduct &b)
{
    // Tags and option groups are compared by number alone, since the row prints just their counts.
    // A field newly drawn in the row has to be added here, or its changes will not repaint.
    if (a.id != b.id || a.name != b.name || a.description != b.description || a.priceCents != b.priceCents
        || a.originalPriceCents != b.originalPriceCents || a.status != b.status || a.imageUrl != b.imageUrl
        || a.serving != b.serving || a.suggested != b.suggested || a.tags.size() != b.tags.size()
        || a.optionGroups.size() != b.optionGroups.size() || a.availabilityId != b.availabilityId)
        return false;
    return true;
}

QString CatalogProductTile::detailFor(const CatalogProduct &product)
{
    QStringList parts;
    // simplified() turns line breaks and runs of spaces into single spaces, as the detail has one
    // line. A description of "Massa  fina" that serves 2 and has one tag gives "Massa fina · Serve
    // 2 · 1 selo(s)".
    if (product.description && !product.description->trimmed().isEmpty())
        parts << product.description->simplified();
    if (product.serving)
        parts << QStringLiteral("Serve %1").arg(*product.serving);
    if (!product.tags.isEmpty())
        parts << QStringLiteral("%1 selo(s)").arg(product.tags.size());
    if (product.suggested)
        parts << QStringLiteral("Sugerido no carrinho");
    if (!product.optionGroups.isEmpty())
        parts << QStringLiteral("%1 complemento(s)").arg(product.optionGroups.size());
    if (product.availabilityId)
        parts << scheduleText(*product.availabilityId);
    return parts.join(QStringLiteral(" · "));
}

QString CatalogProductTile::scheduleText(qint64 availabilityId)
{
    // Named when the menu holds the schedule; a schedule the menu does not list still shows.
    if (const std::optional<Catalog> &menu = catalog().value()) {
        for (const StoreAvailability &a : menu->availabilities)
            if (a.id == availabilityId && !a.name.trimmed().isEmpty())
                return QStringLiteral("Agenda: ") + a.name.trimmed();
    }
    return QStringLiteral("Com agenda");
}

QString CatalogProductTile::priceText() const { return Money::format(m_product.priceCents); }

QString CatalogProductTile::originalPriceText() const
{
    // A struck price appears only when it is higher: 3000 against a price of 2500 is shown, 2500
    // or 2000 gives an empty string and the single-price layout.
    if (!m_product.originalPriceCents || *m_product.originalPriceCents <= m_product.priceCents)
        return {};
    return Money::format(*m_product.originalPriceCents);
}

void CatalogProductTile::refreshActions()
{
    QString accessible = m_product.name + QStringLiteral(", ") + priceText();
    if (paused())
        accessible += QStringLiteral(", pausado");
    setAccessibleName(accessible);
    // The accessible name above is needed on read-only rows too; they have no toggle, so they stop
    // here.
    if (!m_toggle)
        return;
    // The icon shows what a click will do, not the present state: a paused product offers play.
    if (paused())
        m_toggle->setShape(AppIcons::play, QStringLiteral("Voltar a vender"));
    else
        m_toggle->setShape(AppIcons::pause, QStringLiteral("Pausar"));
}

// Comes to 76: two icons of 32, the 4 between them and 8 of space before the price column.
int CatalogProductTile::actionsWidth() const { return m_editable ? 2 * 32 + 12 : 0; }

QRect CatalogProductTile::thumbRect() const
{
    const int left = kTilePadding + (m_editable ? kHandleWidth + 8 : 0);
    return {left, (height() - kThumbSize) / 2, kThumbSize, kThumbSize};
}

// QRect::right() is the last pixel inside the rectangle, hence the extra 1. An editable row has
// its thumbnail at 40 to 75 and its text from 88; a read-only one starts the text at 60.
int CatalogProductTile::textLeft() const { return thumbRect().right() + 1 + 12; }

void CatalogProductTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_handle)
        m_handle->move(kTilePadding, (height() - m_handle->height()) / 2);
    // The two icons are created together, so one check covers both. In a row 480 wide, delete sits
    // at x 436 and toggle at 400.
    if (m_delete) {
        const int y = (height() - 32) / 2;
        m_delete->move(width() - kTilePadding - 32, y);
        m_toggle->move(width() - kTilePadding - 64 - 4, y);
    }
}

void CatalogProductTile::requestPicture()
{
    // Set before anything can return, so a missing or unloadable address is tried once and not
    // again at every paint.
    m_requested = true;
    const QString address = m_product.imageUrl.value_or(QString());
    m_pictureFor = address;
    if (address.isEmpty() || !NetworkImageCache::isLoadable(QUrl(address)))
        return;
    // The picture is prepared in device pixels: at a ratio of 1.5 the side is 54 and the requested
    // box 108.
    const qreal ratio = devicePixelRatioF();
    const int side = qRound(kThumbSize * ratio);
    // Twice the side, so the crop to a square still has the detail it needs.
    auto done = [address, side, ratio](CatalogProductTile *tile, QImage image) {
        // The product may have got another address while this one loaded; the late image is then
        // dropped. A null image leaves the placeholder.
        if (tile->m_pictureFor != address || image.isNull())
            return;
        // Scales until the shorter side fits, then cuts the middle: at ratio 1, a 72 by 54 image
        // becomes 48 by 36 and loses 6 pixels on the left and right.
        QImage square = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        square = square.copy((square.width() - side) / 2, (square.height() - side) / 2, side, side);
        // Without the ratio the image would count as larger than the 36 logical pixels it fills.
        square.setDevicePixelRatio(ratio);
        tile->m_picture = square;
        tile->update(tile->thumbRect());
    };
    runDetached(fetchTilePicture(this, address, QSize(side * 2, side * 2), std::move(done)), QStringLiteral("foto do produto"));
}

void CatalogProductTile::paintEvent(QPaintEvent *)
{
    // Painted rows are the ones on screen: only they fetch their picture.
    if (!m_requested)
        requestPicture();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool isPaused = paused();
    const QColor grey = AppColors::textMuted();

    const QRect thumb = thumbRect();
    // Saved so that the fading and the clip end with the thumbnail; the text of a paused row is
    // greyed by its pen instead.
    p.save();
    if (isPaused)
        p.setOpacity(0.4);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    if (!m_picture.isNull()) {
        p.setClipPath(clip);
        p.drawImage(thumb, m_picture);
    } else {
        p.fillPath(clip, AppColors::withAlpha(AppColors::primary(), 0.12));
        const QPixmap icon = AppIcons::pixmap(AppIcons::restaurant, AppColors::primary(), 20, devicePixelRatioF());
        // center() of a 36-pixel box rounds down to 17, so the added 1 puts the 20-pixel icon at
        // 8, with equal space on both sides.
        p.drawPixmap(thumb.center() - QPoint(10, 10) + QPoint(1, 1), icon);
    }
    p.restore();

    const int left = textLeft();
    const int right = width() - kTilePadding - actionsWidth() - kPriceWidth - 12;
    // Never negative, even when the row is narrower than its fixed parts. An editable row 480 wide
    // leaves 284 - 88 = 196 for the text.
    const int textWidth = std::max(0, right - left);

    // Price column, right-aligned.
    const QRect priceBox(width() - kTilePadding - actionsWidth() - kPriceWidth, 0, kPriceWidth, height());
    const QString struck = originalPriceText();
    QFont priceFont = AppStyles::font(14, QFont::DemiBold);
    p.setFont(priceFont);
    p.setPen(isPaused ? grey : AppStyles::itemLabel().color);
    if (struck.isEmpty()) {
        p.drawText(priceBox, Qt::AlignRight | Qt::AlignVCenter, priceText());
    } else {
        // In a row 64 high the two boxes meet at y 34: the current price rests on that line and
        // the struck one hangs below it.
        p.drawText(priceBox.adjusted(0, 0, 0, -height() / 2 + 2), Qt::AlignRight | Qt::AlignBottom, priceText());
        QFont small = AppStyles::font(12, QFont::Normal);
        small.setStrikeOut(true);
        p.setFont(small);
        p.setPen(grey);
        p.drawText(priceBox.adjusted(0, height() / 2 + 2, 0, 0), Qt::AlignRight | Qt::AlignTop, struck);
    }

    // Name and detail line, each on one line with an ellipsis.
    QFont nameFont = AppStyles::font(14, QFont::DemiBold);
    QFont detailFont = AppStyles::font(12, QFont::Normal);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics detailMetrics(detailFont);
    const QString name = nameMetrics.elidedText(m_product.name, Qt::ElideRight, textWidth);
    p.setFont(nameFont);
    p.setPen(isPaused ? grey : AppStyles::itemLabel().color);
    // Without a detail line the name is centred in the full height instead of sitting in the upper
    // half.
    if (m_detail.isEmpty()) {
        p.drawText(QRect(left, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    } else {
        p.drawText(QRect(left, 0, textWidth, height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom, name);
        p.setFont(detailFont);
        p.setPen(grey);
        p.drawText(QRect(left, height() / 2 + 3, textWidth, height() / 2), Qt::AlignLeft | Qt::AlignTop,
                   detailMetrics.elidedText(m_detail, Qt::ElideRight, textWidth));
    }
    if (hasFocus()) {
        p.setPen(QPen(AppColors::primary(), 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on its path, so moving the path in by 1 keeps the whole ring
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void CatalogProductTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still be inside the row, so dragging off it before letting go cancels the
    // click.
    if (m_editable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit editRequested(m_product);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CatalogProductTile::keyPressEvent(QKeyEvent *event)
{
    // The same request as a click, for a focused row. Other keys, and all keys on a read-only row,
    // go to QWidget, which passes them on to the parent.
    if (m_editable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit editRequested(m_product);
        return;
    }
    QWidget::keyPressEvent(event);
}
