/*
 * Shows one order as a fixed-width card and lets the user open it or move it to another status.
 * The constructor builds the permanent rows; showOrder() fills them and adds or deletes the
 * optional parts: progress icon, express row, countdown chip and buttons. setOrder() gives a
 * reused card a new record and redraws only if looksSame() finds a difference. Presses go through
 * currentOrder(), which prefers the record in ordersQueue to the card's own. heightFor() measures
 * a sample card for each combination of parts, so a new optional row has to be reflected in
 * orderCardShape() too.
 */
#include "order_card.h"

#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"
#include "repositories/global_state.h"
#include "new_order_dialog.h"
#include "order_status_button.h"
#include "order_view.h"
#include "preparation_countdown_chip.h"
#include "helpers/marketplace_logo.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <utility>

namespace {
QLabel *orderCardLabel(const QString &text, const TextStyle &style, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    style.applyTo(label);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}
} // namespace

// Gives "#123 - Loja" with a merchant name. Without one the text is "#123 " and the trim takes the
// trailing space off.
QString OrderCard::headerText(const Order &order)
{
    QString text = QStringLiteral("#") + order.displayId + QLatin1Char(' ');
    if (order.merchantName && !order.merchantName->isEmpty())
        text += QStringLiteral("- ") + *order.merchantName;
    return text.trimmed();
}

// Works on four equal columns: a pair takes two each, a last button alone takes the middle two,
// and a long one takes all four. Pairs are fixed by position, so a long label stacks its own pair
// and does not regroup the rest. Three short buttons give a row of two and a centred one; if the
// second is long, they take three rows. Without fitsHalf every button counts as short.
void OrderCard::layButtons(QGridLayout *grid, const QList<QWidget *> &buttons, const std::function<bool(QWidget *)> &fitsHalf)
{
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    const auto fits = [&fitsHalf](QWidget *button) { return !fitsHalf || fitsHalf(button); };
    int row = 0;
    for (int i = 0; i < buttons.size(); i += 2) {
        if (i + 1 < buttons.size()) {
            if (fits(buttons[i]) && fits(buttons[i + 1])) {
                grid->addWidget(buttons[i], row, 0, 1, 2);
                grid->addWidget(buttons[i + 1], row++, 2, 1, 2);
            } else {
                // A label longer than half the card would be cut: the pair goes one above the other.
                grid->addWidget(buttons[i], row++, 0, 1, 4);
                grid->addWidget(buttons[i + 1], row++, 0, 1, 4);
            }
        } else if (fits(buttons[i])) {
            grid->addWidget(buttons[i], row++, 1, 1, 2);
        } else {
            grid->addWidget(buttons[i], row++, 0, 1, 4);
        }
    }
}

namespace {
// The key under which heightFor() remembers a height: two orders with equal shapes get cards of
// the same height.
struct OrderCardShape {
    bool express = false;
    bool scheduled = false;
    // The moves themselves, not their count: a long label takes a row of its own.
    QList<OrderStatusEnum> buttons;
    bool operator==(const OrderCardShape &) const = default;
};

// Concluded and cancelled orders show their creation time like unscheduled ones, and so does a
// scheduled order with neither end of its period. One end is enough to count.
bool orderCardScheduled(const Order &order)
{
    const bool closed = order.status == OrderStatusEnum::concluded || order.status == OrderStatusEnum::cancelled;
    return order.isScheduled && !closed && (order.scheduleStartAt || order.scheduleEndAt);
}

// Delivery data without a status gives no row, which is what lets showOrder() dereference the
// status unchecked.
bool orderCardHasExpress(const Order &order)
{
    return order.entregasExpressData && order.entregasExpressData->status;
}

OrderCardShape orderCardShape(const Order &order)
{
    return {orderCardHasExpress(order), orderCardScheduled(order), order.statusesNoCard()};
}
} // namespace

