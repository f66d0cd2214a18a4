/*
 * Carries tickets from attachment to paper. print() clears an unfinished ticket of the same order
 * and attaches the new one, send() submits its copies through the queue, and follow() polls the
 * server for the submitted jobs. All of them report to judge(), which decides whether a ticket is
 * printed, failed or late. An entry can leave m_tickets during any co_await, so code that resumes
 * checks the line through a QPointer and looks the entry up again by its serial.
 */
#include "printer_line.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "cups_print_service.h"
#include "print_journal.h"
#include "print_notice.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>
#include <type_traits>

namespace {
// Runs a blocking call on the service's thread pool and resumes the awaiting coroutine with the
// result. Callers capture by value, so the call touches nothing of the line while it runs.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> offThread(F call)
{
    QFuture<std::invoke_result_t<F>> running = QtConcurrent::run(&CupsPrintService::pool(), std::move(call));
    co_return co_await running;
}

// Held and stopped jobs are left out on purpose of this test: PrintStatus::judge() fails them, but
// they can still be released, so follow() keeps asking about them.
bool terminal(const PrintStatus::Job &job)
{
    return !job.found || job.state == PrintStatus::jobCompleted || job.state == PrintStatus::jobCanceled
        || job.state == PrintStatus::jobAborted;
}
} // namespace

PrinterLine::PrinterLine(SystemPrinter printer, QObject *parent) : QObject(parent), m_printer(std::move(printer)) {}

QString PrinterLine::noticeId(const QString &orderKey) const
{
    // The printer's url is part of the id, so one order printed at two printers has two separate
    // notices.
    return QStringLiteral("impressao-%1-%2").arg(m_printer.url, orderKey);
}

// Null means the entry has left the line, even if some coroutine still owns an EntryPtr to it.
PrinterLine::EntryPtr PrinterLine::find(quint64 serial) const
{
    for (const EntryPtr &e : m_tickets) {
        if (e->serial == serial)
            return e;
    }
    return nullptr;
}

QCoro::Task<> PrinterLine::print(Ticket ticket)
{
    QPointer<PrinterLine> self(this);
    // A reprint by hand of a ticket that has not come out: its jobs go before the new one does.
    for (const EntryPtr &old : QList(m_tickets)) {
        // The loop walks a copy of the list, because both cancelUnfinished() and the removal below
        // change m_tickets.
        if (old->ticket.orderKey != ticket.orderKey)
            continue;
        const Cancel cancelled = co_await cancelUnfinished(old);
        if (!self)
            co_return;
        // The old jobs may still come out, so the old ticket stays and the new one is not
        // attached.
        if (cancelled == Cancel::noAnswer) {
            showFailure(old, PrintStatus::kNoAnswer);
            co_return;
        }
        // Taking over the old hold keeps the journal's entry alive when the old ticket goes.
        if (!ticket.hold)
            ticket.hold = old->ticket.hold;
        PrintNotice::clear(noticeId(old->ticket.orderKey));
        m_tickets.removeAll(old);
    }
    auto entry = std::make_shared<Entry>();
    // Serials are not reused, so a callback from a replaced ticket cannot reach its successor,
    // which has the same order key.
    entry->serial = m_nextSerial++;
    entry->ticket = std::move(ticket);
    // At least one copy, even for a count of 0: judge() would take an empty list as fully printed.
    entry->copies.resize(std::max(1, entry->ticket.copies));
    // The clock starts here, so time spent in the queue counts towards the waiting notice.
    entry->since.start();
    m_tickets.append(entry);
    co_await send(entry);
}

QCoro::Task<> PrinterLine::send(EntryPtr entry)
{
    QPointer<PrinterLine> self(this);
    const QString name = m_printer.name;
    for (int i = 0; i < entry->copies.size(); ++i) {
        // The name is stored before submitting, because cancelUnfinished() needs it when the
        // server gave no job id.
        entry->copies[i].jobName = QStringLiteral("Receipt_%1_%2").arg(AppClock::now().toMSecsSinceEpoch()).arg(i);
        const QString jobName = entry->copies[i].jobName;
        const QByteArray pdf = entry->ticket.pdf;
        CupsPrintService::Submitted submitted;
        const quint64 serial = entry->serial;
        // `submitted` is captured by reference, which holds because this coroutine stays suspended
        // until enqueue() returns. The lambda's captures live in the function object, which
        // enqueue() keeps until the job has ended.
        std::function<QCoro::Task<>()> job = [self, serial, name, pdf, jobName, &submitted]() -> QCoro::Task<> {
            // Replaced by a reprint while it waited in line: sending it now would make two.
            if (!self || !self->find(serial))
                co_return;
            const auto limit = Timing::scaled(kCallLimit);
            submitted = co_await offThread([name, pdf, jobName, limit] { return CupsPrintService::submit(name, pdf, jobName, limit); });
        };
        co_await m_queue.enqueue(std::move(job));
        if (!self)
            co_return;
        // A reprint may have replaced this ticket while its copy waited in line.
        if (!find(entry->serial))
            co_return;
        Copy &copy = entry->copies[i];
        copy.sent = true;
        copy.jobId = submitted.jobId;
        // Id 0 means there is no job to follow, so the copy ends here. With an id and an error
        // text, the copy is followed like any other.
        if (submitted.jobId == 0) {
            qCWarning(lcPrint) << "impressora" << name << "não aceitou" << jobName << submitted.error;
            copy.done = true;
            copy.fault = submitted.reason;
        } else if (!submitted.error.isEmpty()) {
            qCWarning(lcPrint) << "impressora" << name << "recebeu" << jobName << "com erro:" << submitted.error;
        }
        judge(entry);
        // One loop serves all tickets of the line. A QCoro task runs at once up to its first
        // suspension, so m_following is set before this call returns.
        if (!m_following)
            runDetached(follow(), QStringLiteral("acompanhar impressão"));
        if (i + 1 < entry->copies.size()) {
            co_await sleepFor(kCopyGap);
            if (!self)
                co_return;
        }
    }
}

