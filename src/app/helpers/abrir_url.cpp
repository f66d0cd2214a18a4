#include "abrir_url.h"

#include "app_toasts.h"
#include "core/log.h"
#include "core/run_detached.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {
// xdg-open returns as soon as the browser took the address; one that runs the browser in the
// foreground is still there after this long, and the address did open.
constexpr auto kOpenerAnswer = 3s;
constexpr auto kOpenerPoll = 25ms;

bool enderecoPermitido(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The system's opener as a child of ours, watched until it says how it went. Its exit status is
// the only sign that something took the address: starting it proves nothing.
QCoro::Task<bool> abrirComSistema(QUrl url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        qCInfo(lcApp) << "abrir endereço: xdg-open não encontrado";
        co_return false;
    }
    auto outcome = std::make_shared<std::optional<bool>>();
    auto *child = new QProcess(QCoreApplication::instance());
    child->setProgram(opener);
    child->setArguments({url.toString(QUrl::FullyEncoded)});
    child->setStandardInputFile(QProcess::nullDevice());
    child->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(child, &QProcess::finished, child, [child, outcome](int code, QProcess::ExitStatus status) {
        *outcome = status == QProcess::NormalExit && code == 0;
        if (!**outcome)
            qCInfo(lcApp) << "abrir endereço: xdg-open terminou com" << code;
        child->deleteLater();
    });
    QObject::connect(child, &QProcess::errorOccurred, child, [child, outcome](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        *outcome = false;
        child->deleteLater();
    });
    const QPointer<QProcess> guard(child);
    child->start();
    QElapsedTimer waited;
    waited.start();
    while (!*outcome && waited.elapsed() < std::chrono::milliseconds(kOpenerAnswer).count())
        co_await QCoro::sleepFor(kOpenerPoll);
    if (*outcome)
        co_return **outcome;
    // Still running: it is showing the page itself. It is left to end on its own, also after we
    // quit (a QProcess that is destroyed kills its child).
    if (auto *running = guard.data())
        running->setParent(nullptr);
    co_return true;
}
} // namespace

QCoro::Task<bool> tentarAbrirUrl(QUrl url)
{
    if (!enderecoPermitido(url))
        co_return false;
    co_return co_await abrirComSistema(url);
}

QCoro::Task<bool> abrirUrl(QUrl url)
{
    // An address we refuse is no address to hand the operator either: copied, a paste into the
    // browser would run it all the same.
    if (!enderecoPermitido(url)) {
        AppToasts::error(QStringLiteral("Endereço recusado"), QStringLiteral("Este endereço não é seguro e não foi aberto."));
        co_return false;
    }
    if (co_await abrirComSistema(url))
        co_return true;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(url.toString());
    AppToasts::error(QStringLiteral("Não foi possível abrir o navegador"),
                     QStringLiteral("O link foi copiado. Cole no seu navegador."));
    co_return false;
}

void iniciarAbrirUrl(QUrl url)
{
    runDetached([](QUrl address) -> QCoro::Task<> { co_await abrirUrl(std::move(address)); }(std::move(url)),
                QStringLiteral("abrir endereço"));
}