OrderCard::OrderCard(Order order, QWidget *parent) : QFrame(parent), m_order(std::move(order))
{
    setObjectName(QStringLiteral("orderCard"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the card; Enter or Space opens it as a click does, so a reader calls it a button.
    setFocusPolicy(Qt::TabFocus);
    AppAccessibility::setRole(this, QAccessible::Button);
    // The #orderCard selector keeps the background and border on the card itself; without it the
    // labels inside would take them too.
    setStyleSheet(QStringLiteral("#orderCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "#orderCard:focus { border: 2px solid %3; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                           AppColors::css(AppColors::primary())));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 10, 12, 12);
    m_column->setSpacing(6);

    m_header = new QHBoxLayout();
    m_title = orderCardLabel(QString(), AppStyles::subHeader(), this, QStringLiteral("orderCardHeader"));
    // Ignored lets the layout give the label whatever width is left, so a long text cannot push
    // the logo out.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->addWidget(m_title, 1);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("orderCardLogo"));
    m_logo->setMaximumSize(MarketplaceLogo::kCardSize);
    m_header->addWidget(m_logo);
    m_column->addLayout(m_header);

    auto *customer = new QHBoxLayout();
    m_customer = orderCardLabel(QString(), AppStyles::caption(), this, QStringLiteral("orderCardCustomer"));
    m_customer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    customer->addWidget(m_customer, 1);
    m_total = orderCardLabel(QString(), AppStyles::subHeader(), this, QStringLiteral("orderCardTotal"));
    customer->addWidget(m_total);
    m_column->addLayout(customer);

    auto *timeRow = new QHBoxLayout();
    timeRow->setSpacing(6);
    m_clock = new QLabel(this);
    timeRow->addWidget(m_clock);
    m_time = orderCardLabel(QString(), AppStyles::caption(), this, QStringLiteral("orderCardTime"));
    timeRow->addWidget(m_time, 1);
    m_column->addLayout(timeRow);

    // A null previous marks the first fill, in which the logo and buttons are made without
    // comparing.
    showOrder(nullptr);
}

// A field newly shown on the card must be added here, or setOrder() will leave the old value on
// screen. For statusChangeStartedAt only its presence counts, because the card shows an icon and
// not the time.
bool OrderCard::looksSame(const Order &a, const Order &b)
{
    // Everything the card reads, and what decides its buttons.
    const auto expressOf = [](const Order &o) {
        // The colour is compared for one fixed theme, so the result depends on the two orders and
        // not on the current palette.
        return o.entregasExpressData ? std::make_pair(o.entregasExpressData->status, o.entregasExpressData->statusColor(false))
                                     : std::make_pair(std::optional<QString>(), QColor());
    };
    return a.id == b.id && a.displayId == b.displayId && a.merchantName == b.merchantName
        && a.providerEnum() == b.providerEnum() && a.status == b.status && a.canChangeStatus == b.canChangeStatus
        && a.customer.name == b.customer.name && a.total == b.total && a.isScheduled == b.isScheduled
        && a.scheduleStartAt == b.scheduleStartAt && a.scheduleEndAt == b.scheduleEndAt && a.prepareAt == b.prepareAt
        && a.providerCreatedAt == b.providerCreatedAt && a.statusChangeStartedAt.has_value() == b.statusChangeStartedAt.has_value()
        && expressOf(a) == expressOf(b);
}

int OrderCard::heightFor(const Order &order)
{
    // Every line is one line high, so the height follows from which parts the card has.
    static QList<std::pair<OrderCardShape, int>> known;
    const OrderCardShape shape = orderCardShape(order);
    for (const auto &[s, height] : known) {
        if (s == shape)
            return height;
    }
    // The first order of a shape pays for building a whole card without a parent, only to ask its
    // size. Later orders of that shape take the stored number, which stays for the life of the
    // process.
    const OrderCard sample(order);
    const int height = sample.sizeHint().height();
    known.append({shape, height});
    return height;
}

// The new record is kept even when nothing visible changed, because currentOrder() falls back on
// it.
void OrderCard::setOrder(Order order)
{
    const Order previous = std::exchange(m_order, std::move(order));
    if (!looksSame(previous, m_order))
        showOrder(&previous);
}

// Can run any number of times on one card: each optional part is created when the order needs it
// and missing, deleted when it is there and no longer needed, and otherwise refilled in place.
void OrderCard::showOrder(const Order *previous)
{
    const Order &order = m_order;
    setAccessibleName(QStringLiteral("Pedido ") + headerText(order));

    if (order.statusChangeStartedAt && !m_progress) {
        m_progress = orderCardLabel(QString(), AppStyles::subHeader(), this, QStringLiteral("orderCardProgress"));
        m_progress->setPixmap(AppIcons::pixmap(AppIcons::sync, AppColors::primary(), 16));
        m_progress->setToolTip(QStringLiteral("Atualizando o pedido"));
        m_progress->setAccessibleName(QStringLiteral("Atualizando o pedido"));
        m_header->insertWidget(0, m_progress);
    } else if (!order.statusChangeStartedAt && m_progress) {
        // Deleting a widget also takes it out of its layout, and the exchange leaves the pointer
        // null, so the next call can create it afresh.
        delete std::exchange(m_progress, nullptr);
    }
    // Long merchant names end in an ellipsis, not mid-letter.
    const int titleRoom = kWidth - 24 - MarketplaceLogo::kCardSize.width() - 8 - (m_progress ? 24 : 0);
    // The room is worked out from constants, because the label has no final width before the
    // layout has run. The first 24 are the card's side margins, 12 each. The tooltip carries the
    // full text.
    m_title->setText(m_title->fontMetrics().elidedText(headerText(order), Qt::ElideRight, titleRoom));
    m_title->setToolTip(headerText(order));
    const ProviderEnum provider = order.providerEnum();
    if (!previous || previous->providerEnum() != provider) {
        m_logo->setPixmap(MarketplaceLogo::pixmap(provider, MarketplaceLogo::kCardSize));
        m_logo->setAccessibleName(provider.label());
        m_logo->setToolTip(provider.label());
    }

    const QString total = AppPrices::doubleToString(order.total);
    m_total->setText(total);
    // The total is never cut, so the name gets what it leaves: a total 70 pixels wide leaves
    // kWidth - 102.
    const int customerRoom = kWidth - 24 - 8 - m_total->fontMetrics().horizontalAdvance(total);
    m_customer->setText(m_customer->fontMetrics().elidedText(order.customer.name, Qt::ElideRight, customerRoom));

    if (orderCardHasExpress(order)) {
        if (!m_express) {
            m_express = new QWidget(this);
            m_express->setObjectName(QStringLiteral("orderCardExpress"));
            auto *row = new QHBoxLayout(m_express);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(new QLabel(m_express));
            auto *text = orderCardLabel(QString(), AppStyles::caption(), m_express, QStringLiteral("orderCardExpressStatus"));
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(text, 1);
            // Index 2 is right after the header and customer rows and pushes the time row down to
            // 3.
            m_column->insertWidget(2, m_express);
        }
        const EntregasExpressData &express = *order.entregasExpressData;
        const QColor color = express.statusColor(AppColors::isDark());
        // Direct children come in the order they were created: the icon label first, then the text
        // label. Another label added to this row would have to come after them.
        const QList<QLabel *> parts = m_express->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        parts[0]->setPixmap(AppIcons::pixmap(AppIcons::bolt, color, 14));
        AppStyles::caption().withColor(color).applyTo(parts[1]);
        parts[1]->setText(*express.status);
        m_express->setAccessibleName(QStringLiteral("Entrega expressa: ") + *express.status);
    } else if (m_express) {
        delete std::exchange(m_express, nullptr);
    }

    const bool scheduled = orderCardScheduled(order);
    QString timeText;
    QColor timeColor = AppColors::textMuted();
    if (scheduled) {
        timeText = AppDates::formatPeriod(order.scheduleStartAt, order.scheduleEndAt).value_or(QString());
        timeColor = AppDates::getPeriodColor(order.scheduleStartAt, order.scheduleEndAt);
    } else {
        timeText = AppDates::dateTimeToString(order.providerCreatedAt);
    }
    // The icon and style are made again only when the text or the colour differs from what the
    // label already has.
    if (m_time->text() != timeText || m_time->palette().color(QPalette::WindowText) != timeColor) {
        m_clock->setPixmap(AppIcons::pixmap(AppIcons::clock, timeColor, 14));
        AppStyles::caption().withColor(timeColor).applyTo(m_time);
        m_time->setText(timeText);
    }
    if (scheduled) {
        if (!m_chip) {
            m_chip = new PreparationCountdownChip(this);
            // Goes just below the time row, which is at 3 with an express row and at 2 without.
            // The express row therefore has to be settled before this point.
            m_column->insertWidget(m_express ? 4 : 3, m_chip, 0, Qt::AlignLeft);
        }
        m_chip->setPrepareAt(order.prepareAt);
    } else if (m_chip) {
        delete std::exchange(m_chip, nullptr);
    }

    const QList<OrderStatusEnum> statuses = order.statusesNoCard();
    // The buttons stay while the list of moves is the same, even for another order, since their
    // handlers look up the record when pressed.
    if (!previous || statuses != m_buttonStatuses)
        rebuildButtons(statuses);
    // Parts that come and go move the others; the card redraws as a whole, and only the card.
    if (previous)
        update();
}

// Replaces every button. The list is remembered so that showOrder() can tell when a rebuild is
// due.
void OrderCard::rebuildButtons(const QList<OrderStatusEnum> &statuses)
{
    m_buttonStatuses = statuses;
    // Deleting a layout does not delete the widgets in it, so the buttons and the grid are removed
    // separately.
    qDeleteAll(std::exchange(m_buttons, {}));
    delete std::exchange(m_buttonGrid, nullptr);
    // With no moves there is no grid either, so the column gets no empty item and no extra
    // spacing.
    if (statuses.isEmpty())
        return;
    m_buttonGrid = new QGridLayout();
    m_buttonGrid->setHorizontalSpacing(8);
    m_buttonGrid->setVerticalSpacing(8);
    for (const OrderStatusEnum status : statuses) {
        auto *button = new OrderStatusButton(status, this);
        button->setButtonHeight(36);
        // The grid's shares decide the width, not the label.
        button->setMinimumWidth(1);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The record as it is when pressed: a reused card may have been given a newer one.
        button->setOnPressed([this, status] {
            // The coroutine takes order and status as parameters, which are copied into its frame.
            // Captures would live in the temporary lambda, gone while the change is still under
            // way.
            runDetached([](Order o, OrderStatusEnum s) -> QCoro::Task<> { co_await o.changeStatus(s); }(currentOrder(), status),
                        QStringLiteral("OrderCard::changeStatus"));
        });
        m_buttons << button;
    }
    // Margins of 12 on each side and a gap of 8 make this (kWidth - 32) / 2. It must be computed
    // after the spacing is set.
    const int half = (kWidth - m_column->contentsMargins().left() - m_column->contentsMargins().right()
                      - m_buttonGrid->horizontalSpacing()) / 2;
    // The cast relies on m_buttons holding only what the loop above put there.
    layButtons(m_buttonGrid, m_buttons,
               [half](QWidget *button) { return static_cast<OrderStatusButton *>(button)->fullLabelWidth() <= half; });
    m_column->addLayout(m_buttonGrid);
}

// Falls back to the card's own record when the order has no id or the queue does not hold it.
Order OrderCard::currentOrder() const
{
    if (m_order.id) {
        if (std::optional<Order> latest = ordersQueue().getOrderById(*m_order.id))
            return *latest;
    }
    return m_order;
}

void OrderCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        runDetached(openOrder(this, currentOrder()), QStringLiteral("OrderCard::openOrder"));
        return;
    }
    QFrame::keyPressEvent(event);
}

void OrderCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runDetached(openOrder(this, currentOrder()), QStringLiteral("OrderCard::openOrder"));
    QFrame::mouseReleaseEvent(event);
}

// Shows the full order in a dialog over the window of context. Without a root nothing is built,
// since the width of the view and the dialog options come from it.
QCoro::Task<> OrderCard::openOrder(QWidget *context, Order order)
{
    QWidget *root = OverlayHost::rootFor(context);
    if (!root)
        co_return;
    const QString title = NewOrderDialog::titleFor(order);
    // The status action closes the dialog that holds the view once a move went through.
    auto *holder = new QWidget();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback needs something to close before the view exists, which is why the view sits in
    // a holder made first.
    auto *view = new OrderView(order, [holder, order](OrderStatusEnum status) {
        QPointer<QWidget> h = holder;
        runDetached([](Order o, OrderStatusEnum s, QPointer<QWidget> h) -> QCoro::Task<> {
            // The user may close the dialog while the change is out, so h is tested after the
            // await, not before. A move that did not go through leaves the dialog open.
            if (co_await o.changeStatus(s) && h)
                AppDialogs::close(h);
        }(order, status, h), QStringLiteral("OrderCard::changeStatus"));
    }, holder);
    view->setWindowWidth(root->width());
    layout->addWidget(view);
    holder->setSizePolicy(view->sizePolicy());
    co_await AppDialogs::showAlertDialog(context, holder, title, OrderView::dialogOptions(order, root->width()));
}
