#pragma once

#include "models/system_printer.h"
#include "printing/impressoras.h"

#include <QCoroTask>
#include <QObject>

// The printers page's operations on the global printers. One instance for the program
// (ControllersManager::shared), dropped at sign-out.
class PrinterController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    // Reads the stored printers again; throws when the stored text is unreadable.
    QCoro::Task<> doGetPrinters();
    // The list changes at once; the write to storage is not awaited.
    void doCreatePrinter(ImpressoraPtr printer);
    void doUpdatePrinter(ImpressoraPtr old, ImpressoraPtr replacement);
    void doDeletePrinter(ImpressoraPtr printer);

    // The system's printers, asked off the interface thread.
    static QCoro::Task<QList<SystemPrinter>> doListSystemPrinters();

signals:
    void changed();

private:
    bool m_loading = false;
};
