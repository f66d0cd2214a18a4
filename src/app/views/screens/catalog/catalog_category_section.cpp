/*
 * Builds and updates one category's card out of a header, a column of product tiles and, for
 * editors, a band that adds a product. The constructor lays out the fixed parts, and rebuildRows
 * then fills the column; setCategory later runs the same refreshBadges and rebuildRows on a newer
 * copy. m_category holds the data last received, while m_products holds the order on screen, which
 * onMoved changes after a drop. Clicks and drops change nothing in the stored menu here: they
 * leave as signals that carry the category, the product or the ids.
 */
#include "catalog_category_section.h"

#include "catalog_add_product_band.h"
#include "catalog_drag_handle.h"
#include "catalog_elided_label.h"
#include "catalog_hover_icon.h"
#include "catalog_product_tile.h"
#include "catalog_reorder_column.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/reorder_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The editable flag is applied once, here. Without it m_handle and m_band stay null, so callers of
// handle() and addBand() must expect null on a read-only card.
CatalogCategorySection::CatalogCategorySection(const CatalogCategory &category, bool editable, QWidget *parent)
    : QFrame(parent), m_category(category), m_products(category.items), m_editable(editable)
{
    setObjectName(QStringLiteral("categorySection"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this object because QLabel is a QFrame too: a bare QFrame rule would draw
    // the border and background on the labels inside the card as well.
    setStyleSheet(QStringLiteral("QFrame#categorySection { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("categoryHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    if (editable) {
        m_handle = new CatalogDragHandle(header);
        row->addWidget(m_handle);
    }
    m_name = new CatalogElidedLabel(category.name, header);
    m_name->setObjectName(QStringLiteral("categoryName"));
    AppStyles::subtitle().applyTo(m_name);
    m_name->setFont(AppStyles::font(16, QFont::DemiBold));
    // The name has the row's only stretch, so it takes the spare width and the count, badges and
    // icons sit at the right edge.
    row->addWidget(m_name, 1);
    m_count = new QLabel(header);
    m_count->setObjectName(QStringLiteral("categoryCount"));
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_count);
    row->addWidget(m_count);
    m_badges = new QLabel(header);
    m_badges->setObjectName(QStringLiteral("categoryBadges"));
    m_badges->setFont(AppStyles::font(12, QFont::DemiBold));
    row->addWidget(m_badges);
    if (editable) {
        auto *rename = new CatalogHoverIcon(AppIcons::edit, QStringLiteral("Renomear categoria"), AppColors::primary(), header);
        rename->setObjectName(QStringLiteral("renameCategory"));
        auto *remove = new CatalogHoverIcon(AppIcons::trash, QStringLiteral("Excluir categoria"), AppColors::danger(), header);
        remove->setObjectName(QStringLiteral("deleteCategory"));
        row->addWidget(rename);
        row->addWidget(remove);
        // m_category is read when the click comes, so after setCategory the signal carries the
        // newer copy without connecting again.
        connect(rename, &QAbstractButton::clicked, this, [this] { emit editCategory(m_category); });
        connect(remove, &QAbstractButton::clicked, this, [this] { emit deleteCategory(m_category); });
    }
    column->addWidget(header);
    refreshBadges();

    m_column = new CatalogReorderColumn(true, 1, this);
    m_column->setObjectName(QStringLiteral("productColumn"));
    connect(m_column, &CatalogReorderColumn::moved, this, &CatalogCategorySection::onMoved);
    column->addWidget(m_column);

    if (editable) {
        m_band = new CatalogAddProductBand(this);
        connect(m_band, &CatalogAddProductBand::clicked, this, [this] { emit addProduct(m_category.id); });
        column->addWidget(m_band);
        m_column->setFollowedBy(m_band);
    }
    // Comes last because it writes to m_count and fills m_column, which must both exist. m_tiles
    // is still empty, so this first run creates the tiles.
    rebuildRows();
}

QString CatalogCategorySection::countText() const { return m_count->text(); }

QList<CatalogProductTile *> CatalogCategorySection::tiles() const
{
    QList<CatalogProductTile *> out;
    for (QWidget *w : m_column->rows())
        out << static_cast<CatalogProductTile *>(w);
    return out;
}

// The incoming order replaces whatever order the user had dragged the rows into. The members are
// set first because both refresh methods read them, not the argument.
void CatalogCategorySection::setCategory(const CatalogCategory &category)
{
    m_category = category;
    m_products = category.items;
    m_name->setFullText(category.name);
    refreshBadges();
    rebuildRows();
}

QString CatalogCategorySection::badgesFor(const CatalogCategory &category)
{
    // What changes the category on the storefront, said beside its name.
    QStringList parts;
    // Any status other than available reads as paused. A paused category with a schedule named
    // Almoço gives "Pausada · Agenda: Almoço"; an available one without a schedule gives an empty
    // string.
    if (category.status != CatalogStatusEnum::available)
        parts << QStringLiteral("Pausada");
    if (category.availabilityId)
        parts << CatalogProductTile::scheduleText(*category.availabilityId);
    return parts.join(QStringLiteral(" · "));
}

void CatalogCategorySection::refreshBadges()
{
    const bool paused = m_category.status != CatalogStatusEnum::available;
    m_badges->setText(badgesFor(m_category));
    // Hiding an empty label also removes its share of the row's spacing.
    m_badges->setVisible(!m_badges->text().isEmpty());
    m_badges->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(paused ? AppColors::warning() : AppColors::primary())));
    // A paused category reads paused at a glance: its name greys like a paused product's.
    m_name->setStyleSheet(paused ? QStringLiteral("color: %1;").arg(AppColors::css(AppColors::textMuted())) : QString());
    // Built from the category's own name, so a screen reader gets it whole even when the label has
    // cut it short.
    setAccessibleName(m_badges->text().isEmpty() ? m_category.name : m_category.name + QStringLiteral(", ") + m_badges->text());
}

CatalogProductTile *CatalogCategorySection::makeTile(const CatalogProduct &product)
{
    auto *tile = new CatalogProductTile(product, m_editable, m_column);
    // Connected once, when the tile is created. Reused tiles keep these connections; connecting
    // them again would emit each request twice.
    connect(tile, &CatalogProductTile::editRequested, this, &CatalogCategorySection::editProduct);
    connect(tile, &CatalogProductTile::toggleRequested, this, &CatalogCategorySection::toggleProduct);
    connect(tile, &CatalogProductTile::deleteRequested, this, &CatalogCategorySection::deleteProduct);
    return tile;
}

void CatalogCategorySection::rebuildRows()
{
    m_count->setText(m_products.size() == 1 ? QStringLiteral("1 produto") : QStringLiteral("%1 produtos").arg(m_products.size()));
    QHash<qint64, CatalogProductTile *> kept;
    QList<QWidget *> rows;
    QList<CatalogDragHandle *> handles;
    rows.reserve(m_products.size());
    for (const CatalogProduct &product : std::as_const(m_products)) {
        // take() moves a reused tile out of the old map, so after the loop m_tiles holds just the
        // tiles no product claimed. The kept widget also keeps its loaded picture.
        CatalogProductTile *tile = m_tiles.take(product.id);
        if (tile)
            tile->setProduct(product);
        else
            tile = makeTile(product);
        kept.insert(product.id, tile);
        rows << tile;
        handles << tile->handle();
    }
    // What is left belongs to products that are gone; the column deletes rows it no longer holds.
    m_tiles = kept;
    // Both lists are filled in the same pass, so the handle at an index belongs to the row at that
    // index.
    m_column->setRows(rows, handles);
    m_column->setVisible(!rows.isEmpty());
}

void CatalogCategorySection::onMoved(int from, int to)
{
    // The working list must follow the drop before the ids are read from it. m_category.items
    // keeps the order it arrived in, and the tiles are not rebuilt here.
    m_products = Reorder::moveItem(m_products, from, to);
    QList<qint64> ids;
    ids.reserve(m_products.size());
    for (const CatalogProduct &p : std::as_const(m_products))
        ids << p.id;
    emit reorderProducts(m_category.id, ids);
}
