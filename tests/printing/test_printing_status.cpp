/*
 * Checks, from tables of rows, how a job state, a printer state and the printer's reason strings
 * turn into a verdict for a ticket and into a word for the printers page. QtTest calls each slot
 * once for each row its _data partner adds, so a new case is a new row. The rows are plain structs
 * handed straight to S::judge and S::liveState, and the expected texts are the Portuguese wording
 * compared letter by letter.
 */
#include "test_registry.h"
#include "printing/print_status.h"

#include <QTest>

using S = PrintStatus;
// addColumn, the row stream and QFETCH pass values through the meta-type system, so these structs
// must be declared to it, at global scope and ahead of the test class.
Q_DECLARE_METATYPE(PrintStatus::Printer)
Q_DECLARE_METATYPE(PrintStatus::Job)

namespace {
// The leading true marks a printer or job the server still knows; the "printer removed" and "job
// gone" rows spell out the struct with false instead. Fields are filled by position, so reordering
// them in the struct changes what these helpers build.
S::Printer printer(int state, QStringList reasons, bool accepting = true) { return {true, state, accepting, std::move(reasons)}; }
S::Job job(int state) { return {true, state, {}}; }
} // namespace

// What the print server's states mean for a ticket and for the printers page.
class TestPrintingStatus : public QObject
{
    Q_OBJECT
private slots:
    void jobsEndPrintedOrFailedWithTheReason_data()
    {
        QTest::addColumn<S::Job>("job");
        QTest::addColumn<S::Printer>("printer");
        QTest::addColumn<bool>("longWait");
        QTest::addColumn<QString>("outcome"); // "printed", "pending" or the reason it failed

        // The two states of a job still under way; with them it is the printer's state, its
        // reasons and longWait that decide the verdict.
        const S::Job pending = job(S::jobPending), processing = job(S::jobProcessing);
        QTest::newRow("completed") << job(S::jobCompleted) << printer(S::printerIdle, {"none"}) << false << "printed";
        // A completed job stays printed whatever happens to the printer later: the same
        // media-empty-error fails a job that is still processing.
        QTest::newRow("completed, printer since out of paper")
            << job(S::jobCompleted) << printer(S::printerStopped, {"media-empty-error"}) << false << "printed";
        QTest::newRow("waiting its turn") << pending << printer(S::printerProcessing, {"none"}) << false << "pending";
        // A long wait is no failure by itself; without a reason from the printer the ticket stays
        // pending.
        QTest::newRow("printing") << processing << printer(S::printerProcessing, {}) << true << "pending";
        QTest::newRow("paper out") << processing << printer(S::printerProcessing, {"media-empty-error"}) << false << "sem papel";
        QTest::newRow("paper needed, no suffix") << pending << printer(S::printerProcessing, {"media-needed"}) << false << "sem papel";
        // The suffix decides: media-empty-warning leaves the job pending, while media-empty-error
        // and the bare media-needed fail it.
        QTest::newRow("paper low is only a warning")
            << processing << printer(S::printerProcessing, {"media-low-warning", "media-empty-warning"}) << false << "pending";
        QTest::newRow("paper jam") << processing << printer(S::printerProcessing, {"media-jam-error"}) << false << "papel atolado";
        QTest::newRow("cover open") << processing << printer(S::printerProcessing, {"cover-open-error"}) << false << "tampa aberta";
        QTest::newRow("door open") << processing << printer(S::printerProcessing, {"door-open"}) << false << "tampa aberta";
        // A stopped printer alone gives "fila parada", but a reason that tells the user what to
        // fix wins, even when it is listed after "paused".
        QTest::newRow("cover open beats the stopped queue")
            << pending << printer(S::printerStopped, {"paused", "cover-open-error"}) << false << "tampa aberta";
        QTest::newRow("offline") << processing << printer(S::printerProcessing, {"offline-report"}) << false << "impressora desligada";
        QTest::newRow("connecting is every job's first second")
            << processing << printer(S::printerProcessing, {"connecting-to-device"}) << false << "pending";
        // Same job and printer as the row above; longWait alone turns pending into failed.
        QTest::newRow("connecting for long is a printer switched off")
            << processing << printer(S::printerProcessing, {"connecting-to-device"}) << true << "impressora desligada";
        QTest::newRow("queue disabled") << pending << printer(S::printerStopped, {"paused"}) << false << "fila parada";
        QTest::newRow("stopped by a back end failure") << pending << printer(S::printerStopped, {}) << false << "fila parada";
        // Refusing new jobs doesn't touch those already queued, so the ticket waits, although the
        // printers page shows such a printer as "parada".
        QTest::newRow("not accepting new jobs still prints those it has")
            << pending << printer(S::printerIdle, {}, false) << false << "pending";
        QTest::newRow("job aborted") << job(S::jobAborted) << printer(S::printerIdle, {}) << false << "fila parada";
        // The job has already ended, so connecting-to-device explains the failure at once, with
        // longWait still false.
        QTest::newRow("job aborted, printer off")
            << job(S::jobAborted) << printer(S::printerIdle, {"connecting-to-device"}) << false << "impressora desligada";
        QTest::newRow("job stopped") << job(S::jobStopped) << printer(S::printerStopped, {}) << false << "fila parada";
        QTest::newRow("job held") << job(S::jobHeld) << printer(S::printerIdle, {}) << false << "fila parada";
        QTest::newRow("job cancelled elsewhere") << job(S::jobCanceled) << printer(S::printerIdle, {}) << false << "fila parada";
        // A job the server no longer knows counts as failed, never as printed, since nothing shows
        // that it was completed.
        QTest::newRow("job gone") << S::Job{false, 0, {}} << printer(S::printerIdle, {}) << false << "fila parada";
        QTest::newRow("printer removed") << pending << S::Printer{false, 0, false, {}} << false << "impressora não instalada";
    }
    void jobsEndPrintedOrFailedWithTheReason()
    {
        QFETCH(S::Job, job);
        QFETCH(S::Printer, printer);
        QFETCH(bool, longWait);
        QFETCH(QString, outcome);
        const S::Verdict v = S::judge(job, printer, longWait);
        // Folds the verdict into one text so that a single column can hold all three outcomes; a
        // failed one shows its reason.
        const QString got = v.outcome == S::Outcome::printed   ? QStringLiteral("printed")
                            : v.outcome == S::Outcome::pending ? QStringLiteral("pending")
                                                               : v.reason;
        QCOMPARE(got, outcome);
        // A reason must be present exactly when the job failed. The comparison above would miss a
        // printed or pending verdict that still carries one.
        QCOMPARE(v.outcome == S::Outcome::failed, !v.reason.isEmpty());
    }

