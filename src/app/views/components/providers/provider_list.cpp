/*
 * Arranges cards in a grid whose cells are all replaced by setProviders(), while a resize only
 * moves the existing ones. m_cells holds the order and m_columns the number of columns; place()
 * turns the two into grid positions, so they must be up to date before it runs. Requests from the
 * cards are passed on as the list's own signals.
 */
#include "provider_list.h"

#include "views/components/providers/add_provider_item.h"
#include "views/components/providers/entregas_expressas_item.h"
#include "views/components/providers/provider_item.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>

namespace {
constexpr int kProviderCellWidth = 250;
constexpr int kProviderGridGap = 12;
constexpr int kProviderGridMaxColumns = 4;
constexpr int kProviderPlaceholders = 3;
} // namespace

ProviderList::ProviderList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("providerList"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kProviderGridGap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Rounds down and leaves the gaps out of the sum: 760 / 250 gives 3 columns, 200 gives 0, raised
// to 1, and 1300 gives 5, lowered to 4.
int ProviderList::columnsFor(int width) { return std::clamp(width / kProviderCellWidth, 1, kProviderGridMaxColumns); }

void ProviderList::setProviders(const QList<Provider> &providers, bool loading)
{
    for (QWidget *cell : std::as_const(m_cells)) {
        // A card may be the sender of what made the grid redraw: let it finish first.
        m_grid->removeWidget(cell);
        cell->hide();
        // Detached at once, so a discarded card is no longer a child of the list while its
        // deferred deletion is pending.
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    m_cells.clear();

    m_cells << new EntregasExpressasItem(this);
    auto *add = new AddProviderItem(this);
    connect(add, &AddProviderItem::pressed, this, &ProviderList::addRequested);
    m_cells << add;
    if (loading) {
        for (int i = 0; i < kProviderPlaceholders; ++i) {
            Provider placeholder;
            placeholder.id = i;
            // Inactive gives a card without a main button. Its signals stay unconnected, as a
            // placeholder is disabled.
            placeholder.status = ProviderStatusEnum::inactive;
            m_cells << new ProviderItem(placeholder, true, this);
        }
    } else {
        for (const Provider &provider : providers) {
            auto *item = new ProviderItem(provider, false, this);
            connect(item, &ProviderItem::signInRequested, this, &ProviderList::signInRequested);
            connect(item, &ProviderItem::removeRequested, this, &ProviderList::removeRequested);
            m_cells << item;
        }
    }
    place();
}

void ProviderList::place()
{
    for (QWidget *cell : std::as_const(m_cells))
        m_grid->removeWidget(cell);
    // Covers all four possible columns, because one dropped after narrowing would otherwise keep
    // its stretch and take up space.
    for (int i = 0; i < kProviderGridMaxColumns; ++i)
        m_grid->setColumnStretch(i, i < m_columns ? 1 : 0);
    for (int i = 0; i < m_cells.size(); ++i) {
        // With 3 columns, cell 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
        m_grid->addWidget(m_cells[i], i / m_columns, i % m_columns);
        // Children added to a parent that is already visible start hidden.
        m_cells[i]->show();
    }
}

void ProviderList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = columnsFor(event->size().width());
    if (columns != m_columns) {
        m_columns = columns;
        place();
    }
}
