/*
 * Lays out the kitchen's ticket as a PDF through the shared receipt layout, which supplies fonts,
 * rules and rendering. build hands the layout a callback; that writes the heading, the schedule
 * and the customer, has the item helper write the products, and ends with the order note and the
 * unit count. Rows appear on paper in the order of the calls, so moving a call moves its text.
 * Sizes are multiples of the printer's font size, so one setting scales the whole ticket.
 */
#include "kitchen_ticket.h"

#include "models/option_grouping.h"

namespace {

QString kitchenQuantity(qint64 n) { return QString::number(n) + QStringLiteral("x "); }

// Writes the products in order, each with its size, its options in runs and its own note. The
// factor s is the printer's font size: at 10, item names are set at 14, options at 11.5 and
// sub-options at 10.
void layOutKitchenItems(ReceiptLayout &layout, const Order &order, double s)
{
    const QFont itemFont = layout.font(1.4 * s, true);
    const QFont groupFont = layout.font(0.95 * s, true);
    const QFont optionFont = layout.font(1.15 * s, false);
    const QFont subOptionFont = layout.font(s, false);
    const QFont noteFont = layout.font(1.15 * s, true);
    // Options sit under the item's name, sub-options under their option.
    const double optionIndent = 2 * s;
    // Twice the option indent, so the nesting shows: at s = 10 options start at 20 and sub-options
    // at 40.
    const double subOptionIndent = 4 * s;

    for (int i = 0; i < order.products.size(); ++i) {
        const ProductOrder &item = order.products[i];
        if (i > 0)
            layout.dottedRule(6, 6);
        // Two of a product "Pizza" in size "G" give "2x Pizza (G)"; a size that is not filled adds
        // no brackets.
        QString name = kitchenQuantity(item.quantity) + item.product.name;
        if (DeliveryAddress::filled(item.size))
            name += QStringLiteral(" (") + *item.size + QLatin1Char(')');
        layout.text(name, itemFont);
        for (const OptionGrouping::Run &run : OptionGrouping::of(item.options)) {
            // A run may have no group; its options are then printed without a heading.
            if (run.group) {
                layout.space(2);
                layout.indentedText(run.group->name.toUpper(), groupFont, optionIndent);
            }
            // A run holds positions in item.options, not the options themselves, so item.options
            // must be the same list that was given to OptionGrouping::of.
            for (const int j : run.options) {
                const OptionOrder &option = item.options[j];
                layout.indentedText(kitchenQuantity(option.quantity) + option.option.name, optionFont, optionIndent);
                for (const SubOptionOrder &sub : option.subOptions)
                    layout.indentedText(QStringLiteral("+ ") + kitchenQuantity(sub.quantity) + sub.subOption.name, subOptionFont,
                                        subOptionIndent);
            }
        }
        if (DeliveryAddress::filled(item.observation)) {
            layout.space(2);
            layout.text(QStringLiteral("Obs: ") + *item.observation, noteFont);
        }
    }
}

void layOutKitchen(ReceiptLayout &layout, const Order &order, const Impressora &printer, bool training)
{
    const double s = printer.fontSize();
    const QFont regular = layout.font(s, false);
    const QFont bold = layout.font(s, true);

    if (training) {
        layout.trainingMark(s);
        layout.space(5);
    }
    layout.text(QStringLiteral("VIA DA COZINHA"), bold, true);
    layout.space(3);
    layout.text(QStringLiteral("PEDIDO #") + order.displayId, layout.font(2.2 * s, true), true);
    // A cancelled order printed by hand must not be cooked by habit.
    if (order.status == OrderStatusEnum::cancelled)
        layout.text(QStringLiteral("*** PEDIDO CANCELADO ***"), layout.font(1.3 * s, true), true);
    layout.text(order.orderType.label().toUpper(), layout.font(1.2 * s, true), true);
    // Both the flag and a start are needed. The end is optional and adds its time alone, as in
    // "18:00 - 18:30" after the start's day.
    if (order.isScheduled && order.scheduleStartAt) {
        QString when = order.scheduleStartAt->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        if (order.scheduleEndAt)
            when += QStringLiteral(" - ") + order.scheduleEndAt->toString(QStringLiteral("HH:mm"));
        layout.text(QStringLiteral("AGENDADO: ") + when, bold, true);
    }
    layout.space(4);
    layout.text(QStringLiteral("Data do Pedido: ") + order.providerCreatedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                regular);
    layout.text(QStringLiteral("Cliente: ") + order.customer.name, regular);
    if (DeliveryAddress::filled(order.pickupCode))
        layout.text(QStringLiteral("Código de Coleta: ") + *order.pickupCode, bold);
    layout.dashedRule();
    layout.space(2);
    layOutKitchenItems(layout, order, s);
    if (DeliveryAddress::filled(order.observation)) {
        layout.dashedRule();
        layout.text(QStringLiteral("Obs. do pedido: ") + *order.observation, layout.font(1.15 * s, true));
    }
    layout.dashedRule();
    // Adds up quantities, not lines: 2 of one product and 1 of another give "3 itens". Options and
    // sub-options do not count, and an order without products gives "0 itens".
    qint64 units = 0;
    for (const ProductOrder &item : order.products)
        units += item.quantity;
    layout.text(units == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 itens").arg(units), regular, true);
    if (training) {
        layout.space(5);
        layout.trainingMark(s);
    }
}

} // namespace

ReceiptPdfResult KitchenTicket::build(const Order &order, const Impressora &printer, bool training)
{
    // The callback borrows order, printer and training by reference, so it must not be kept beyond
    // this call.
    return ReceiptLayout::render(printer, QStringLiteral("Cozinha - Pedido #") + order.displayId,
                                 [&](ReceiptLayout &layout) { layOutKitchen(layout, order, printer, training); });
}
