#pragma once

#include "models/system_printer.h"
#include "print_queue.h"
#include "print_status.h"

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

// One printer's jobs: handed to the print server one after the other, copies of a ticket
// 300 ms apart, then followed through the server until each is printed or has failed. Every
// server call runs off the interface thread with its own time-out, so a printer that hangs holds
// its own line only.
class PrinterLine : public QObject
{
    Q_OBJECT
public:
    // The longest one call to the print server may take.
    static constexpr std::chrono::milliseconds kCallLimit{10000};
    // A job still not out after this shows the waiting notice.
    static constexpr std::chrono::milliseconds kWaitingAfter{20000};
    static constexpr std::chrono::milliseconds kPollEvery{500};
    static constexpr std::chrono::milliseconds kCopyGap{300};

    // Released when the last ticket holding it has printed or was dismissed (the print journal's
    // entry of the order).
    using Hold = std::shared_ptr<void>;

    struct Ticket {
        QString orderKey; // the order's id, or its display number without one
        QString displayId;
        QByteArray pdf;
        int copies = 1;
        Hold hold;
    };

    explicit PrinterLine(SystemPrinter printer, QObject *parent = nullptr);

    const SystemPrinter &printer() const { return m_printer; }
    // Attaches the ticket and returns once the server holds its copies, or could not take them.
    // An unfinished ticket of the same order here is cancelled first, so it comes out once.
    QCoro::Task<> print(Ticket ticket);
    // Copies not yet handed to the server.
    int pending() const { return m_queue.pending(); }
    // Tickets not printed yet, failed ones kept for the operator included.
    int unfinished() const { return static_cast<int>(m_tickets.size()); }

    // The notice id of a ticket of `orderKey` at this printer.
    QString noticeId(const QString &orderKey) const;

signals:
    // A ticket came out whole, or failed (once per fault).
    void ticketPrinted(QString orderKey);
    void ticketFailed(QString orderKey, QString reason);

private:
    struct Copy {
        QString jobName;
        int jobId = 0;
        bool sent = false;
        bool done = false; // nothing more will happen to it
        bool printed = false;
        QString fault;
    };
    struct Entry {
        quint64 serial = 0;
        Ticket ticket;
        QList<Copy> copies;
        QElapsedTimer since;
        bool failureShown = false;
        bool waitingShown = false;
        bool dismissed = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    QCoro::Task<> send(EntryPtr entry);
    QCoro::Task<> follow();
    enum class Cancel { done, noAnswer, alreadyOut };
    QCoro::Task<Cancel> cancelUnfinished(EntryPtr entry);
    QCoro::Task<> reprint(EntryPtr entry);
    void judge(const EntryPtr &entry);
    void finish(const EntryPtr &entry);
    void showFailure(const EntryPtr &entry, const QString &reason);
    void showWaiting(const EntryPtr &entry);
    EntryPtr find(quint64 serial) const;

    SystemPrinter m_printer;
    PrintQueue m_queue;
    QList<EntryPtr> m_tickets;
    quint64 m_nextSerial = 1;
    bool m_following = false;
};
