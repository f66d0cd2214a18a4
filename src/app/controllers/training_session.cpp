#include "training_session.h"

#include "controllers_manager.h"
#include "core/app_paths.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/timing.h"
#include "core/training_mode.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "printing/impressoras.h"
#include "realtime/realtime_client.h"
#include "repositories/file_storage_backend.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/theme_repository.h"
#include "session_clear.h"
#include "user_controller.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
const QString kTrainingUnavailable = QStringLiteral("Não foi possível começar o treino");

// The simulator gets what it runs on and what it reads, nothing more: the app's own environment
// may hold marketplace secrets and addresses that a pretend store has no business with.
QProcessEnvironment trainingChildEnvironment()
{
    static const QStringList kept = {QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("LANG"),
                                     QStringLiteral("LANGUAGE"), QStringLiteral("RIDODOR_TIME_SCALE"),
                                     QStringLiteral("RIDODOR_STOREFRONT_DOMAIN"),
                                     // a sanitizer build reads these at its start
                                     QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS"),
                                     QStringLiteral("LSAN_OPTIONS"), QStringLiteral("ASAN_SYMBOLIZER_PATH")};
    static const QStringList keptPrefixes = {QStringLiteral("LC_"), QStringLiteral("XDG_"), QStringLiteral("QT_")};
    const QProcessEnvironment parent = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment child;
    for (const QString &name : parent.keys()) {
        const bool wanted = kept.contains(name)
            || std::any_of(keptPrefixes.begin(), keptPrefixes.end(), [&name](const QString &prefix) { return name.startsWith(prefix); });
        if (wanted)
            child.insert(name, parent.value(name));
    }
    return child;
}

// Waits until `reached` holds for the child or `limit` passes; false on the limit or when the
// child object is gone. A short poll instead of QCoro's QProcess waits: those queue their
// wake-up, and one that lands after its time-out resumed the caller calls into a freed awaiter.
template<typename Reached>
QCoro::Task<bool> childReaches(QPointer<QProcess> process, std::chrono::milliseconds limit, Reached reached)
{
    const QDeadlineTimer deadline(limit);
    while (process && !reached(*process)) {
        if (deadline.hasExpired())
            co_return false;
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(20ms);
        co_await tick;
    }
    co_return !process.isNull();
}

QCoro::Task<bool> childEnded(QPointer<QProcess> process, std::chrono::milliseconds limit)
{
    co_return co_await childReaches(process, limit, [](const QProcess &p) { return p.state() == QProcess::NotRunning; });
}

// The token exists only between us and our child: 32 random bytes, never stored.
QString trainingToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}
} // namespace

TrainingSession::TrainingSession(QObject *parent) : QObject(parent)
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TrainingSession::stopAtExit);
}

TrainingSession &TrainingSession::instance()
{
    static auto *session = new TrainingSession(qApp);
    return *session;
}

QString TrainingSession::folder()
{
    // Beside the real files, never among them: removed whole when training ends.
    return AppPaths::dataFolder() + QStringLiteral("/training");
}

void TrainingSession::removeLeftovers()
{
    QDir leftover(folder());
    if (leftover.exists() && !leftover.removeRecursively())
        qCWarning(lcApp) << "treino: pasta antiga não removida:" << leftover.path();
}

QString TrainingSession::simulatorProgram()
{
    // Installed: beside the program. In a build tree: the program and the test binaries sit two
    // folders below the build root, like the simulator's own folder.
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + QStringLiteral("/ridodor-devserver"),
                                     here + QStringLiteral("/../../tools/devserver/ridodor-devserver")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}

qint64 TrainingSession::simulatorPid() const
{
    return m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
}

QCoro::Task<quint16> TrainingSession::startSimulator(QString token)
{
    const QString program = simulatorProgram();
    if (program.isEmpty())
        throw CustomException(kTrainingUnavailable, QStringLiteral("O simulador de pedidos não foi encontrado nesta instalação."));

    auto *process = new QProcess(this);
    m_process = process;
    const QString base = folder();
    QProcessEnvironment environment = trainingChildEnvironment();
    environment.insert(QStringLiteral("RIDODOR_TRAINING_TOKEN"), token);
    environment.insert(QStringLiteral("RIDODOR_TRAINING_PARENT"), QString::number(QCoreApplication::applicationPid()));
    environment.insert(QStringLiteral("TMPDIR"), base);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(base);
    process->setStandardErrorFile(base + QStringLiteral("/simulador.log"));
    process->setProgram(program);
    process->setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--training"),
                           QStringLiteral("--time-scale"), QString::number(Timing::scale())});
    process->start(QIODevice::ReadOnly);
    const bool started = co_await childReaches(process, 10s, [](const QProcess &p) { return p.state() != QProcess::Starting; })
                         && process->state() == QProcess::Running;
    if (!started || !m_process)
        throw CustomException(kTrainingUnavailable, QStringLiteral("O simulador de pedidos não abriu."));

    // Its first line names the port.
    static const QRegularExpression listening(QStringLiteral(R"(^listening on http://127\.0\.0\.1:(\d+)\s*$)"));
    QByteArray output;
    QDeadlineTimer deadline(30s);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || process->state() != QProcess::Running)
            throw CustomException(kTrainingUnavailable, QStringLiteral("O simulador de pedidos não respondeu."));
        co_await childReaches(process, std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1)),
                              [](const QProcess &p) { return p.bytesAvailable() > 0 || p.state() != QProcess::Running; });
        if (!m_process)
            throw CustomException(kTrainingUnavailable, QStringLiteral("O simulador de pedidos parou."));
        output += process->readAllStandardOutput();
    }
    const auto match = listening.match(QString::fromUtf8(output.left(output.indexOf('\n'))));
    const quint16 port = match.hasMatch() ? match.captured(1).toUShort() : 0;
    if (!port)
        throw CustomException(kTrainingUnavailable, QStringLiteral("O simulador de pedidos não disse onde escuta."));
    // The rest of what it prints is of no use here; a full pipe would stall it.
    connect(process, &QProcess::readyReadStandardOutput, process, [process] { process->readAllStandardOutput(); });
    connect(process, &QProcess::finished, this, [this, process] {
        if (m_active && m_process == process)
            AppToasts::error(QStringLiteral("O treino parou"),
                             QStringLiteral("O simulador de pedidos terminou. Saia do treino e comece de novo."));
    });
    co_return port;
}

