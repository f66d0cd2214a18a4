#pragma once

#include "models/system_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The system's printers through CUPS (the server of CUPS_SERVER, or the system's). Every call
// blocks on the print server: run them off the interface thread.
class CupsPrintService
{
public:
    struct Result {
        bool printed = false;
        QString error; // why not, for the log
    };

    static QList<SystemPrinter> listPrinters();
    // Sends the PDF as it is to the destination named `printerName`, under `jobName`. Not printed
    // when the destination is missing, refuses jobs or is stopped: a ticket must not wait unseen in
    // a queue nobody watches.
    static Result printPdf(const QString &printerName, const QByteArray &pdf, const QString &jobName);
};
