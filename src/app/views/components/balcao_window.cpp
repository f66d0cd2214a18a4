#include "balcao_window.h"

#include "balcao_webview_config.h"
#include "core/log.h"
#include "helpers/abrir_url.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace {
// The counter program's exit code for "no browser engine I can draw with".
constexpr int kNoEngine = 3;

// A QPointer turns null by itself when the window is deleted on close, so no code has to reset it.
QPointer<BalcaoWindow> &balcaoCurrent()
{
    static QPointer<BalcaoWindow> window;
    return window;
}

std::optional<QString> &balcaoEnginePathOverride()
{
    static std::optional<QString> path;
    return path;
}

bool balcaoLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

void BalcaoWindow::setEnginePath(const QString &path) { balcaoEnginePathOverride() = path; }

QString BalcaoWindow::enginePath()
{
    if (balcaoEnginePathOverride())
        return *balcaoEnginePathOverride();
    const QString built = QStringLiteral(RIDODOR_BALCAO_PROGRAM);
    if (built.isEmpty())
        return {};
    // Next to the program first (an installed copy), then where the build put it.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(built).fileName());
    return QFileInfo::exists(beside) ? beside : built;
}

bool BalcaoWindow::open(const QUrl &url)
{
    // The address comes from the server: only a web page opens here.
    if (!balcaoLoadable(url))
        return false;
    if (BalcaoWindow *window = balcaoCurrent()) {
        window->send(url);
        return true;
    }
    const QString program = enginePath();
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
        return false;
    auto *process = new QProcess();
    process->setProgram(program);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    // A start-up check, not a wait on the page: the program is local and answers at once.
    if (!process->waitForStarted(5000)) {
        qCWarning(lcApp).noquote() << "janela do balcão não abriu:" << process->errorString();
        delete process;
        return false;
    }
    auto *window = new BalcaoWindow(process);
    balcaoCurrent() = window;
    window->send(url);
    return true;
}

BalcaoWindow *BalcaoWindow::current() { return balcaoCurrent(); }

BalcaoWindow::BalcaoWindow(QProcess *process) : QObject(nullptr), m_process(process)
{
    m_process->setParent(this);
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == kNoEngine && m_address.isValid()) {
            qCInfo(lcApp) << "janela do balcão sem navegador embutido: a página abre no navegador";
            iniciarAbrirUrl(m_address);
        }
        emit closed();
        deleteLater();
    });
}

BalcaoWindow::~BalcaoWindow()
{
    if (balcaoCurrent() == this)
        balcaoCurrent() = nullptr;
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        // Its input closing tells the program to end; a program that does not is stopped.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(3000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void BalcaoWindow::close()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->closeWriteChannel();
}

void BalcaoWindow::send(const QUrl &url)
{
    m_address = url;
    m_process->write("open " + url.toEncoded() + '\n');
}
