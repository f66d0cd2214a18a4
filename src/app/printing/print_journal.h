#pragma once

#include "models/order.h"

#include <QList>
#include <QString>
#include <QMap>
#include <QUuid>
#include <memory>
#include <string>

// Receipts asked for and not yet out of the printer, kept in a private file: an order confirmed
// just before a crash is printed at the next start instead of never. A ticket that failed stays
// until it is printed or the operator closes its notice: a ticket came out, or somebody was told.
// An order whose job was printing right at the crash may then print twice; that beats a kitchen
// that never saw it.
//
// Rewritten whole at each change (it holds a handful at most) the safe way, like the event journal.
class PrintJournal
{
public:
    static PrintJournal &instance();
    static QString path();

    // Kept until done(); returns the entry's key. Orders are kept by id (with the display
    // number for a person reading the file): the backend has the whole order.
    quint64 add(const Order &order);
    void done(quint64 key);
    // add() whose done() comes when the last copy of the handle goes.
    std::shared_ptr<void> hold(const Order &order);
    std::shared_ptr<void> hold(qint64 orderId, const QString &displayId);
    // Writes down, for whoever reads the file, why the order's ticket did not come out at a printer.
    void noteFailure(qint64 orderId, const QString &printer, const QString &reason);
    // Ids of the orders a previous run of this user left unprinted; the file is emptied. Entries
    // of another user, or a file that does not read, are dropped (and reported).
    QList<qint64> takeLeftOver(qint64 userId);
    int pendingCount() const { return static_cast<int>(m_entries.size()); }

    // Keeps `order` listed while it lives (when `keep`). Held around the save of a confirmation,
    // which prints only once the backend answers: a crash after the backend took it and before
    // the answer still prints it at the next start.
    class Hold
    {
    public:
        Hold(const Order &order, bool keep) : m_key(keep ? instance().add(order) : 0) {}
        ~Hold()
        {
            if (m_key)
                instance().done(m_key);
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        quint64 m_key;
    };

private:
    struct Entry {
        quint64 key;
        qint64 userId;
        qint64 orderId;
        QString displayId;
        QMap<QString, QString> failures; // printer name -> reason
    };
    quint64 add(qint64 orderId, const QString &displayId);
    void save();

    // Tells this process's entries from those a crashed one left.
    const std::string m_run = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    QList<Entry> m_entries;
    quint64 m_nextKey = 1;
};