QCoro::Task<> PrinterLine::follow()
{
    QPointer<PrinterLine> self(this);
    m_following = true;
    while (self && !m_tickets.isEmpty()) {
        co_await sleepFor(kPollEvery);
        if (!self)
            co_return;
        // Copies submitted while the poll below is running are not in this list and wait for the
        // next round.
        QList<int> ids;
        for (const EntryPtr &e : std::as_const(m_tickets)) {
            for (const Copy &c : std::as_const(e->copies)) {
                if (c.sent && !c.done && c.jobId)
                    ids << c.jobId;
            }
        }
        if (ids.isEmpty()) {
            // Only tickets that failed for good (kept for the operator) or still in line.
            for (const EntryPtr &e : QList(m_tickets))
                judge(e);
            // Ends the loop when every copy is done; failed tickets stay in the list, and the next
            // send() starts following again. Unsent copies are not done and keep it running, so
            // their waiting notice can still appear.
            if (std::none_of(m_tickets.cbegin(), m_tickets.cend(), [](const EntryPtr &e) {
                    return std::any_of(e->copies.cbegin(), e->copies.cend(), [](const Copy &c) { return !c.done; });
                }))
                break;
            continue;
        }
        const QString name = m_printer.name;
        const auto limit = Timing::scaled(kCallLimit);
        const CupsPrintService::Poll poll =
            co_await offThread([name, ids, limit] { return CupsPrintService::poll(name, ids, limit); });
        if (!self)
            co_return;
        // A copy again, since judge() removes finished tickets.
        for (const EntryPtr &e : QList(m_tickets)) {
            const bool longWait = e->since.elapsed() >= Timing::scaled(kWaitingAfter).count();
            for (Copy &c : e->copies) {
                if (!c.sent || c.done || !c.jobId || !ids.contains(c.jobId))
                    continue;
                // Silence sets a fault but not `done`, so the next round asks again and an answer
                // replaces the fault.
                if (!poll.answered) {
                    c.fault = PrintStatus::kNoAnswer;
                    continue;
                }
                const PrintStatus::Job job = poll.jobs.value(c.jobId);
                const PrintStatus::Verdict verdict = PrintStatus::judge(job, poll.printer, longWait);
                c.printed = verdict.outcome == PrintStatus::Outcome::printed;
                c.fault = verdict.reason;
                // A held job gets the fault "fila parada" yet stays open; once released and
                // completed, a later round marks it printed.
                c.done = c.printed || terminal(job) || !poll.printer.found;
            }
            judge(e);
        }
    }
    // No suspension lies between leaving the loop and this reset, so no ticket can slip in
    // unfollowed.
    if (self)
        m_following = false;
}

// Tests in order of weight: printed, dismissed, failed, late. Does nothing for an entry already
// removed. Callers pass a pointer of their own or one from a copied list, so `entry` survives its
// removal from m_tickets.
void PrinterLine::judge(const EntryPtr &entry)
{
    if (!find(entry->serial))
        return;
    const auto &copies = entry->copies;
    if (std::all_of(copies.cbegin(), copies.cend(), [](const Copy &c) { return c.printed; })) {
        if (entry->failureShown || entry->waitingShown)
            PrintNotice::clear(noticeId(entry->ticket.orderKey));
        m_tickets.removeAll(entry);
        emit ticketPrinted(entry->ticket.orderKey);
        return; // the journal's hold goes with the entry
    }
    // A dismissed ticket raises no more notices but stays until its jobs have ended; if it prints
    // after all, the branch above still reports it.
    if (entry->dismissed) {
        if (std::all_of(copies.cbegin(), copies.cend(), [](const Copy &c) { return c.done; }))
            m_tickets.removeAll(entry);
        return;
    }
    // The first unprinted copy with a fault speaks for the ticket: copy 1 printed and copy 2 "sem
    // papel" gives "sem papel".
    QString fault;
    for (const Copy &c : copies) {
        if (!c.printed && !c.fault.isEmpty()) {
            fault = c.fault;
            break;
        }
    }
    if (!fault.isEmpty()) {
        // Polling comes back here every round, and the flag keeps the notice from being raised
        // again.
        if (!entry->failureShown)
            showFailure(entry, fault);
        return;
    }
    if (!entry->waitingShown && !entry->failureShown && entry->since.elapsed() >= Timing::scaled(kWaitingAfter).count())
        showWaiting(entry);
}

