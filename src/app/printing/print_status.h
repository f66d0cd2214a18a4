#pragma once

#include <QString>
#include <QStringList>

// What the print server says about a printer and a job, and what that means for a ticket. Pure:
// the server calls live in CupsPrintService.
class PrintStatus
{
public:
    // IPP printer-state and job-state values.
    enum PrinterState { printerIdle = 3, printerProcessing = 4, printerStopped = 5 };
    enum JobState { jobPending = 3, jobHeld = 4, jobProcessing = 5, jobStopped = 6, jobCanceled = 7, jobAborted = 8,
                    jobCompleted = 9 };

    struct Printer {
        bool found = true;
        int state = printerIdle;
        bool accepting = true;
        QStringList reasons; // printer-state-reasons, as the server spells them
    };
    struct Job {
        bool found = true;
        int state = jobPending;
        QStringList reasons;
    };

    enum class Outcome { pending, printed, failed };
    struct Verdict {
        Outcome outcome = Outcome::pending;
        QString reason; // when failed
        bool operator==(const Verdict &) const = default;
    };

    static const QString kNoPaper;
    static const QString kPaperJam;
    static const QString kOff;
    static const QString kCoverOpen;
    static const QString kQueueStopped;
    static const QString kNoAnswer;
    static const QString kNotInstalled;

    // Why the printer cannot print now; empty when nothing stops it. `longWait`: the job has been
    // waiting past the waiting notice, so a state a printer passes through on every job
    // (connecting to the device) now counts as switched off.
    static QString fault(const Printer &printer, bool longWait);
    static Verdict judge(const Job &job, const Printer &printer, bool longWait);
    // The word the printers page shows: "pronta", "imprimindo", "sem papel", "parada", ...
    static QString liveState(const Printer &printer, bool answered);
};
