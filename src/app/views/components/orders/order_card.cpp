#include "order_card.h"

#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"
#include "new_order_dialog.h"
#include "order_status_button.h"
#include "order_view.h"
#include "preparation_countdown_chip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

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

QString OrderCard::headerText(const Order &order)
{
    QString text = QStringLiteral("#") + order.displayId + QLatin1Char(' ');
    if (order.merchantName && !order.merchantName->isEmpty())
        text += QStringLiteral("- ") + *order.merchantName;
    return text.trimmed();
}

void OrderCard::layButtons(QGridLayout *grid, const QList<QWidget *> &buttons)
{
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    for (int i = 0; i < buttons.size(); i += 2) {
        const int row = i / 2;
        if (i + 1 < buttons.size()) {
            grid->addWidget(buttons[i], row, 0, 1, 2);
            grid->addWidget(buttons[i + 1], row, 2, 1, 2);
        } else {
            grid->addWidget(buttons[i], row, 1, 1, 2);
        }
    }
}

OrderCard::OrderCard(Order order, QWidget *parent) : QFrame(parent), m_order(std::move(order))
{
    setObjectName(QStringLiteral("orderCard"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Pedido ") + headerText(m_order));
    setStyleSheet(QStringLiteral("#orderCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(6);

    auto *header = new QHBoxLayout();
    if (m_order.statusChangeStartedAt) {
        auto *mark = orderCardLabel(QStringLiteral("⟳"), AppStyles::subHeader().withColor(AppColors::primary()), this,
                                    QStringLiteral("orderCardProgress"));
        mark->setToolTip(QStringLiteral("Atualizando o pedido"));
        header->addWidget(mark);
    }
    auto *title = orderCardLabel(headerText(m_order), AppStyles::subHeader(), this, QStringLiteral("orderCardHeader"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(title, 1);
    const ProviderEnum provider = m_order.providerEnum();
    if (provider == ProviderEnum::storefront) {
        auto *logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("orderCardLogo"));
        const QPixmap pixmap(AppColors::isDark() ? QStringLiteral(":/assets/images/logo-dark.png") : QStringLiteral(":/assets/images/logo.png"));
        logo->setPixmap(pixmap.scaled(40, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        header->addWidget(logo);
    } else {
        auto *badge = orderCardLabel(provider.label(), AppStyles::caption().withColor(AppColors::textMuted()), this,
                                     QStringLiteral("orderCardLogo"));
        badge->setMaximumSize(80, 24);
        header->addWidget(badge);
    }
    column->addLayout(header);

    auto *customer = new QHBoxLayout();
    auto *name = orderCardLabel(m_order.customer.name, AppStyles::caption(), this, QStringLiteral("orderCardCustomer"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    customer->addWidget(name, 1);
    customer->addWidget(orderCardLabel(AppPrices::doubleToString(m_order.total), AppStyles::subHeader(), this,
                                       QStringLiteral("orderCardTotal")));
    column->addLayout(customer);

    if (m_order.entregasExpressData && m_order.entregasExpressData->status) {
        const EntregasExpressData &express = *m_order.entregasExpressData;
        column->addWidget(orderCardLabel(QStringLiteral("⚡ ") + *express.status,
                                         AppStyles::caption().withColor(express.statusColor(AppColors::isDark())), this,
                                         QStringLiteral("orderCardExpress")));
    }

    const bool closed = m_order.status == OrderStatusEnum::concluded || m_order.status == OrderStatusEnum::cancelled;
    const bool scheduled = m_order.isScheduled && !closed && (m_order.scheduleStartAt || m_order.scheduleEndAt);
    auto *timeRow = new QHBoxLayout();
    timeRow->setSpacing(6);
    QString timeText;
    QColor timeColor = AppColors::textMuted();
    if (scheduled) {
        timeText = AppDates::formatPeriod(m_order.scheduleStartAt, m_order.scheduleEndAt).value_or(QString());
        timeColor = AppDates::getPeriodColor(m_order.scheduleStartAt, m_order.scheduleEndAt);
    } else {
        timeText = AppDates::dateTimeToString(m_order.providerCreatedAt);
    }
    auto *clock = new QLabel(this);
    clock->setPixmap(AppIcons::pixmap(AppIcons::clock, timeColor, 14));
    timeRow->addWidget(clock);
    timeRow->addWidget(orderCardLabel(timeText, AppStyles::caption().withColor(timeColor), this, QStringLiteral("orderCardTime")), 1);
    column->addLayout(timeRow);
    if (scheduled) {
        auto *chip = new PreparationCountdownChip(this);
        chip->setPrepareAt(m_order.prepareAt);
        column->addWidget(chip, 0, Qt::AlignLeft);
    }

    QList<QWidget *> buttons;
    for (const OrderStatusEnum status : m_order.statusesNoCard()) {
        auto *button = new OrderStatusButton(status, this);
        button->setButtonHeight(36);
        // The grid's shares decide the width, not the label.
        button->setMinimumWidth(1);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const Order snapshot = m_order;
        button->setOnPressed([snapshot, status] {
            runDetached([](Order o, OrderStatusEnum s) -> QCoro::Task<> { co_await o.changeStatus(s); }(snapshot, status),
                        QStringLiteral("OrderCard::changeStatus"));
        });
        buttons << button;
    }
    if (!buttons.isEmpty()) {
        auto *grid = new QGridLayout();
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        layButtons(grid, buttons);
        column->addLayout(grid);
    }
}

void OrderCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runDetached(openOrder(this, m_order), QStringLiteral("OrderCard::openOrder"));
    QFrame::mouseReleaseEvent(event);
}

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
    auto *view = new OrderView(order, [holder, order](OrderStatusEnum status) {
        QPointer<QWidget> h = holder;
        runDetached([](Order o, OrderStatusEnum s, QPointer<QWidget> h) -> QCoro::Task<> {
            if (co_await o.changeStatus(s) && h)
                AppDialogs::close(h);
        }(order, status, h), QStringLiteral("OrderCard::changeStatus"));
    }, holder);
    view->setWindowWidth(root->width());
    layout->addWidget(view);
    AlertDialogOptions options;
    options.maxWidth = OrderView::dialogWidthFor(root->width());
    co_await AppDialogs::showAlertDialog(context, holder, title, options);
}
