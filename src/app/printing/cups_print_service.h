#pragma once

#include "models/system_printer.h"
#include "print_status.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>

class QThreadPool;

// The system's printers through CUPS (the server of CUPS_SERVER, or the system's). Every call
// blocks on the print server: run them off the interface thread. Each call opens its own
// connection and gives up after `limit`, so a frozen server costs a thread for that long, never more.
class CupsPrintService
{
public:
    struct Submitted {
        int jobId = 0; // 0 when no job was made
        QString reason; // when no job was made: one of PrintStatus's reasons
        QString error; // the server's own words, for the log
    };
    struct Cancelled {
        bool answered = false;
        bool anyCompleted = false; // one of the jobs had already printed
    };
    struct Poll {
        bool answered = false;
        PrintStatus::Printer printer;
        QMap<int, PrintStatus::Job> jobs;
    };

    // The threads these calls run on, apart from the shared pool the receipts are built on.
    static QThreadPool &pool();

    // Empty when the server does not answer within `limit`.
    static QList<SystemPrinter> listPrinters(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Hands the PDF as it is to the destination named `printerName`, under `jobName`. A queue
    // that is stopped still takes it: the job waits there and is followed like any other.
    static Submitted submit(const QString &printerName, const QByteArray &pdf, const QString &jobName,
                            std::chrono::milliseconds limit);
    // The printer's state and that of each of `jobIds`.
    static Poll poll(const QString &printerName, const QList<int> &jobIds, std::chrono::milliseconds limit);
    // Cancels `jobIds` and every unfinished job of the printer named one of `jobNames` (a job made
    // while the server did not answer has no id of ours).
    static Cancelled cancel(const QString &printerName, const QList<int> &jobIds, const QStringList &jobNames,
                       std::chrono::milliseconds limit);
};