QCoro::Task<> TrainingSession::stopSimulator()
{
    QPointer<QProcess> process = m_process;
    m_process.clear();
    if (!process)
        co_return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!co_await childEnded(process, 3s) && process) {
            process->kill();
            co_await childEnded(process, 3s);
        }
    }
    if (process)
        process->deleteLater();
}

void TrainingSession::stopAtExit()
{
    // Closing the app ends training; the next start is a normal one.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    if (m_active || QFileInfo::exists(folder())) {
        putBack();
        removeLeftovers();
    }
}

void TrainingSession::putBack()
{
    LocalStorage::instance().endDiversion();
    AppPaths::setDataFolderForThisRun({});
    BuildSettings::clearRunOverrides();
    RealtimeClient::instance().initialize(BuildSettings::realtimeUrl(), BuildSettings::realtimeKey());
    TrainingMode::setActive(false);
    if (m_active) {
        m_active = false;
        emit activeChanged(false);
    }
}

QCoro::Task<bool> TrainingSession::enter()
{
    if (m_active || m_busy)
        co_return false;
    m_busy = true;
    LoadingOverlay::show(QStringLiteral("Preparando a loja de treino..."));
    const QString token = trainingToken();
    bool ready = false;
    try {
        removeLeftovers();
        const QString base = folder();
        AppPaths::makePrivateFolder(base);
        AppPaths::makePrivateFolder(base + QStringLiteral("/dados"));
        const quint16 port = co_await startSimulator(token);
        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
        BuildSettings::setRunOverride("RIDODOR_BACKEND_URL", origin + QStringLiteral("/api/"));
        BuildSettings::setRunOverride("RIDODOR_REALTIME_URL", QStringLiteral("ws://127.0.0.1:%1/realtime/v1").arg(port));
        BuildSettings::setRunOverride("RIDODOR_IFOOD_URL", origin + QStringLiteral("/ifood/"));
        BuildSettings::setRunOverride("RIDODOR_DELIVERYMUCH_URL", origin + QStringLiteral("/deliverymuch/"));
        BuildSettings::setRunOverride("RIDODOR_ENTREGAS_URL", origin + QStringLiteral("/entregas/"));
        BuildSettings::setRunOverride("RIDODOR_ENTREGAS_SITE_URL", origin + QStringLiteral("/entregas/site"));
        BuildSettings::setRunOverride("RIDODOR_ANOTAAI_HELP_URL", origin + QStringLiteral("/ajuda/anotaai"));
        AppPaths::setDataFolderForThisRun(base + QStringLiteral("/dados"));
        LocalStorage::instance().divertTo(std::make_shared<FileStorageBackend>(FileStorageBackend::defaultPath()));
        RealtimeClient::instance().initialize(BuildSettings::realtimeUrl(), BuildSettings::realtimeKey());
        TrainingMode::setActive(true);
        m_active = true;
        emit activeChanged(true);
        qCInfo(lcApp) << "treino: simulador na porta" << port;
        ready = true;
    } catch (const std::exception &error) {
        LoadingOverlay::hide();
        AppToasts::showError(error);
    }
    if (!ready) {
        co_await stopSimulator();
        putBack();
        removeLeftovers();
        m_busy = false;
        co_return false;
    }
    LoadingOverlay::hide();
    // Named: g++ 12 mishandles temporaries that live across a co_await.
    const auto users = ControllersManager::shared<UserController>();
    const bool signedIn = co_await users->doLoginWithToken(token);
    m_busy = false;
    if (!signedIn)
        co_await leave();
    co_return signedIn;
}

QCoro::Task<> TrainingSession::leave()
{
    if (!m_active || m_busy)
        co_return;
    m_busy = true;
    LoadingOverlay::show(QStringLiteral("Saindo do treino..."));
    try {
        // Only the pretend sign-in is stored meanwhile: this clears the training folder's copy.
        co_await clearSession();
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "treino: saída da conta de exemplo:" << error.what();
        ControllersManager::resetAll();
    }
    // Pop-ups of the pretend store (an order, a dispute) go with it; the intake has stopped, so
    // no next one opens. Bounded: a dialog that will not close must not hang the way out.
    for (int open = 0; open < 64 && AppDialogs::closeTopmost(nullptr); ++open) {
    }
    co_await stopSimulator();
    putBack();
    removeLeftovers();
    // Printers, device settings or theme changed while training stay in the pretend store; the
    // real ones load again from the real storage.
    settings().setValue(Setting{});
    printers().setValue({});
    try {
        co_await printers().load();
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "impressoras:" << error.what();
    }
    co_await ThemeRepository::load();
    LoadingOverlay::hide();
    m_busy = false;
}
