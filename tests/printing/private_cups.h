#pragma once

#include "printing/cups_print_service.h"
#include "printing/impressoras.h"
#include "repositories/global_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The private cupsd that scripts/test starts (scripts/private-cupsd). Each test makes its own
// capture queues on it so parallel tests never read each other's jobs.
namespace PrivateCups {

inline QString run(const QString &tool, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(tool, args);
    const bool done = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Empty when the server answers; otherwise why not.
inline QString problem()
{
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    if (server.isEmpty())
        return QStringLiteral("CUPS_SERVER is not set: run the tests through scripts/test, or start "
                              "scripts/private-cupsd and export what it prints");
    if (server.startsWith(QLatin1Char('/')) || !server.startsWith(QLatin1String("127.0.0.1")))
        return QStringLiteral("CUPS_SERVER must point at the private loopback cupsd, not ") + server;
    bool ok = false;
    const QString out = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &ok);
    if (!ok || !out.contains(QLatin1String("is running")))
        return QStringLiteral("the private cupsd at %1 does not answer: %2").arg(server, out.trimmed());
    return {};
}

// A capture queue writing into `folder` (created, open to the back end's user). A `faulty` one
// misbehaves on the markers of setFault().
inline bool makeQueue(const QString &name, const QString &folder, bool faulty = false)
{
    QDir().mkpath(folder);
    // The back end runs as the print server's own user: it must reach the folder too.
    const QString parent = QFileInfo(folder).absolutePath();
    QFile::setPermissions(parent, QFile::permissions(parent) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    bool ok = false;
    run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                    (faulty ? QStringLiteral("capture-fault:") : QStringLiteral("capture:")) + folder},
        &ok);
    return ok;
}

// Makes `queue` the one configured printer, one copy, with automatic printing on, as the printers
// page would. False when the print server does not list the queue.
inline bool useOnlyPrinter(const QString &queue)
{
    auto printer = std::make_shared<Impressora>();
    for (const SystemPrinter &p : CupsPrintService::listPrinters())
        if (p.name == queue)
            printer->printer = p;
    if (printer->printer.name.isEmpty())
        return false;
    printer->copies = 1;
    printers().setValue({printer});
    Setting s = settings().value();
    s.autoPrinter = true;
    settings().setValue(s);
    return true;
}

inline void removeQueue(const QString &name) { run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }
inline bool stopQueue(const QString &name)
{
    bool ok = false;
    run(QStringLiteral("cupsdisable"), {name}, &ok);
    return ok;
}

inline bool startQueue(const QString &name)
{
    bool ok = false;
    run(QStringLiteral("cupsenable"), {name}, &ok);
    return ok;
}

// The markers of a faulty queue's back end: "fail" exits 1, "hang" holds the job while set.
inline void setFault(const QString &folder, const QString &marker, bool on)
{
    const QString path = QDir(folder).filePath(QLatin1Char('.') + marker);
    if (on) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(path);
    }
}

// A faulty queue's printer reports `keyword` (media-empty-error, ...) and holds its job until cleared.
inline void setReason(const QString &folder, const QString &keyword)
{
    const QString path = QDir(folder).filePath(QStringLiteral(".reason"));
    if (keyword.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(keyword.toUtf8());
}

// Freezes (SIGSTOP) or resumes (SIGCONT) the private cupsd itself.
inline bool signalServer(const char *signal)
{
    QFile pid(qEnvironmentVariable("RIDODOR_CUPSD_DIR") + QStringLiteral("/cupsd.pid"));
    if (!pid.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    run(QStringLiteral("kill"), {QStringLiteral("-") + QLatin1String(signal), QString::fromLatin1(pid.readAll().trimmed())}, &ok);
    return ok;
}

struct CapturedJob {
    int id = 0;
    QString title;
    QString path;
};

// The jobs the queue wrote, oldest first.
inline QList<CapturedJob> jobsIn(const QString &folder)
{
    QList<CapturedJob> jobs;
    static const QRegularExpression name(QStringLiteral(R"(^(\d+)-(.*)\.pdf$)"));
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        const auto m = name.match(file);
        if (m.hasMatch())
            jobs.append({m.captured(1).toInt(), m.captured(2), QDir(folder).filePath(file)});
    }
    std::sort(jobs.begin(), jobs.end(), [](const CapturedJob &a, const CapturedJob &b) { return a.id < b.id; });
    return jobs;
}

} // namespace PrivateCups