void PrinterLine::showFailure(const EntryPtr &entry, const QString &reason)
{
    entry->failureShown = true;
    Ticket &t = entry->ticket;
    qCWarning(lcPrint) << "pedido" << t.displayId << "não saiu na impressora" << m_printer.name << reason;
    // The journal takes a numeric order id; a key that does not parse as a number skips it.
    bool isId = false;
    const qint64 orderId = t.orderKey.toLongLong(&isId);
    // A ticket printed by hand is kept from its failure on, like an automatic one.
    if (isId && !t.hold)
        t.hold = PrintJournal::instance().hold(orderId, t.displayId);
    if (isId)
        PrintJournal::instance().noteFailure(orderId, m_printer.name, reason);
    emit ticketFailed(t.orderKey, reason);
    QPointer<PrinterLine> self(this);
    // The callbacks capture the serial, not the entry, so an open notice does not keep a replaced
    // ticket and its hold alive.
    const quint64 serial = entry->serial;
    PrintNotice::failed(
        noticeId(t.orderKey), t.displayId, m_printer.name, reason,
        [self, serial] {
            if (!self)
                return;
            if (EntryPtr e = self->find(serial))
                runDetached(self->reprint(e), QStringLiteral("imprimir de novo"));
        },
        [self, serial] {
            // Somebody was told and closed it: the journal lets it go.
            if (!self)
                return;
            if (EntryPtr e = self->find(serial)) {
                // Must be set before judge(), which would otherwise go on to the fault.
                e->dismissed = true;
                e->ticket.hold.reset();
                self->judge(e);
            }
        });
}

void PrinterLine::showWaiting(const EntryPtr &entry)
{
    // Also tells judge() that there is a notice to clear once the ticket has printed. Waiting is
    // no failure: the journal and ticketFailed stay out of it.
    entry->waitingShown = true;
    const Ticket &t = entry->ticket;
    qCInfo(lcPrint) << "pedido" << t.displayId << "ainda esperando na impressora" << m_printer.name;
    QPointer<PrinterLine> self(this);
    const quint64 serial = entry->serial;
    PrintNotice::waiting(noticeId(t.orderKey), t.displayId, m_printer.name, [self, serial] {
        if (!self)
            return;
        if (EntryPtr e = self->find(serial))
            runDetached(self->reprint(e), QStringLiteral("imprimir de novo"));
    });
}

QCoro::Task<PrinterLine::Cancel> PrinterLine::cancelUnfinished(EntryPtr entry)
{
    QPointer<PrinterLine> self(this);
    QList<int> ids;
    QStringList names;
    for (const Copy &c : std::as_const(entry->copies)) {
        if (c.printed)
            continue;
        // Jobs already done need no cancelling. A copy without an id is looked for by name only
        // after a silent server; any other fault means it was refused.
        if (c.jobId && !c.done)
            ids << c.jobId;
        else if (!c.jobId && c.fault == PrintStatus::kNoAnswer)
            names << c.jobName; // made while the server was silent, perhaps
    }
    // Copies still in line are dropped with the entry.
    if (ids.isEmpty() && names.isEmpty())
        co_return Cancel::done;
    const QString name = m_printer.name;
    const auto limit = Timing::scaled(kCallLimit);
    const CupsPrintService::Cancelled cancelled =
        co_await offThread([name, ids, names, limit] { return CupsPrintService::cancel(name, ids, names, limit); });
    if (!self || !cancelled.answered)
        co_return Cancel::noAnswer;
    if (cancelled.anyCompleted) {
        for (Copy &c : entry->copies)
            c.done = c.printed = true;
        // With all copies marked printed, judge() drops the entry, and reprint() stops when it no
        // longer finds it.
        judge(entry);
        co_return Cancel::alreadyOut;
    }
    co_return Cancel::done;
}

QCoro::Task<> PrinterLine::reprint(EntryPtr entry)
{
    QPointer<PrinterLine> self(this);
    const Cancel cancelled = co_await cancelUnfinished(entry);
    // Came out after all (the entry is gone): reprinting now would make two.
    if (!self || !find(entry->serial))
        co_return;
    if (cancelled == Cancel::noAnswer) {
        // The old job may still come out: a second one now would make two.
        showFailure(entry, PrintStatus::kNoAnswer);
        co_return;
    }
    // The copy shares the hold, so the journal's entry survives the removal below.
    Ticket again = entry->ticket;
    // Only what is missing is printed again: of 3 copies with 1 out, 2 are sent.
    again.copies = static_cast<int>(std::count_if(entry->copies.cbegin(), entry->copies.cend(), [](const Copy &c) { return !c.printed; }));
    // Removed first, or print() would find it as an unfinished ticket and cancel it a second time.
    m_tickets.removeAll(entry);
    co_await print(std::move(again));
}
