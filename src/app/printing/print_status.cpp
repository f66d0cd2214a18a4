/*
 * Turns what the print server reports about a printer and a job into a verdict on the ticket or a
 * word for the operator. fault() reduces the raw reasons to bare keywords and takes the first
 * match in an ordered rule table; judge() and liveState() both build on its answer. Nothing is
 * remembered between calls, so how long a job has waited must come in as an argument.
 */
#include "print_status.h"

#include <array>
#include <optional>

const QString PrintStatus::kNoPaper = QStringLiteral("sem papel");
const QString PrintStatus::kPaperJam = QStringLiteral("papel atolado");
const QString PrintStatus::kOff = QStringLiteral("impressora desligada");
const QString PrintStatus::kCoverOpen = QStringLiteral("tampa aberta");
const QString PrintStatus::kQueueStopped = QStringLiteral("fila parada");
const QString PrintStatus::kNoAnswer = QStringLiteral("não responde");
const QString PrintStatus::kNotInstalled = QStringLiteral("impressora não instalada");

namespace {
struct Rule {
    const char *keyword;
    const QString *reason;
    bool onlyOnLongWait;
};

// Strongest first: a stopped queue whose printer is out of paper is "sem papel", what the
// operator can fix.
const std::array<Rule, 10> &rules()
{
    static const std::array<Rule, 10> table{{
        {"cover-open", &PrintStatus::kCoverOpen, false},
        {"door-open", &PrintStatus::kCoverOpen, false},
        {"interlock-open", &PrintStatus::kCoverOpen, false},
        {"media-empty", &PrintStatus::kNoPaper, false},
        {"media-needed", &PrintStatus::kNoPaper, false},
        {"media-jam", &PrintStatus::kPaperJam, false},
        {"offline", &PrintStatus::kOff, false},
        {"shutdown", &PrintStatus::kOff, false},
        {"timed-out", &PrintStatus::kOff, true},
        {"connecting-to-device", &PrintStatus::kOff, true},
    }};
    return table;
}

// "media-empty-error" -> "media-empty"; warnings ("media-low-warning", "media-empty-warning")
// are the printer saying it still prints, and give nothing.
std::optional<QString> keyword(const QString &reason)
{
    if (reason.endsWith(QLatin1String("-warning")))
        return std::nullopt;
    // A report still describes a present state: "offline-report" gives "offline".
    for (const char *suffix : {"-error", "-report"}) {
        if (reason.endsWith(QLatin1String(suffix)))
            return reason.chopped(static_cast<int>(qstrlen(suffix)));
    }
    // A reason without a suffix is matched as it stands; one the table lacks simply hits no rule.
    return reason;
}
} // namespace

QString PrintStatus::fault(const Printer &printer, bool longWait)
{
    if (!printer.found)
        return kNotInstalled;
    QStringList keywords;
    for (const QString &reason : printer.reasons) {
        if (const auto k = keyword(reason.trimmed().toLower()))
            keywords << *k;
    }
    // The table's order decides, not the server's: "offline-error" listed before "media-jam-error"
    // still gives "papel atolado".
    for (const Rule &rule : rules()) {
        if (rule.onlyOnLongWait && !longWait)
            continue;
        if (keywords.contains(QLatin1String(rule.keyword)))
            return *rule.reason;
    }
    // Tested after the table, so a stopped queue is named only when no rule gave a more specific
    // cause.
    if (printer.state == printerStopped || keywords.contains(QLatin1String("paused")))
        return kQueueStopped;
    return {};
}

PrintStatus::Verdict PrintStatus::judge(const Job &job, const Printer &printer, bool longWait)
{
    // Comes before any look at the printer: a job that completed stays printed even if the paper
    // ran out right after it.
    if (job.found && job.state == jobCompleted)
        return {Outcome::printed, {}};
    if (!printer.found)
        return {Outcome::failed, kNotInstalled};
    // States in which the job will not come out by itself. Held and stopped jobs count as failed
    // here although they may be released later.
    const bool over = !job.found || job.state == jobCanceled || job.state == jobAborted || job.state == jobStopped
                      || job.state == jobHeld;
    // A job that is over has nothing left to wait for, so "timed-out" may be named at once.
    const QString why = fault(printer, longWait || over);
    if (over)
        return {Outcome::failed, why.isEmpty() ? kQueueStopped : why};
    if (!why.isEmpty())
        return {Outcome::failed, why};
    return {Outcome::pending, {}};
}

QString PrintStatus::liveState(const Printer &printer, bool answered)
{
    if (!answered)
        return kNoAnswer;
    if (!printer.found)
        return QStringLiteral("não instalada");
    const QString why = fault(printer, true);
    // A printer that refuses jobs reads "parada" only without another fault; with an empty tray it
    // still reads "sem papel".
    if (why == kQueueStopped || (why.isEmpty() && !printer.accepting))
        return QStringLiteral("parada");
    if (why == kOff)
        return QStringLiteral("desligada");
    if (!why.isEmpty())
        return why;
    return printer.state == printerProcessing ? QStringLiteral("imprimindo") : QStringLiteral("pronta");
}
