#pragma once

#include "models/catalog/catalog_category.h"

#include <QHash>
#include <QWidget>

class CatalogCategorySection;
class CatalogReorderColumn;

// The top-level categories, one section each, in the working order. Editors reorder them by the
// section handles; a drop shows the new order at once and reports every id in that order.
class CatalogCategoryList : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogCategoryList(bool editable, QWidget *parent = nullptr);

    // Replaces the working copy (after a reload); sections are kept by category id.
    void setCategories(const QList<CatalogCategory> &categories);
    const QList<CatalogCategory> &categories() const { return m_categories; }
    QList<CatalogCategorySection *> sections() const;
    CatalogCategorySection *sectionFor(qint64 categoryId) const { return m_sections.value(categoryId); }
    CatalogReorderColumn *column() const { return m_column; }

signals:
    void reorderCategories(const QList<qint64> &ids);
    void reorderProducts(qint64 categoryId, const QList<qint64> &ids);
    void addProduct(qint64 categoryId);
    void editCategory(const CatalogCategory &category);
    void deleteCategory(const CatalogCategory &category);
    void editProduct(const CatalogProduct &product);
    void toggleProduct(const CatalogProduct &product);
    void deleteProduct(const CatalogProduct &product);

private:
    CatalogCategorySection *makeSection(const CatalogCategory &category);
    void onMoved(int from, int to);

    bool m_editable = false;
    QList<CatalogCategory> m_categories;
    CatalogReorderColumn *m_column = nullptr;
    QHash<qint64, CatalogCategorySection *> m_sections;
};
