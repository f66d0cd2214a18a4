#pragma once

#include "models/catalog/catalog_category.h"

#include <QFrame>
#include <QHash>
#include <QList>

class CatalogAddProductBand;
class CatalogDragHandle;
class CatalogElidedLabel;
class CatalogHoverIcon;
class CatalogProductTile;
class CatalogReorderColumn;
class QLabel;

// One category card: header (handle, name, product count, rename and delete), its own products
// in a column that editors reorder by the handles, and the "Adicionar produto" band.
// Sub-categories' products are not listed here.
class CatalogCategorySection : public QFrame
{
    Q_OBJECT
public:
    CatalogCategorySection(const CatalogCategory &category, bool editable, QWidget *parent = nullptr);

    // A fresh copy after a reload: rows are kept by product id and only changed ones repaint.
    void setCategory(const CatalogCategory &category);
    const CatalogCategory &category() const { return m_category; }
    qint64 categoryId() const { return m_category.id; }
    // The working order of the rows, as the user left it.
    const QList<CatalogProduct> &products() const { return m_products; }

    CatalogDragHandle *handle() const { return m_handle; }
    CatalogReorderColumn *column() const { return m_column; }
    QList<CatalogProductTile *> tiles() const;
    CatalogProductTile *tileFor(qint64 productId) const { return m_tiles.value(productId); }
    QString countText() const;
    CatalogAddProductBand *addBand() const { return m_band; }
    // "Pausada" and the schedule's name, as shown beside the category's name.
    static QString badgesFor(const CatalogCategory &category);
    QLabel *badges() const { return m_badges; }

signals:
    void reorderProducts(qint64 categoryId, const QList<qint64> &ids);
    void addProduct(qint64 categoryId);
    void editCategory(const CatalogCategory &category);
    void deleteCategory(const CatalogCategory &category);
    void editProduct(const CatalogProduct &product);
    void toggleProduct(const CatalogProduct &product);
    void deleteProduct(const CatalogProduct &product);


private:
    void refreshBadges();
    void rebuildRows();
    CatalogProductTile *makeTile(const CatalogProduct &product);
    void onMoved(int from, int to);

    CatalogCategory m_category;
    QList<CatalogProduct> m_products;
    bool m_editable = false;
    CatalogDragHandle *m_handle = nullptr;
    CatalogElidedLabel *m_name = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_badges = nullptr;
    CatalogReorderColumn *m_column = nullptr;
    CatalogAddProductBand *m_band = nullptr;
    QHash<qint64, CatalogProductTile *> m_tiles;
};
