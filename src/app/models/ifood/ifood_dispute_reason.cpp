/*
 * Holds a fixed table of reason codes with their Portuguese labels and answers two lookups by
 * walking it from the top. Codes are compared exactly, including case.
 */
#include "ifood_dispute_reason.h"

const QList<IfoodDisputeReason> &IfoodDisputeReason::table()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<IfoodDisputeReason> rows{
        {QStringLiteral("HIGH_STORE_DEMAND"), QStringLiteral("Alta demanda na loja.")},
        {QStringLiteral("STORE_SYSTEM_ISSUES"), QStringLiteral("Problemas de sistema na loja.")},
        {QStringLiteral("LACK_OF_DRIVERS"), QStringLiteral("Falta de entregadores.")},
        {QStringLiteral("OPERATIONAL_ISSUES"), QStringLiteral("Problemas operacionais.")},
        {QStringLiteral("ORDER_OUT_FOR_DELIVERY"), QStringLiteral("Pedido saiu para entrega.")},
        {QStringLiteral("DRIVER_IS_ALREADY_AT_THE_ADDRESS"), QStringLiteral("Entregador já está no endereço.")},
        {QStringLiteral("OTHER_REASONS"), QStringLiteral("Outros motivos.")},
    };
    return rows;
}

QString IfoodDisputeReason::labelOf(const QString &code)
{
    for (const IfoodDisputeReason &row : table()) {
        if (row.code == code)
            return row.label;
    }
    return {};
}

QList<IfoodDisputeReason> IfoodDisputeReason::offered(const QStringList &codes)
{
    QList<IfoodDisputeReason> out;
    // Looping over the table instead of the codes fixes the order and drops repeats:
    // OTHER_REASONS, LACK_OF_DRIVERS, OTHER_REASONS gives LACK_OF_DRIVERS, then OTHER_REASONS.
    for (const IfoodDisputeReason &row : table()) {
        if (codes.contains(row.code))
            out.append(row);
    }
    return out;
}
