/*
 * Lays out the full receipt of an order, with prices, payment and delivery address, and renders it
 * to PDF through the shared receipt layout. build passes a callback that writes the blocks from
 * top to bottom and leaves the product rows to a helper. Amounts are printed as the order record
 * gives them; nothing is added up here. Blocks whose data is absent are left out, so the length of
 * the paper depends on the order. The fonts have to be loaded before the first build.
 */
#include "order_receipt.h"

#include "helpers/app_prices.h"
#include "models/option_grouping.h"
#include "receipt_layout.h"

namespace {

// The item rows use this shorter form, the boxes with totals and payment the one below. Both go
// through the same formatter and differ by its flag alone.
QString compactMoney(double value) { return AppPrices::doubleToString(value, true); }
QString fullMoney(double value) { return AppPrices::doubleToString(value, false); }

// Writes each product as rows of three cells: quantity, name and price. Rows without a quantity or
// a price pass empty cells instead of leaving them out, so the names stay in one column.
void layOutItems(ReceiptLayout &layout, const Order &order, double s)
{
    const QFont regular = layout.font(s, false);
    const QFont small = layout.font(0.9 * s, false);
    const QFont bold = layout.font(s, true);
    const QFont smallBold = layout.font(0.9 * s, true);
    const QFont note = layout.font(0.85 * s, false);
    // Decides how option quantities are written further down; it is worked out once, as the
    // provider is the same for the whole order.
    const bool deliveryMuch = order.providerEnum() == ProviderEnum(ProviderEnum::deliverymuch);

    for (int i = 0; i < order.products.size(); ++i) {
        const ProductOrder &item = order.products[i];
        if (i > 0)
            layout.dottedRule(5, 5);
        // The price column is as wide as its widest amount in this item.
        double priceWidth = layout.textWidth(compactMoney(item.unitPrice), smallBold);
        // Measured in smallBold, the font the amounts are drawn in; changing one without the other
        // would make the column too narrow or too wide. Unit price, options and item total
        // measuring 30, 22 and 41 give a column of 41 for all rows of this item.
        for (const OptionOrder &option : item.options)
            priceWidth = std::max(priceWidth, layout.textWidth(compactMoney(option.unitPrice), smallBold));
        // The item total shares the column and can have more digits than the unit prices, so it is
        // measured too.
        priceWidth = std::max(priceWidth, layout.textWidth(compactMoney(item.totalPrice()), smallBold));

        QString name = item.product.name;
        if (item.size)
            name += QStringLiteral(" (") + *item.size + QLatin1Char(')');
        layout.itemRow({QString::number(item.quantity) + QLatin1Char('x'), regular}, {name, regular},
                       {compactMoney(item.unitPrice), smallBold, Qt::AlignRight}, priceWidth);
        // Options come in runs, each with an optional group. The group's name gets a row of its
        // own, with the same price width as the others so that it lines up with the options under
        // it.
        for (const OptionGrouping::Run &run : OptionGrouping::of(item.options)) {
            if (run.group)
                layout.itemRow({}, {run.group->name, bold}, {}, priceWidth);
            // The numbers in a run are positions in item.options.
            for (const int j : run.options) {
                const OptionOrder &option = item.options[j];
                // For this one provider an option with quantity 1 is printed without "1x", while 2
                // still gives "2x". For the others the quantity is always shown. The space before
                // the name is added in both cases.
                const QString prefix = deliveryMuch && option.quantity < 2 ? QString()
                                                                           : QString::number(option.quantity) + QLatin1Char('x');
                layout.itemRow({}, {prefix + QLatin1Char(' ') + option.option.name, small},
                               {compactMoney(option.unitPrice), smallBold, Qt::AlignRight}, priceWidth);
            }
        }
        if (item.observation)
            layout.text(QStringLiteral("Obs: ") + *item.observation, note);
        layout.itemRow({}, {QStringLiteral("Total do item:"), regular},
                       {compactMoney(item.totalPrice()), smallBold, Qt::AlignRight}, priceWidth);
    }
    // The rule inside the loop is drawn before each item but the first; this one closes the list
    // after the last.
    layout.space(4);
    layout.dottedRule(0, 0);
}

// Writes the whole receipt: heading, customer, items, values, payment, additional information and
// address. Each call adds below the previous one, so the order of the statements is the order on
// paper.
void layOut(ReceiptLayout &layout, const Order &order, const Impressora &printer, bool training)
{
    const double s = printer.fontSize();
    const QFont regular = layout.font(s, false);
    const QFont bold = layout.font(s, true);
    const QFont heading = layout.font(0.9 * s, false);

    if (training) {
        layout.trainingMark(s);
        layout.space(5);
    }

    layout.text(QStringLiteral("**** PEDIDO #%1 ****").arg(order.displayId), layout.font(1.3 * s, true), true);
    layout.space(5);
    layout.text(order.orderType.label(), regular, true);
    // A schedule needs the flag and a start; without an end, the start is printed alone.
    if (order.isScheduled && order.scheduleStartAt) {
        QString when = order.scheduleStartAt->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        if (order.scheduleEndAt)
            when += QStringLiteral(" - ") + order.scheduleEndAt->toString(QStringLiteral("HH:mm"));
        layout.text(QStringLiteral("AGENDADO: ") + when, bold, true);
    }
    layout.space(2);
    if (order.merchantName)
        layout.text(*order.merchantName, regular, true);
    layout.text(QStringLiteral("Data do Pedido: ") + order.providerCreatedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), regular);
    layout.text(QStringLiteral("Cliente: ") + order.customer.name, regular);
    if (order.customer.phone)
        layout.text(QStringLiteral("Telefone: ") + *order.customer.phone + QLatin1Char(' '), regular);
    if (order.customer.phoneLocalizer)
        layout.text(QStringLiteral("Localizador: ") + *order.customer.phoneLocalizer, regular);
    if (DeliveryAddress::filled(order.pickupCode))
        layout.text(QStringLiteral("Código de Coleta: ") + *order.pickupCode, bold);
    // A count of 3 gives "3 pedidos na sua loja"; 1, and also 0, gives the text for a first order.
    layout.text(order.ordersCount > 1 ? QStringLiteral("%1 pedidos na sua loja").arg(order.ordersCount)
                                      : QStringLiteral("Primeiro pedido na sua loja"),
                regular);
    layout.dashedRule();
    layout.text(QStringLiteral("ITENS DO PEDIDO"), heading, true);
    layout.space(5);
    layOutItems(layout, order, s);
    if (DeliveryAddress::filled(order.observation)) {
        layout.space(5);
        layout.text(QStringLiteral("Obs. do pedido: ") + *order.observation, bold);
    }

