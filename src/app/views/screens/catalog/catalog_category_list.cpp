/*
 * Keeps a list of categories and one section widget for each, matched by id, and hands the widgets
 * to a reorder column in list order. Reloads enter through setCategories, which reuses sections;
 * drags come back from the column through onMoved. Requests made inside a section pass through as
 * this widget's own signals.
 */
#include "catalog_category_list.h"

#include "catalog_category_section.h"
#include "catalog_drag_handle.h"
#include "catalog_reorder_column.h"
#include "helpers/reorder_utils.h"

#include <QVBoxLayout>

CatalogCategoryList::CatalogCategoryList(bool editable, QWidget *parent) : QWidget(parent), m_editable(editable)
{
    setObjectName(QStringLiteral("categoryList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_column = new CatalogReorderColumn(false, 16, this);
    connect(m_column, &CatalogReorderColumn::moved, this, &CatalogCategoryList::onMoved);
    column->addWidget(m_column);
}

QList<CatalogCategorySection *> CatalogCategoryList::sections() const
{
    QList<CatalogCategorySection *> out;
    // The cast relies on setCategories giving the column nothing but sections.
    for (QWidget *w : m_column->rows())
        out << static_cast<CatalogCategorySection *>(w);
    return out;
}

CatalogCategorySection *CatalogCategoryList::makeSection(const CatalogCategory &category)
{
    auto *section = new CatalogCategorySection(category, m_editable, m_column);
    // Connected once, at creation; a section reused on reload keeps these connections, so its
    // signals are not doubled.
    connect(section, &CatalogCategorySection::reorderProducts, this, &CatalogCategoryList::reorderProducts);
    connect(section, &CatalogCategorySection::addProduct, this, &CatalogCategoryList::addProduct);
    connect(section, &CatalogCategorySection::editCategory, this, &CatalogCategoryList::editCategory);
    connect(section, &CatalogCategorySection::deleteCategory, this, &CatalogCategoryList::deleteCategory);
    connect(section, &CatalogCategorySection::editProduct, this, &CatalogCategoryList::editProduct);
    connect(section, &CatalogCategorySection::toggleProduct, this, &CatalogCategoryList::toggleProduct);
    connect(section, &CatalogCategorySection::deleteProduct, this, &CatalogCategoryList::deleteProduct);
    return section;
}

void CatalogCategoryList::setCategories(const QList<CatalogCategory> &categories)
{
    m_categories = categories;
    QHash<qint64, CatalogCategorySection *> kept;
    QList<QWidget *> rows;
    QList<CatalogDragHandle *> handles;
    for (const CatalogCategory &category : categories) {
        // take returns null for an unknown id. Going from ids 1, 2, 3 to 3, 1, 4 reuses 3 and 1,
        // creates 4 and leaves 2 behind in m_sections, to be dropped from the map below.
        CatalogCategorySection *section = m_sections.take(category.id);
        if (section)
            section->setCategory(category);
        else
            section = makeSection(category);
        kept.insert(category.id, section);
        rows << section;
        handles << section->handle();
    }
    m_sections = kept;
    m_column->setRows(rows, handles);
}

void CatalogCategoryList::onMoved(int from, int to)
{
    // The working copy must follow the move, since later indices refer to the new order. The
    // signal then carries the full list of ids, not just the moved one.
    m_categories = Reorder::moveItem(m_categories, from, to);
    QList<qint64> ids;
    for (const CatalogCategory &c : std::as_const(m_categories))
        ids << c.id;
    emit reorderCategories(ids);
}
