/*
 * Lays out one order as a fixed column of text: customer, date and status, then the product lines
 * with their options and notes, then a grid of totals. All of it happens once, in the constructor,
 * from labels the two helpers make. The order is only read there and not kept, so a later change
 * to the record does not show until a new view is built.
 */
#include "order_summary_view.h"

#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Wraps and lets the mouse select the text, so staff can copy a name or an amount. The parent owns
// the label.
QLabel *summaryLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    style.applyTo(label);
    return label;
}

QFrame *summaryDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border())));
    return line;
}
} // namespace

QString OrderSummaryView::titleFor(const Order &order)
{
    return QStringLiteral("Pedido #") + order.displayId + QStringLiteral(" via ") + order.providerEnum().label();
}

OrderSummaryView::OrderSummaryView(const Order &order, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderSummaryView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const TextStyle muted = AppStyles::caption().withColor(AppColors::textMuted());
    column->addWidget(summaryLabel(order.customer.name, AppStyles::subtitle(), this));
    // An order without a valid creation time gets no date line at all, rather than a caption with
    // nothing behind it.
    if (order.providerCreatedAt.isValid())
        column->addWidget(summaryLabel(QStringLiteral("Feito em ") + AppDates::dateTimeToString(order.providerCreatedAt), muted, this));
    column->addWidget(summaryLabel(order.status.label(), muted, this));
    column->addWidget(summaryDivider(this));

    for (const ProductOrder &line : order.products) {
        auto *row = new QHBoxLayout();
        // The stretch of 1 gives the name all spare width, so a long name wraps while the price
        // stays at the right edge.
        row->addWidget(summaryLabel(QStringLiteral("%1x %2").arg(line.quantity).arg(line.product.name), AppStyles::subHeader(), this), 1);
        row->addWidget(summaryLabel(AppPrices::doubleToString(line.totalPrice()), AppStyles::subHeader(), this));
        column->addLayout(row);
        for (const OptionOrder &option : line.options) {
            auto *optionLabel = summaryLabel(QStringLiteral("%1x %2").arg(option.quantity).arg(option.option.name), muted, this);
            optionLabel->setIndent(16);
            column->addWidget(optionLabel);
        }
        // The null test must come first, as the note is optional and is dereferenced right after
        // it.
        if (line.observation && !line.observation->isEmpty()) {
            auto *note = summaryLabel(QStringLiteral("Obs.: ") + *line.observation, muted, this);
            note->setIndent(16);
            column->addWidget(note);
        }
    }
    column->addWidget(summaryDivider(this));

    auto *totals = new QGridLayout();
    int row = 0;
    // Both cells use the same `row`; it moves on only with the second one, so a skipped total
    // leaves no empty grid row.
    const auto addTotal = [&](const QString &name, double value, const TextStyle &style) {
        totals->addWidget(summaryLabel(name, style, this), row, 0);
        auto *amount = summaryLabel(AppPrices::doubleToString(value), style, this);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(amount, row++, 1);
    };
    addTotal(QStringLiteral("Subtotal"), order.subTotal, AppStyles::caption());
    if (order.deliveryFee != 0)
        addTotal(QStringLiteral("Taxa de entrega"), order.deliveryFee, AppStyles::caption());
    // Benefits are stored as a positive amount and shown negated: 5.00 in the record reads as
    // minus 5.00 here.
    if (order.benefits != 0)
        addTotal(QStringLiteral("Descontos"), -order.benefits, AppStyles::caption());
    addTotal(QStringLiteral("Total"), order.total, AppStyles::price());
    column->addLayout(totals);
    if (order.paymentMethodDescription)
        column->addWidget(summaryLabel(*order.paymentMethodDescription, muted, this));
}
