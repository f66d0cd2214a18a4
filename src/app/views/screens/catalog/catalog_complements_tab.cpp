/*
 * Shows the option groups next to the panel of the selected one, or an empty-state card when there
 * is neither a group nor a selection. State changes go through setGroups and select, which store
 * the new value and call refresh; that decides what is visible, marks the list stale and applies
 * the layout for the current width. The list rows are built late, by whichever comes first of a
 * refresh while visible, the show event or a call to list(). The panel itself comes from the
 * factory given to the constructor and is replaced on every select.
 */
#include "catalog_complements_tab.h"

#include "catalog_empty_state.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "option_group_list.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

CatalogComplementsTab::CatalogComplementsTab(bool editable, PanelFactory panelFor, QWidget *parent)
    : QWidget(parent), m_editable(editable), m_panelFor(std::move(panelFor))
{
    setObjectName(QStringLiteral("complementsTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_empty = new CatalogEmptyState(
        QStringLiteral("Nenhum grupo de complementos"),
        editable ? QStringLiteral("Grupos são as escolhas que o cliente faz no produto — borda da pizza, ponto da carne, "
                                  "adicionais. Um grupo serve vários produtos: monte uma vez e reaproveite.")
                 : QStringLiteral("Nenhum grupo de complementos cadastrado ainda."),
        editable ? QStringLiteral("Criar primeiro grupo") : QString(),
        editable ? std::function<void()>([this] { select(newGroup()); }) : std::function<void()>(), this);
    column->addWidget(m_empty);

    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_left = new QWidget(m_body);
    m_left->setObjectName(QStringLiteral("groupsColumn"));
    auto *leftColumn = new QVBoxLayout(m_left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(12);
    if (editable) {
        auto *add = new CustomButton(QStringLiteral("Novo grupo"), m_left);
        add->setObjectName(QStringLiteral("newGroup"));
        add->setButtonHeight(40);
        add->setIconShape(AppIcons::plus);
        add->setOnPressed([this] { select(newGroup()); });
        leftColumn->addWidget(add, 0, Qt::AlignLeft);
    }
    m_list = new OptionGroupList(editable, m_left);
    connect(m_list, &OptionGroupList::selectRequested, this, [this](const CatalogOptionGroup &g) { select(g); });
    // The copy is only selected, not added to m_groups: it opens in the panel and stays out of the
    // list until setGroups brings it.
    connect(m_list, &OptionGroupList::duplicateRequested, this, [this](const CatalogOptionGroup &g) { select(g.duplicate()); });
    leftColumn->addWidget(m_list);
    leftColumn->addStretch(1);
    row->addWidget(m_left, 0, Qt::AlignTop);

    m_right = new QWidget(m_body);
    m_right->setObjectName(QStringLiteral("groupPanel"));
    m_rightLayout = new QVBoxLayout(m_right);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_nothingSelected = new QLabel(editable ? QStringLiteral("Escolha um grupo à esquerda para editar, ou crie um novo.")
                                            : QStringLiteral("Escolha um grupo à esquerda para ver as opções e os preços."),
                                   m_right);
    m_nothingSelected->setObjectName(QStringLiteral("noGroupSelected"));
    m_nothingSelected->setAlignment(Qt::AlignCenter);
    m_nothingSelected->setWordWrap(true);
    m_nothingSelected->setMinimumHeight(160);
    m_nothingSelected->setAttribute(Qt::WA_StyledBackground);
    m_nothingSelected->setStyleSheet(QStringLiteral("QLabel#noGroupSelected { background: %1; border: 1px dashed %2; "
                                                    "border-radius: 12px; padding: 24px; color: %3; }")
                                         .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::outline()),
                                              AppColors::css(AppColors::textMuted())));
    m_nothingSelected->setFont(AppStyles::font(14, QFont::Normal));
    m_rightLayout->addWidget(m_nothingSelected);
    m_rightLayout->addStretch(1);
    row->addWidget(m_right, 1);
    column->addWidget(m_body);
    // Needs all the widgets above. The tab is not visible yet, so this sets visibility and layout
    // but leaves the list rows unbuilt.
    refresh();
}

// Starts with 0 to 1 permitted choices, summed prices and a single option priced at 0. Nothing is
// stored: the caller passes the result to select.
CatalogOptionGroup CatalogComplementsTab::newGroup()
{
    CatalogOptionGroup group;
    group.status = CatalogStatusEnum::available;
    group.minPermitted = 0;
    group.maxPermitted = 1;
    group.priceMethod = OptionGroupPriceMethodEnum::sum;
    group.groupType = QStringLiteral("default");
    CatalogOption option;
    option.priceCents = 0;
    option.defaultQuantity = 0;
    option.maxPermitted = 1;
    option.status = CatalogStatusEnum::available;
    group.options << option;
    return group;
}

