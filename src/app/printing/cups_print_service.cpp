/*
 * Lists printers, sends PDFs, follows jobs and cancels them by talking IPP to the CUPS server.
 * Every public call that reaches the server builds its own Connection, whose timeout callback
 * records that the server went quiet. Requests go through Connection::ask, which after one failure
 * refuses the rest at once, so a call over many jobs does not wait anew for each. Callers own the
 * answers they get and free them with ippDelete. No answer and a refusal are kept apart
 * throughout: the first ends the call early, the second is reported as a result.
 */
#include "cups_print_service.h"

#include <cups/cups.h>

#include <QThreadPool>

#include <cstring>
#include <optional>

namespace {
std::optional<QString> cupsOption(const cups_dest_t &dest, const char *name)
{
    const char *value = cupsGetOption(name, dest.num_options, dest.options);
    // An option that is present but empty counts as absent, so the callers' fallbacks apply to
    // both.
    if (!value || !*value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// IPP printer-state 5 is "stopped".
bool destAvailable(const cups_dest_t &dest)
{
    // A destination that reports neither option counts as available: the first test defaults to
    // "true", and an empty optional differs from "5".
    return cupsOption(dest, "printer-is-accepting-jobs").value_or(QStringLiteral("true")) == QLatin1String("true")
        && cupsOption(dest, "printer-state") != QLatin1String("5");
}

SystemPrinter toSystemPrinter(const cups_dest_t &dest)
{
    SystemPrinter p;
    p.name = QString::fromUtf8(dest.name);
    // The fallback address uses `p.name`, so the name has to be set first.
    p.url = cupsOption(dest, "printer-uri-supported").value_or(QStringLiteral("ipp://localhost/printers/") + p.name);
    p.model = cupsOption(dest, "printer-make-and-model");
    p.location = cupsOption(dest, "printer-location");
    p.comment = cupsOption(dest, "printer-info");
    p.isDefault = dest.is_default != 0;
    p.isAvailable = destAvailable(dest);
    return p;
}

// libcups keeps the last error per thread and later calls replace it, so read this right after the
// call that failed, on the same thread.
QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

// One connection to the print server whose every wait gives up after the limit.
class Connection
{
public:
    explicit Connection(std::chrono::milliseconds limit)
    {
        // At least 1 ms, so a zero or negative limit still gives a real timeout.
        const int ms = static_cast<int>(std::max<qint64>(1, limit.count()));
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
        // A silent server costs the limit plus libcups's own last second of waiting.
        if (m_http)
            httpSetTimeout(m_http, ms / 1000.0, &Connection::giveUp, this);
        else
            m_timedOut = true;
    }
    ~Connection()
    {
        if (m_http)
            httpClose(m_http);
    }
    // The timeout callback holds `this` and the destructor closes the handle, so a copy would
    // close it twice.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    http_t *http() const { return m_http; }
    // The server went quiet (or was never reached): nothing it said can be trusted.
    bool timedOut() const { return m_timedOut; }

    // Sends `request` (freed) and returns the answer, or null when none came.
    ipp_t *ask(ipp_t *request)
    {
        // The request is freed on this path as well, since cupsDoRequest frees it on the other:
        // callers must not touch it after ask.
        if (!m_http || m_timedOut) {
            ippDelete(request);
            return nullptr;
        }
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t *answer = cupsDoRequest(m_http, request, "/");
        // Any missing answer marks the connection as timed out, whatever the cause, which makes
        // later calls to ask return null without waiting.
        if (!answer)
            m_timedOut = true;
        return answer;
    }

private:
    static int giveUp(http_t *, void *self)
    {
        static_cast<Connection *>(self)->m_timedOut = true;
        // Zero tells libcups to stop waiting; any other value would start another wait.
        return 0;
    }

    http_t *m_http = nullptr;
    bool m_timedOut = false;
};

QByteArray printerUri(const QString &name)
{
    char uri[HTTP_MAX_URI];
    // Builds the URI with escaping, so a queue named "Cozinha 1" ends in /printers/Cozinha%201.
    // The "localhost" here only names the printer; the connection itself goes to cupsServer().
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.toUtf8().constData());
    return QByteArray(uri);
}

ipp_t *printerRequest(ipp_op_t op, const QByteArray &uri)
{
    // ippNewRequest puts in the charset and language, and IPP wants the target URI right after
    // them. Callers add their own attributes afterwards.
    ipp_t *request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    return request;
}

QStringList keywords(ipp_t *answer, const char *name)
{
    QStringList out;
    ipp_attribute_t *attr = ippFindAttribute(answer, name, IPP_TAG_KEYWORD);
    // An attribute the answer lacks gives an empty list.
    for (int i = 0, n = attr ? ippGetCount(attr) : 0; i < n; ++i)
        out << QString::fromUtf8(ippGetString(attr, i, nullptr));
    return out;
}

// Three outcomes: nullopt when the server gave no answer, `found` false when it answered with an
// error status, and otherwise the job's state and reasons.
std::optional<PrintStatus::Job> jobState(Connection &server, const QByteArray &uri, int jobId)
{
    ipp_t *request = printerRequest(IPP_OP_GET_JOB_ATTRIBUTES, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    static const char *const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t *answer = server.ask(request);
    if (!answer)
        return std::nullopt;
    PrintStatus::Job job;
    // Status codes up to this one are IPP's successes; those above it are refusals or errors.
    if (ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
        job.found = false;
    } else {
        job.state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
        job.reasons = keywords(answer, "job-state-reasons");
    }
    ippDelete(answer);
    return job;
}
} // namespace

QThreadPool &CupsPrintService::pool()
{
    // A line per printer uses one thread at a time for sending and one for following.
    static auto *threads = [] {
        // Never deleted: a QThreadPool's destructor waits for its running tasks, so destroying it
        // at exit could hang on a blocked print call.
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *threads;
}

QList<SystemPrinter> CupsPrintService::listPrinters(std::chrono::milliseconds limit)
{
    Connection server(limit);
    if (!server.http())
        return {};
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(server.http(), &dests);
    QList<SystemPrinter> out;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue; // instances share the queue of their printer
        out.append(toSystemPrinter(dests[i]));
    }
    // The list belongs to libcups until here; toSystemPrinter has already copied its text into
    // QStrings.
    cupsFreeDests(count, dests);
    return out;
}

CupsPrintService::Submitted CupsPrintService::submit(const QString &printerName, const QByteArray &pdf,
                                                     const QString &jobName, std::chrono::milliseconds limit)
{
    const QByteArray name = printerName.toUtf8();
    const QByteArray title = jobName.toUtf8();
    Connection server(limit);
    if (!server.http())
        return {0, PrintStatus::kNoAnswer, QStringLiteral("sem conexão com o servidor de impressão")};
    Submitted result;
    // Create-Job and then the document: a request lost to a frozen server leaves at most an
    // empty job, which never prints.
    // Create-Job by hand: cupsCreateJob looks the destination up again through calls of its own,
    // which wait on a frozen server far past our limit.
    int job = 0;
    ipp_t *request = printerRequest(IPP_OP_CREATE_JOB, printerUri(printerName));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    if (ipp_t *created = server.ask(request)) {
        if (ippGetStatusCode(created) <= IPP_STATUS_OK_CONFLICTING)
            job = ippGetInteger(ippFindAttribute(created, "job-id", IPP_TAG_INTEGER), 0);
        ippDelete(created);
    }
    if (job == 0) {
        // Taken before the next request, which would replace the error of the failed Create-Job.
        result.error = lastCupsError();
        if (server.timedOut()) {
            result.reason = PrintStatus::kNoAnswer;
            return result;
        }
        // Why, from the printer itself: the refusal's own words vary with the version.
        ipp_t *answer = server.ask(printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri(printerName)));
        if (!answer)
            result.reason = PrintStatus::kNoAnswer;
        else if (ippGetStatusCode(answer) == IPP_STATUS_ERROR_NOT_FOUND)
            result.reason = PrintStatus::kNotInstalled;
        else
            result.reason = PrintStatus::kQueueStopped;
        // `answer` may be null here, which ippDelete accepts.
        ippDelete(answer);
        return result;
    }
    // From here on the job exists: whatever happens to the document, it is followed by its id.
    result.jobId = job;
    // The final 1 marks this as the job's last document, so the server need not wait for more.
    // Data is written only if the start was accepted.
    if (cupsStartDocument(server.http(), name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(server.http(), pdf.constData(), static_cast<size_t>(pdf.size())) != HTTP_STATUS_CONTINUE) {
        result.error = lastCupsError();
        // After a timeout, finishing would wait on the same silent server again. The error is
        // stored first because this call can replace it.
        if (!server.timedOut())
            cupsFinishDocument(server.http(), name.constData());
    } else if (cupsFinishDocument(server.http(), name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        result.error = lastCupsError();
    }
    return result;
}

CupsPrintService::Poll CupsPrintService::poll(const QString &printerName, const QList<int> &jobIds,
                                              std::chrono::milliseconds limit)
{
    Poll out;
    Connection server(limit);
    const QByteArray uri = printerUri(printerName);
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
    static const char *const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *answer = server.ask(request);
    if (!answer)
        return out;
    if (ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
        // A refusal about the printer does not end the poll; its jobs are still asked about.
        out.printer.found = false;
    } else {
        out.printer.state = ippGetInteger(ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM), 0);
        out.printer.reasons = keywords(answer, "printer-state-reasons");
        out.printer.accepting = ippGetBoolean(ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0);
    }
    ippDelete(answer);
    for (const int id : jobIds) {
        const auto job = jobState(server, uri, id);
        // Leaves with `answered` false, though the printer and earlier jobs are already filled in.
        // Read the result as complete only when `answered` is true.
        if (!job)
            return out;
        out.jobs.insert(id, *job);
    }
    out.answered = true;
    return out;
}

CupsPrintService::Cancelled CupsPrintService::cancel(const QString &printerName, const QList<int> &jobIds,
                                                     const QStringList &jobNames, std::chrono::milliseconds limit)
{
    Cancelled out;
    Connection server(limit);
    const QByteArray uri = printerUri(printerName);
    // Collects first and cancels afterwards: the ids passed in, then those found by name.
    QList<int> ids = jobIds;
    if (!jobNames.isEmpty()) {
        ipp_t *request = printerRequest(IPP_OP_GET_JOBS, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        static const char *const wanted[] = {"job-id", "job-name"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        ipp_t *answer = server.ask(request);
        if (!answer)
            return out;
        // One group of attributes per job, in no promised order inside it.
        int id = 0;
        QString name;
        // Closes one job's group: keeps its id if the name matches and it is not listed yet, then
        // clears both so nothing carries over into the next job. With job-id 7 and a wanted name,
        // 7 is added once even if `jobIds` already held it.
        auto endOfJob = [&] {
            if (id != 0 && jobNames.contains(name) && !ids.contains(id))
                ids << id;
            id = 0;
            name.clear();
        };
        for (ipp_attribute_t *attr = ippFirstAttribute(answer); attr; attr = ippNextAttribute(answer)) {
            const char *key = ippGetName(attr);
            // An attribute without a name separates groups, and one outside the job group cannot
            // belong to a job; both end the current one.
            if (ippGetGroupTag(attr) != IPP_TAG_JOB || !key)
                endOfJob();
            else if (!strcmp(key, "job-id"))
                id = ippGetInteger(attr, 0);
            else if (!strcmp(key, "job-name"))
                name = QString::fromUtf8(ippGetString(attr, 0, nullptr));
        }
        // The last job has no separator after it, so it is closed by hand.
        endOfJob();
        ippDelete(answer);
    }
    for (const int id : std::as_const(ids)) {
        ipp_t *request = printerRequest(IPP_OP_CANCEL_JOB, uri);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
        ipp_t *answer = server.ask(request);
        // Jobs handled before this point may already be cancelled, although `answered` stays
        // false.
        if (!answer)
            return out;
        // Read before the answer is freed, since the code lives inside it.
        const ipp_status_t status = ippGetStatusCode(answer);
        ippDelete(answer);
        // Not possible: it has finished one way or the other; printed is what matters here.
        if (status == IPP_STATUS_ERROR_NOT_POSSIBLE) {
            const auto job = jobState(server, uri, id);
            if (!job)
                return out;
            // Cancelled or aborted jobs also refuse to be cancelled, so the state is checked
            // before reporting a printed one.
            if (job->found && job->state == PrintStatus::jobCompleted)
                out.anyCompleted = true;
        }
    }
    out.answered = true;
    return out;
}