    layout.space(7);
    layout.text(QStringLiteral("VALORES"), heading, true);
    // The rows are collected first and drawn together by layout.box, so a row added after that
    // call would not be printed.
    QList<QPair<ReceiptCell, ReceiptCell>> values;
    // Appends one label and amount pair to values, in one font for both cells, with the label at
    // the left and the amount at the right.
    const auto amountRow = [&values](const QString &label, const QString &amount, const QFont &font) {
        values.append(QPair<ReceiptCell, ReceiptCell>(ReceiptCell{label, font, Qt::AlignLeft}, ReceiptCell{amount, font, Qt::AlignRight}));
    };
    amountRow(QStringLiteral("Valor total itens"), fullMoney(order.subTotal), regular);
    // Fees of zero get no row, so an order without fees or discount shows just the item total and
    // the final total.
    if (order.deliveryFee > 0)
        amountRow(QStringLiteral("Taxa de Entrega"), fullMoney(order.deliveryFee), regular);
    if (order.additionalFees > 0)
        amountRow(QStringLiteral("Taxa Adicional"), fullMoney(order.additionalFees), regular);
    // The minus sign is put on here: benefits of 5 are printed as a discount of 5 with "-" in
    // front.
    if (order.benefits != 0)
        amountRow(QStringLiteral("Desconto"), QLatin1Char('-') + fullMoney(order.benefits), regular);
    // Taken from the order as it stands, not computed from the rows above.
    amountRow(QStringLiteral("VALOR TOTAL"), fullMoney(order.total), bold);
    layout.box(values);

    if (order.paymentMethodDescription) {
        layout.space(7);
        layout.text(QStringLiteral("FORMAS DE PAGAMENTO"), heading, true);
        QString payment = *order.paymentMethodDescription;
        // The amount to give change for is added to the payment text when it is above zero: a
        // method "Dinheiro" with troco 50 reads "Dinheiro - Troco para" and the formatted 50.
        if (order.troco && *order.troco > 0)
            payment += QStringLiteral(" - Troco para ") + fullMoney(*order.troco);
        QList<QPair<ReceiptCell, ReceiptCell>> paymentRows;
        // The box takes pairs of cells, so the single payment text is paired with an empty one.
        paymentRows.append(QPair<ReceiptCell, ReceiptCell>(ReceiptCell{payment, regular, Qt::AlignLeft}, ReceiptCell{}));
        layout.box(paymentRows);
    }
    if (order.customer.document) {
        layout.text(QStringLiteral("Informações Adicionais:"), regular);
        layout.text(QStringLiteral("Incluir CPF na nota fiscal: ") + *order.customer.document, regular);
    }
    // An order without an address gets no delivery block, and the receipt goes straight to its
    // footer. Inside the block the customer and the street line are printed each time, the other
    // lines when the address has them.
    if (const auto &address = order.deliveryAddress) {
        layout.dashedRule();
        layout.space(5);
        layout.text(QStringLiteral("ENTREGA PEDIDO #") + order.displayId, bold, true);
        layout.space(5);
        layout.text(QStringLiteral("Cliente: ") + order.customer.name, regular);
        layout.text(QStringLiteral("Endereço: ") + address->streetLine(), regular);
        if (address->complement)
            layout.text(QStringLiteral("Comp: ") + *address->complement, regular);
        if (DeliveryAddress::filled(address->reference))
            layout.text(QStringLiteral("Referência: ") + *address->reference, regular);
        if (DeliveryAddress::filled(address->neighborhood))
            layout.text(QStringLiteral("Bairro: ") + *address->neighborhood, regular);
        if (address->city)
            layout.text(QStringLiteral("Cidade: ") + *address->city, regular);
        if (address->postalCode)
            layout.text(QStringLiteral("CEP: ") + *address->postalCode, regular);
    }
    layout.dashedRule();
    layout.text(QStringLiteral("Impresso por: Ridodor"), regular, true);
    if (training) {
        layout.space(5);
        layout.trainingMark(s);
    }
}

} // namespace

// The fonts belong to the shared layout, so this one call also serves the kitchen ticket:
// Order::generatePdf makes it before it starts the work for either paper.
QString OrderReceipt::loadFonts()
{
    return ReceiptLayout::loadFonts();
}

// The callback refers to the caller's order and printer without copying them; Order::generatePdf
// gives its background work copies of both, which last until the build ends.
OrderReceipt::Result OrderReceipt::build(const Order &order, const Impressora &printer, bool training)
{
    return ReceiptLayout::render(printer, QStringLiteral("Pedido #") + order.displayId,
                                 [&](ReceiptLayout &layout) { layOut(layout, order, printer, training); });
}
