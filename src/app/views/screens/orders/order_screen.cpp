/*
 * Assembles the orders page from top to bottom and switches its body between the board and an
 * empty notice. The board drives that switch: its emptyChanged signal leads to showEmptyState(),
 * while a periodic timer asks the board to lay itself out again. The page holds the order
 * controller by shared pointer and starts the load detached, so building the page doesn't wait for
 * the orders.
 */
#include "order_screen.h"

#include "controllers/controllers_manager.h"
#include "controllers/order_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "order_board.h"
#include "views/components/orders/storefront_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The parent owns the returned widget and the widget owns its labels, so the caller deletes
// nothing.
QWidget *orderScreenEmptyState(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("ordersEmptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(8);
    // With 2 parts of free space above and 3 below, the notice sits a little over the middle: 500
    // spare pixels split into 200 and 300.
    column->addStretch(2);
    auto *icon = new QLabel(empty);
    icon->setObjectName(QStringLiteral("ordersEmptyIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::receipt, AppColors::textMuted(), 56));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Nenhum pedido no momento"), empty);
    AppStyles::header().applyTo(title);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *line = new QLabel(QStringLiteral("Os pedidos aparecem aqui assim que chegarem."), empty);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(line);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    column->addStretch(3);
    return empty;
}
} // namespace

OrderScreen::OrderScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(ControllersManager::shared<OrderController>())
{
    setObjectName(QStringLiteral("page_orders"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_topSlot = new QVBoxLayout();
    m_topSlot->setContentsMargins(0, 0, 0, 0);
    m_topSlot->setSpacing(0);
    column->addLayout(m_topSlot);
    m_topSlot->addWidget(new StorefrontBanner(this));

    auto *header = new QHBoxLayout();
    header->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Pedidos"), this);
    title->setObjectName(QStringLiteral("ordersTitle"));
    AppStyles::title().applyTo(title);
    header->addWidget(title);
    // Takes up the free width, so the actions added later stay at the right edge.
    header->addStretch(1);
    m_headerActions = new QHBoxLayout();
    m_headerActions->setSpacing(8);
    header->addLayout(m_headerActions);
    column->addLayout(header);
    addHeaderActions();

    m_stack = new QStackedWidget(this);
    m_emptyState = orderScreenEmptyState(m_stack);
    m_stack->addWidget(m_emptyState);
    m_board = new OrderBoard(m_stack);
    m_stack->addWidget(m_board);
    column->addWidget(m_stack, 1);
    connect(m_board, &OrderBoard::emptyChanged, this, &OrderScreen::showEmptyState);
    // The signal reports changes only, so the state the board starts with has to be applied by
    // hand.
    showEmptyState(m_board->isEmpty());

    // Scheduled orders leave "Agendados" when their preparation time comes, with no change to the queue.
    m_redrawTimer = new PeriodicTimer(kRedrawPeriod, [this] { m_board->refresh(); }, this);

    // The load goes on retrying after the page is left: it belongs to the shared controller.
    if (load)
        runDetached(m_controller->doGetOrders(), QStringLiteral("OrderController::doGetOrders"));
}

OrderScreen::~OrderScreen() = default;

void OrderScreen::addHeaderActions()
{
    // The page's header actions go here.
}

// Asks the stack itself instead of keeping a flag, so the answer can't differ from what is shown.
bool OrderScreen::showsEmptyState() const { return m_stack->currentWidget() == m_emptyState; }

// Chooses by widget, not by index, so the order in which the two were added to the stack doesn't
// matter.
void OrderScreen::showEmptyState(bool empty) { m_stack->setCurrentWidget(empty ? m_emptyState : static_cast<QWidget *>(m_board)); }
