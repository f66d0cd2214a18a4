/*
 * Fetches the orders report page by page and the analytic report in one call, holds both in a
 * single shared controller, and exports the loaded orders to PDF. Fetched pages go through append,
 * which keeps the list, the totals and the seen keys in step; the export works on a copy of that
 * list in a worker thread. Each long operation has a busy flag that turns a second call away, and
 * after a wait it checks that the controller still exists before touching members. reset retires
 * the instance, and the next instance() call starts a new one.
 */
#include "report_controller.h"

#include "controllers_manager.h"
#include "core/errors.h"
#include "core/log.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "printing/report_pdf.h"
#include "services/report_service.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>
#include <atomic>
#include <climits>

namespace {
// Holds the program's own reference to the controller: instance() fills it and reset() empties it.
// Callers hold shared pointers too, so emptying it does not by itself destroy the object.
std::shared_ptr<ReportController> &reportControllerSlot()
{
    static std::shared_ptr<ReportController> slot;
    return slot;
}

const QString kReportLoadingText = QStringLiteral("Gerando Relatório, por favor aguarde...");
const QString kAnalyticLoadingText = QStringLiteral("Gerando Relatório Analítico, por favor aguarde...");
const QString kExportFailedText = QStringLiteral("Falha ao exportar PDF: ");

// The system's save dialog, awaited through its finished signal; none when cancelled.
QCoro::Task<std::optional<QString>> reportAskSavePath(QPointer<QWidget> context)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr,
                                                   QStringLiteral("Salvar relatório em PDF"), folder,
                                                   QStringLiteral("PDF (*.pdf)"));
    dialog->setObjectName(QStringLiteral("reportSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(QStringLiteral("relatorio-pedidos.pdf"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Not WA_DeleteOnClose: the answer reaches us queued, and a dialog already deleted by then
    // would drop it and leave the export hanging.
    const auto result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog belongs to the window it was opened over and can be deleted with it during the
    // wait, hence the guarded pointer. That case counts as a cancel.
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

// Whole file or nothing: QSaveFile only replaces the target once every byte is on disk.
std::optional<QString> reportWriteFile(const QString &path, const QByteArray &bytes)
{
    // Gives none on success and the reason as text on failure, so a value here means the write
    // went wrong.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The reason is copied before the cancel, so that it still describes the failed write.
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
} // namespace

ReportController::ReportController() : m_hiddenColumns(ReportColumn::defaultHidden()) {}
ReportController::~ReportController() = default;

std::shared_ptr<ReportController> ReportController::instance()
{
    auto &slot = reportControllerSlot();
    if (!slot) {
        slot = std::make_shared<ReportController>();
        // Registered together with each new instance, so that a controller made after a sign-out
        // is dropped at the next one too.
        ControllersManager::registerCallback(&ReportController::reset);
    }
    return slot;
}

void ReportController::reset()
{
    auto &slot = reportControllerSlot();
    // The flag is set before the reference goes: a page or a running fetch may keep the object
    // alive, and then only m_retired tells the fetch that its answer is no longer wanted.
    if (slot)
        slot->m_retired = true;
    slot.reset();
}

std::shared_ptr<ReportService> ReportController::service()
{
    // Made on first use. The fetches keep their own copy of the pointer, so the service outlives a
    // controller destroyed while a request is under way.
    if (!m_service)
        m_service = std::make_shared<ReportService>();
    return m_service;
}

QList<ReportColumn> ReportController::shownColumns() const
{
    return ReportColumn::visible(m_hiddenColumns);
}

bool ReportController::setColumnVisible(const QString &title, bool visible)
{
    // The set holds the hidden titles, so showing a column means removing it. A call that changes
    // nothing gives true without a signal; false is kept for the refusal to hide the last visible
    // column.
    if (visible) {
        if (!m_hiddenColumns.remove(title))
            return true;
    } else {
        if (m_hiddenColumns.contains(title))
            return true;
        if (shownColumns().size() <= 1)
            return false;
        m_hiddenColumns.insert(title);
    }
    emit changed();
    return true;
}

void ReportController::clearReport()
{
    // The seen keys must go together with the orders, or a fresh fetch would drop every order it
    // had already met. No signal is sent from here; doGetOrdersReport and setPreviewOrders emit it
    // once their own state is set.
    m_orders.clear();
    m_seen.clear();
    m_totals = {};
    m_hasMore = true;
    m_incomplete = false;
    m_unreadable = 0;
    m_pagesFetched = 0;
}

int ReportController::append(const Report &page)
{
    int added = 0;
    for (const OrderReport &order : page.data) {
        // An order whose key is already there is skipped before it reaches the totals, so a page
        // delivered twice does not count its orders twice.
        const QString key = order.dedupKey();
        if (m_seen.contains(key))
            continue;
        m_seen.insert(key);
        m_orders.append(order);
        m_totals.add(order);
        ++added;
    }
    m_unreadable += page.unreadable;
    return added;
}

QCoro::Task<> ReportController::doGetOrdersReport(ReportFilters filters, int page)
{
    if (m_loading)
        co_return;
    QPointer<ReportController> self(this);
    auto client = service();
    const quint64 run = ++m_run;
    m_loading = true;
    LoadingOverlay::show(kReportLoadingText);
    // A start from a later page keeps the list and adds to it; the page count also goes on, so the
    // cap covers the continued report as a whole.
    if (page == 0)
        clearReport();
    m_incomplete = false;
    m_lastFilters = filters;
    emit changed();

    bool failed = false;
    bool stopped = false;
    int lastCurrent = INT_MIN;
    std::optional<QString> lastNext;
    int stalls = 0;
    try {
        for (int p = page;; ++p) {
            const Report report = co_await client->getOrdersReport(filters, p);
            // Members may be touched after the wait only when the controller exists, is not
            // retired and this is still the latest run.
            if (!self || m_retired || run != m_run)
                break;
            append(report);
            ++m_pagesFetched;
            if (!report.hasMore) {
                m_hasMore = false;
                break;
            }
            // A page that does not move on (same page number, same next address) is tolerated
            // once, for backends that count pages from 1; twice in a row means it never will.
            const bool advanced = report.currentPage > lastCurrent && report.nextPageUrl != lastNext;
            // With a backend that gives its page 1 for both request 0 and request 1, the repeat
            // makes stalls 1 and page 2 brings it back to 0. If the same page comes a third time
            // in a row, stalls reaches 2 and the loop ends.
            stalls = advanced ? 0 : stalls + 1;
            lastCurrent = report.currentPage;
            lastNext = report.nextPageUrl;
            if (stalls >= 2 || m_pagesFetched >= m_maxPages) {
                qCWarning(lcHttp).noquote() << "relatório interrompido: a paginação não avança" << m_pagesFetched;
                stopped = true;
                break;
            }
        }
    } catch (const std::exception &e) {
        failed = true;
        if (self && !m_retired)
            AppToasts::showError(e);
    }
    // Hidden before the early return below, so the overlay also goes away when the controller was
    // dropped during the fetch.
    LoadingOverlay::hide();
    if (!self || m_retired || run != m_run)
        co_return;
    // No more pages are offered after a failure or a stop, so hasMore being false does not mean
    // the report is whole; m_incomplete tells that.
    if (failed || stopped)
        m_hasMore = false;
    m_incomplete = failed || stopped || m_unreadable > 0;
    m_loading = false;
    emit changed();
}

QString ReportController::ensurePdfSuffix(const QString &path)
{
    // The test ignores case: "pedidos" becomes "pedidos.pdf", while "Pedidos.PDF" stays as it is.
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}

QCoro::Task<> ReportController::exportOrdersPdf(ReportFilters filters, QWidget *context)
{
    if (m_orders.isEmpty()) {
        AppToasts::error(QStringLiteral("Nenhum pedido para exportar."));
        co_return;
    }
    if (m_exporting)
        co_return;
    QPointer<ReportController> self(this);
    QPointer<QWidget> where(context);
    m_exporting = true;
    m_exportProgress = 0;
    emit changed();

    // Ends the export on the exits below that still have a controller: it frees the busy flag and
    // puts the progress back to -1. An exit that skipped it would block later exports.
    const auto finish = [self] {
        if (!self)
            return;
        self->m_exporting = false;
        self->m_exportProgress = -1;
        emit self->changed();
    };

    if (const QString fontError = ReportPdf::loadFonts(); !fontError.isEmpty()) {
        AppToasts::error(kExportFailedText + fontError);
        finish();
        co_return;
    }
    // The worker gets its own copy of the orders, columns and filters, so the report on screen may
    // change while the PDF is built.
    ReportPdf::Input input{m_orders, shownColumns(), filters, m_incomplete, ReportPdf::logo()};
    // Shared by the timer and the worker, so the number lives until the last of them lets go.
    auto progress = std::make_shared<std::atomic<int>>(0);
    // The worker only writes a number; the interface reads it on its own clock.
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, this, [this, progress] {
        const int value = progress->load();
        if (value != m_exportProgress) {
            m_exportProgress = value;
            emit exportProgressChanged(value);
        }
    });
    ticker.start();
    QFuture<ReportPdf::Result> building = QtConcurrent::run([input = std::move(input), progress] {
        return ReportPdf::build(input, [progress](int done, int total) {
            // Whole percent, rounded down: 3 of 8 gives 37. A total of 0 counts as finished, which
            // also avoids dividing by zero.
            progress->store(total > 0 ? done * 100 / total : 100);
        });
    });
    const ReportPdf::Result result = co_await building;
    ticker.stop();
    if (!self)
        co_return;
    if (!result.error.isEmpty()) {
        AppToasts::error(kExportFailedText + result.error);
        finish();
        co_return;
    }
    // Set by hand because the timer may have stopped before it read the worker's last number.
    m_exportProgress = 100;
    emit exportProgressChanged(100);

    const std::optional<QString> chosen = co_await reportAskSavePath(where);
    if (!self)
        co_return;
    if (!chosen) {
        AppToasts::error(QStringLiteral("Exportação cancelada."));
        finish();
        co_return;
    }
    const QString path = ensurePdfSuffix(*chosen);
    if (const auto why = reportWriteFile(path, result.pdf)) {
        AppToasts::error(kExportFailedText + QStringLiteral("não foi possível gravar %1 (%2)").arg(path, *why));
        finish();
        co_return;
    }
    AppToasts::success(QStringLiteral("PDF exportado"), QStringLiteral("Arquivo salvo em ") + path);
    finish();
}

QCoro::Task<> ReportController::doGetAnalyticReport(QDate endDate, QDate startDate)
{
    // Both parameters are dates and the end comes first, so swapped arguments would still compile.
    if (m_loadingAnalytic)
        co_return;
    QPointer<ReportController> self(this);
    auto client = service();
    m_loadingAnalytic = true;
    LoadingOverlay::show(kAnalyticLoadingText);
    emit changed();
    std::optional<AnalyticReport> fresh;
    try {
        fresh = co_await client->getAnalyticReport(endDate, startDate);
    } catch (const std::exception &e) {
        if (self && !m_retired)
            AppToasts::showError(e);
    }
    LoadingOverlay::hide();
    if (!self || m_retired)
        co_return;
    // A failure keeps the report that was on screen.
    if (fresh) {
        m_analytic = std::move(fresh);
        // Raised only when a report was stored, so a failed fetch does not look like new data.
        ++m_analyticVersion;
    }
    m_loadingAnalytic = false;
    emit changed();
}

void ReportController::setPreviewOrders(QList<OrderReport> orders, bool incomplete, bool loading)
{
    clearReport();
    // The orders take the same way in as a fetched page, so duplicates are dropped and the totals
    // are worked out here too.
    Report page;
    page.data = std::move(orders);
    append(page);
    m_hasMore = false;
    m_incomplete = incomplete;
    m_loading = loading;
    emit changed();
}

void ReportController::setPreviewAnalytic(std::optional<AnalyticReport> report, bool loading)
{
    m_analytic = std::move(report);
    ++m_analyticVersion;
    m_loadingAnalytic = loading;
    emit changed();
}
