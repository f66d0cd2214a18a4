/*
 * Defines the columns of the orders table in one list that cells, totals and hiding all work from.
 * A column's `kind` decides what it reads: textValue gives the cell's text, and the two amount
 * overloads give the centavos of one order or of the sums. visible filters the list by title, and
 * ReportTotalsRow::build takes the resulting columns so that its cells line up with the table.
 */
#include "report_column.h"

#include "helpers/app_prices.h"
#include <algorithm>

QString ReportColumn::textValue(const OrderReport &o) const
{
    switch (kind) {
    case pedido: return o.displayId;
    case data: return o.createdAtText();
    case cliente: return o.customer.name;
    case tipo: return o.orderType.label();
    case integracao: {
        QString text = o.provider.provider.label();
        if (o.merchantName && !o.merchantName->isEmpty())
            text += QStringLiteral(" - ") + *o.merchantName;
        return text;
    }
    case status: return o.statusLabel();
    case pagamento:
        return o.paymentMethodDescription && !o.paymentMethodDescription->isEmpty() ? *o.paymentMethodDescription
                                                                                    : QStringLiteral("-");
    // Reached by the money kinds alone, for which amount has a value. A new kind that is not money
    // needs its own case above, or this would dereference an empty optional.
    default: return AppPrices::centsToString(*amount(o));
    }
}

bool ReportColumn::isMoney() const
{
    // Must name the same kinds as both amount overloads.
    return kind == subtotal || kind == entrega || kind == desconto || kind == adicional || kind == total;
}

std::optional<qint64> ReportColumn::amount(const OrderReport &o) const
{
    switch (kind) {
    case subtotal: return o.subTotal;
    case entrega: return o.deliveryFee;
    case desconto: return o.benefits;
    case adicional: return o.additionalFees;
    case total: return o.total;
    default: return std::nullopt;
    }
}

std::optional<qint64> ReportColumn::amount(const ReportTotals &t) const
{
    // Pairs each kind with the same field as the overload for one order, so a sum belongs to the
    // cells above it.
    switch (kind) {
    case subtotal: return t.subTotal;
    case entrega: return t.deliveryFee;
    case desconto: return t.benefits;
    case adicional: return t.additionalFees;
    case total: return t.total;
    default: return std::nullopt;
    }
}

const QList<ReportColumn> &ReportColumn::all()
{
    // Built on the first call and shared afterwards. Titles double as the keys of the hidden sets,
    // so they must stay distinct, and a changed title must change in defaultHidden too.
    static const QList<ReportColumn> columns{
        {pedido, QStringLiteral("Pedido"), 90, 10},
        {data, QStringLiteral("Data"), 140, 14},
        {cliente, QStringLiteral("Cliente"), 180, 15},
        {tipo, QStringLiteral("Tipo"), 80, 10},
        {integracao, QStringLiteral("Integração"), 150, 14},
        {status, QStringLiteral("Status"), 100, 12},
        {subtotal, QStringLiteral("Subtotal"), 90, 12},
        {entrega, QStringLiteral("Entrega"), 90, 10},
        {desconto, QStringLiteral("Desc."), 90, 10},
        {adicional, QStringLiteral("Adic."), 90, 10},
        {pagamento, QStringLiteral("Pagamento"), 120, 12},
        {total, QStringLiteral("Total"), 110, 12},
    };
    return columns;
}

QSet<QString> ReportColumn::defaultHidden()
{
    return {QStringLiteral("Subtotal"), QStringLiteral("Entrega"), QStringLiteral("Desc."), QStringLiteral("Adic."),
            QStringLiteral("Pagamento")};
}

QList<ReportColumn> ReportColumn::visible(const QSet<QString> &hidden)
{
    // Titles in `hidden` that match no column have no effect.
    QList<ReportColumn> out;
    for (const ReportColumn &c : all())
        if (!hidden.contains(c.title))
            out.append(c);
    return out;
}

QString ReportTotalsRow::countLabel(int count, bool partial)
{
    return (partial ? QStringLiteral("Total parcial: ") : QStringLiteral("Total: ")) + QString::number(count)
        + QStringLiteral(" pedidos");
}

QString ReportTotalsRow::includesNote(const ReportTotals &t)
{
    if (t.cancelledCount == 0)
        return QStringLiteral("Os totais somam todos os pedidos listados; nenhum deles foi cancelado.");
    // The single arg fills %1 and the pair then fills %2 and %3 in one pass. With a total of 10000
    // centavos and 2500 cancelled, %3 shows 7500.
    return QStringLiteral("Os totais somam todos os pedidos listados, inclusive %1 cancelado(s) (%2). "
                          "Sem os cancelados: %3, como a Receita Total do relatório analítico.")
        .arg(t.cancelledCount)
        .arg(AppPrices::centsToString(t.cancelledTotal), AppPrices::centsToString(t.total - t.cancelledTotal));
}

ReportTotalsRow ReportTotalsRow::build(const QList<ReportColumn> &columns, const ReportTotals &totals,
                                       bool partial)
{
    ReportTotalsRow row;
    row.span = std::min<int>(3, columns.size());
    row.label = countLabel(totals.count, partial);
    // Cells start after the span. With the default hidden set seven columns remain: the label
    // covers Pedido, Data and Cliente, then come three empty cells for Tipo, Integração and
    // Status, and the sum for Total. The empty strings hold the places of columns without a sum.
    for (int i = row.span; i < columns.size(); ++i) {
        const auto sum = columns[i].amount(totals);
        if (!sum)
            row.cells.append(QString());
        else
            row.cells.append(AppPrices::centsToString(*sum));
    }
    return row;
}
