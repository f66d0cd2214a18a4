#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The reason codes iFood takes when a store accepts a dispute or asks for more time, with the
// labels the operator reads, in the order they are offered.
struct IfoodDisputeReason {
    QString code;
    QString label;

    static const QList<IfoodDisputeReason> &table();
    // Empty for a code outside the table.
    static QString labelOf(const QString &code);
    // The rows of the table whose code is in `codes`, in table order; codes outside it are left out.
    static QList<IfoodDisputeReason> offered(const QStringList &codes);
};