// Leaves m_selected and the open panel alone, so a reload of the groups does not throw away what
// is being edited.
void CatalogComplementsTab::setGroups(const QList<CatalogOptionGroup> &groups)
{
    m_groups = groups;
    refresh();
}

void CatalogComplementsTab::select(const std::optional<CatalogOptionGroup> &group)
{
    m_selected = group;
    // Deletion waits for the event loop because select may be called from a handler inside the old
    // panel, which must still exist when that handler returns.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = nullptr;
    if (group && m_panelFor) {
        m_panel = m_panelFor(*group, m_right);
        // Index 0 puts the panel above the placeholder label and the stretch, which stay in the
        // layout.
        m_rightLayout->insertWidget(0, m_panel);
    }
    // Must come before the scroll: on a narrow tab it is refresh that shows the right column, and
    // the panel has no useful position until then.
    refresh();
    if (m_panel)
        bringPanelIntoView();
}

void CatalogComplementsTab::bringPanelIntoView()
{
    // The editor opens at the top of its column: a group picked low in a long list would open
    // it out of sight. The page scrolls up to the editor's top once it is laid out.
    QScrollArea *scroll = nullptr;
    // Takes the nearest scroll area among the ancestors; without one there is nothing to scroll
    // and the method returns.
    for (QWidget *w = parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    if (!scroll || !scroll->widget())
        return;
    // Runs the pending layout now, since the position read below would otherwise be from before
    // the panel was inserted.
    if (QLayout *layout = scroll->widget()->layout())
        layout->activate();
    const QPointer<QWidget> panel = m_panel;
    const int top = panel->mapTo(scroll->widget(), QPoint(0, 0)).y();
    const int shownFrom = scroll->verticalScrollBar()->value();
    const int shownTo = shownFrom + scroll->viewport()->height();
    // With 600 visible from 1000, a top at 120 scrolls to 104 and a top at 1530 to 1514, because
    // fewer than 80 pixels of it would show. A top at 1200 stays put. The lower bound of 0 covers
    // a top within 16 pixels of the page's start.
    if (top < shownFrom || top > shownTo - 80)
        scroll->verticalScrollBar()->setValue(std::max(0, top - 16));
}

void CatalogComplementsTab::refresh()
{
    // A selection alone counts as content: a first group that is not saved yet must show its panel
    // although m_groups is empty.
    const bool empty = m_groups.isEmpty() && !m_selected;
    m_empty->setVisible(empty);
    m_body->setVisible(!empty);
    m_listStale = true;
    if (isVisible())
        buildList();
    m_nothingSelected->setVisible(!m_selected);
    applyLayout();
}

void CatalogComplementsTab::buildList()
{
    // Makes repeated calls cheap: after one build, further calls return until refresh marks the
    // list stale again.
    if (!m_listStale)
        return;
    m_listStale = false;
    m_list->setGroups(m_groups, m_selected);
}

OptionGroupList *CatalogComplementsTab::list() const
{
    // Const for callers, yet it may have to build the rows first, so that they never read an
    // outdated list.
    const_cast<CatalogComplementsTab *>(this)->buildList();
    return m_list;
}

void CatalogComplementsTab::showEvent(QShowEvent *event)
{
    buildList();
    QWidget::showEvent(event);
}

void CatalogComplementsTab::applyLayout()
{
    m_sideBySide = width() >= kSideBySideWidth;
    if (m_sideBySide) {
        m_left->setFixedWidth(kListWidth);
        m_left->setVisible(true);
        m_right->setVisible(true);
    } else {
        // setFixedWidth had set both the minimum and the maximum, so both are released here;
        // otherwise the list would stay 320 wide when it has the tab to itself.
        m_left->setMinimumWidth(0);
        m_left->setMaximumWidth(QWIDGETSIZE_MAX);
        m_left->setVisible(!m_selected);
        m_right->setVisible(bool(m_selected));
    }
}

void CatalogComplementsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Acts only when the width crosses the limit: 950 to 920 does nothing, 920 to 899 switches to
    // one column at a time.
    if ((event->size().width() >= kSideBySideWidth) != m_sideBySide)
        applyLayout();
}