    // These words are shorter than a ticket's reasons: "desligada" here, "impressora desligada"
    // there.
    void printersPageWords_data()
    {
        QTest::addColumn<S::Printer>("printer");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("word");
        QTest::newRow("idle") << printer(S::printerIdle, {"none"}) << true << "pronta";
        QTest::newRow("printing") << printer(S::printerProcessing, {}) << true << "imprimindo";
        QTest::newRow("paper out") << printer(S::printerProcessing, {"media-empty-error"}) << true << "sem papel";
        QTest::newRow("disabled") << printer(S::printerStopped, {"paused"}) << true << "parada";
        QTest::newRow("refusing jobs") << printer(S::printerIdle, {}, false) << true << "parada";
        QTest::newRow("offline") << printer(S::printerIdle, {"offline-report"}) << true << "desligada";
        QTest::newRow("cover open") << printer(S::printerIdle, {"cover-open-error"}) << true << "tampa aberta";
        QTest::newRow("removed") << S::Printer{false, 0, false, {}} << true << "não instalada";
        // The printer looks idle, but without an answer from the server that state can't be relied
        // on, so answered = false outranks it.
        QTest::newRow("server silent") << printer(S::printerIdle, {}) << false << "não responde";
    }
    void printersPageWords()
    {
        QFETCH(S::Printer, printer);
        QFETCH(bool, answered);
        QFETCH(QString, word);
        QCOMPARE(S::liveState(printer, answered), word);
    }
};

// The class has Q_OBJECT inside a source file, so the .moc include that follows must stay, or its
// meta-object code is not built in.
RIDODOR_TEST_MAIN(TestPrintingStatus)
#include "test_printing_status.moc"
