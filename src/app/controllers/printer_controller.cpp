/*
 * Runs the printer list operations and emits changed() whenever the loading flag is written. A
 * load is awaited and keeps the flag up until it ends; the edits start detached and lower the flag
 * within the same call. The system listing runs on a worker thread and touches no member.
 */
#include "printer_controller.h"

#include "core/run_detached.h"
#include "printing/cups_print_service.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

void PrinterController::setLoading(bool loading)
{
    m_loading = loading;
    emit changed();
}

QCoro::Task<> PrinterController::doGetPrinters()
{
    QPointer<PrinterController> self(this);
    setLoading(true);
    try {
        co_await printers().load();
    } catch (...) {
        // The controller may be gone after the await, hence the guard; the rethrow still hands the
        // error to the caller.
        if (self)
            setLoading(false);
        throw;
    }
    if (self)
        setLoading(false);
}

void PrinterController::doCreatePrinter(ImpressoraPtr printer)
{
    setLoading(true);
    runDetached(printers().add(std::move(printer)), QStringLiteral("adicionar impressora"));
    // This second changed() fires while the storage write may still be running.
    setLoading(false);
}

void PrinterController::doUpdatePrinter(ImpressoraPtr old, ImpressoraPtr replacement)
{
    setLoading(true);
    runDetached(printers().update(std::move(old), std::move(replacement)), QStringLiteral("editar impressora"));
    setLoading(false);
}

void PrinterController::doDeletePrinter(ImpressoraPtr printer)
{
    setLoading(true);
    runDetached(printers().remove(std::move(printer)), QStringLiteral("remover impressora"));
    setLoading(false);
}

QCoro::Task<QList<SystemPrinter>> PrinterController::doListSystemPrinters()
{
    QFuture<QList<SystemPrinter>> listing = QtConcurrent::run([] { return CupsPrintService::listPrinters(); });
    co_return co_await listing;
}
