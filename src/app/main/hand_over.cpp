#include "hand_over.h"

#include "controllers/session_clear.h"
#include "controllers/training_session.h"
#include "core/errors.h"
#include "core/method_channel.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_toasts.h"
#include "helpers/navigator.h"
#include "repositories/global_state.h"
#include "repositories/user_repository.h"
#include "views/page_routes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {
MethodChannel *channel() { return MethodChannel::endpoint(QStringLiteral("ridodor"), MethodChannel::Side::App); }
} // namespace

namespace HandOver {

QCoro::Task<> checkInitialToken()
{
    try {
        const QVariant answer = co_await channel()->invokeMethod(QStringLiteral("getInitialToken"));
        const QString token = answer.toString();
        if (token.isEmpty())
            co_return;
        // A sign-in kept from an earlier run is replaced only as a running program replaces one:
        // after the operator agrees. That question needs the pages, which the start-up puts in
        // the window right after this returns.
        const auto stored = co_await UserRepository::getUserData();
        if (stored) {
            QTimer::singleShot(0, qApp, [token] {
                runDetached(onTokenReceived(token), QStringLiteral("token inicial"));
            });
            co_return;
        }
        co_await clearSession();
        setDeviceToken(token);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Erro ao buscar token inicial: " << e.what();
    }
}

QCoro::Task<> onTokenReceived(QString token)
{
    // Training holds no real sign-in, and a link must not sneak one in.
    if (TrainingSession::instance().isActive()) {
        if (!token.isEmpty())
            AppToasts::error(QStringLiteral("Saia do treino para entrar com outra conta"));
        co_return;
    }
    if (currentUser().value()) {
        if (token.isEmpty())
            co_return;
        const auto confirmed = co_await AppDialogs::showConfirmDialog(
            Navigator::instance(), QStringLiteral("Trocar de conta"),
            QStringLiteral("Um link pediu para entrar em outra conta neste computador. "
                           "Quem está conectado agora será desconectado."),
            QStringLiteral("Entrar com outra conta?"));
        if (confirmed != true)
            co_return;
    }
    // The token sign-in of the next page starts only once the old session is gone for good.
    try {
        co_await clearSession();
    } catch (const std::exception &e) {
        AppToasts::showError(e);
        co_return;
    }
    setDeviceToken(token);
    PageRoutes::replaceAllWith(PageRoutes::login());
}

void registerChannelHandler()
{
    channel()->setMethodCallHandler([](const QString &method, const QVariant &argument) -> QVariant {
        if (method == QLatin1String("onTokenReceived")) {
            // The handler must answer at once, while onTokenReceived() may wait on a dialog, so it
            // runs detached and the reply is empty.
            runDetached(onTokenReceived(argument.toString()), QStringLiteral("token recebido"));
            return {};
        }
        throw NotImplementedError(method);
    });
}

} // namespace HandOver
