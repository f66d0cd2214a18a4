#pragma once

#include "models/catalog/catalog_product.h"

#include <QImage>
#include <QWidget>

class CatalogDragHandle;
class CatalogHoverIcon;

// One product row of a category: thumbnail, name, detail line, price and, for editors, the drag
// handle and the pause and delete actions. Texts and the thumbnail are painted, not child labels,
// so a menu of thousands of products stays light; the picture is fetched the first time the row
// is actually painted, decoded at 36 × 36.
class CatalogProductTile : public QWidget
{
    Q_OBJECT
public:
    CatalogProductTile(const CatalogProduct &product, bool editable, QWidget *parent = nullptr);

    // Takes a fresh copy of the product; repaints only when something shown changed.
    void setProduct(const CatalogProduct &product);
    const CatalogProduct &product() const { return m_product; }
    qint64 productId() const { return m_product.id; }
    bool editable() const { return m_editable; }
    bool paused() const { return !m_product.isAvailable(); }

    CatalogDragHandle *handle() const { return m_handle; }
    CatalogHoverIcon *toggleButton() const { return m_toggle; }
    CatalogHoverIcon *deleteButton() const { return m_delete; }

    // What the row shows (tests and accessibility read these).
    QString detailText() const { return m_detail; }
    QString priceText() const;
    // The price before discount, struck through; empty when not shown.
    QString originalPriceText() const;
    bool hasPicture() const { return !m_picture.isNull(); }
    bool pictureRequested() const { return m_requested; }

    // " · "-joined parts of the detail line; empty when there are none.
    static QString detailFor(const CatalogProduct &product);
    // "Agenda: " and the schedule's name ("Com agenda" when the menu does not list it).
    static QString scheduleText(qint64 availabilityId);
    // Whether two versions of a product look the same in a row.
    static bool sameLook(const CatalogProduct &a, const CatalogProduct &b);

    QSize sizeHint() const override;

signals:
    void editRequested(const CatalogProduct &product);
    void toggleRequested(const CatalogProduct &product);
    void deleteRequested(const CatalogProduct &product);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshActions();
    void requestPicture();
    QRect thumbRect() const;
    int textLeft() const;
    int actionsWidth() const;

    CatalogProduct m_product;
    bool m_editable = false;
    QString m_detail;
    CatalogDragHandle *m_handle = nullptr;
    CatalogHoverIcon *m_toggle = nullptr;
    CatalogHoverIcon *m_delete = nullptr;
    QImage m_picture;
    QString m_pictureFor; // address the current picture (or request) is for
    bool m_requested = false;
};
