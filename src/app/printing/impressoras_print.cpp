// Print dispatch: receipts go through the one print line, copy after copy.
#include "impressoras.h"

#include "core/log.h"
#include "core/timing.h"
#include "cups_print_service.h"
#include "print_journal.h"
#include "helpers/app_toasts.h"
#include "repositories/global_state.h"

#include <QCoroSignal>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>

namespace {
// Print server calls block; they get their own threads so a hung server never holds up the
// receipts being built on the shared pool.
QThreadPool &printServerPool()
{
    static auto *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}
} // namespace

QCoro::Task<> Impressoras::printOrder(Order order)
{
    if (!settings().value().autoPrinter) {
        qCInfo(lcPrint) << "impressão automática desligada; pedido não impresso:" << order.id.value_or(0);
        co_return;
    }
    const QList<ImpressoraPtr> configured = value();
    if (configured.isEmpty()) {
        qCInfo(lcPrint) << "nenhuma impressora configurada; pedido não impresso:" << order.id.value_or(0);
        co_return;
    }
    // Written before the first wait: a crash from here on reprints it at the next start.
    const quint64 entry = PrintJournal::instance().add(order);
    for (const ImpressoraPtr &printer : configured)
        co_await printOrderWithPrinter(order, printer, printer->copies > 1);
    PrintJournal::instance().done(entry);
}

QCoro::Task<> Impressoras::printOrderWithPrinter(Order order, ImpressoraPtr printer, bool useCopies)
{
    try {
        const Impressora chosen = *printer;
        QCoro::Task<QByteArray> building = order.generatePdf(chosen);
        const QByteArray pdf = co_await std::move(building);
        const int copies = useCopies ? std::max(1, printer->copies) : 1;
        for (int i = 0; i < copies; ++i) {
            const QString jobName = QStringLiteral("Receipt_%1_%2").arg(AppClock::now().toMSecsSinceEpoch()).arg(i);
            const SystemPrinter target = printer->printer;
            std::function<QCoro::Task<>()> job = [this, target, pdf, jobName]() -> QCoro::Task<> {
                const std::optional<bool> printed = co_await _enviar(target, pdf, jobName);
                // No answer in time is a ticket that may not have printed: tell the operator too.
                if (!printed.value_or(false))
                    _avisarFalha(target);
            };
            QCoro::Task<> queued = m_queue.enqueue(std::move(job));
            co_await std::move(queued);
            if (i + 1 < copies)
                co_await sleepFor(kCopyGap);
        }
    } catch (const std::exception &e) {
        qCWarning(lcPrint) << "recibo não gerado para" << printer->printer.name << e.what();
        _avisarFalha(printer->printer);
    }
}

QCoro::Task<std::optional<bool>> Impressoras::_enviar(SystemPrinter printer, QByteArray pdf, QString jobName)
{
    QFutureWatcher<CupsPrintService::Result> watcher;
    QTimer limit;
    limit.setSingleShot(true);
    // Whichever comes first wakes the wait below.
    QObject::connect(&limit, &QTimer::timeout, &watcher, &QFutureWatcherBase::finished);
    const QString name = printer.name;
    QFuture<CupsPrintService::Result> sending = QtConcurrent::run(&printServerPool(), [name, pdf, jobName] {
        return CupsPrintService::printPdf(name, pdf, jobName);
    });
    watcher.setFuture(sending);
    limit.start(Timing::scaled(kAnswerLimit));
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (!watcher.isFinished()) {
        qCWarning(lcPrint) << "impressora" << name << "não respondeu a" << jobName;
        co_return std::nullopt;
    }
    const CupsPrintService::Result result = watcher.result();
    if (!result.printed)
        qCWarning(lcPrint) << "impressora" << name << "recusou" << jobName << result.error;
    co_return result.printed;
}

void Impressoras::_avisarFalha(const SystemPrinter &printer)
{
    AppToasts::error(QStringLiteral("Não foi possível imprimir"),
                     QStringLiteral("O pedido não saiu na impressora %1. Confira se ela está ligada e instalada no sistema.")
                         .arg(printer.name),
                     QStringLiteral("impressao-") + printer.url);
}
