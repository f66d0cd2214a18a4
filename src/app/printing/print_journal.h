#pragma once

#include "models/order.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <string>

// Receipts asked for and not yet handed to the print server, kept in a private file: an order
// confirmed just before a crash is printed at the next start instead of never. An order whose
// job reached the server right before the crash may then print twice; that beats a kitchen that
// never saw it.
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
    };
    void save();

    // Tells this process's entries from those a crashed one left.
    const std::string m_run = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    QList<Entry> m_entries;
    quint64 m_nextKey = 1;
};
