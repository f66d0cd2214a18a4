/*
 * Answers calls on two method channels and pushes a newly arrived token the other way. The latest
 * token is kept in one member, so it can be both asked for and announced.
 */
#include "host_bridge.h"

#include "core/errors.h"
#include "core/method_channel.h"
#include "core/run_detached.h"
#include "launch_at_startup.h"

#include <QCoreApplication>
#include <QUrlQuery>
#include <QVariantMap>

QString HostBridge::tokenFromAddress(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid())
        return {};
    // Decode only once: a token may hold "||" and characters that look like escapes.
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // With "?auth_token=a&auth_token=b" the result is "a"; the name must match in case.
        if (name == QLatin1String("auth_token"))
            return value;
    }
    return {};
}

void HostBridge::install()
{
    auto *ridodor = MethodChannel::endpoint(QStringLiteral("ridodor"), MethodChannel::Side::Host);
    // The handler captures this, so the bridge must outlive any call that can reach it.
    ridodor->setMethodCallHandler([this](const QString &method, const QVariant &) -> QVariant {
        if (method == QLatin1String("getInitialToken"))
            return m_initialToken;
        throw NotImplementedError(method);
    });

    auto *launch = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::Host);
    launch->setMethodCallHandler([](const QString &method, const QVariant &argument) -> QVariant {
        if (method == QLatin1String("launchAtStartupIsEnabled"))
            return LaunchAtStartup::isEnabled();
        if (method == QLatin1String("launchAtStartupWasTurnedOff"))
            return LaunchAtStartup::wasTurnedOff();
        if (method == QLatin1String("launchAtStartupSetEnabled")) {
            // An argument that is not a map, or a value that is not a bool, changes nothing, and
            // the caller still gets an empty result.
            if (argument.typeId() == QMetaType::QVariantMap) {
                const QVariant value = argument.toMap().value(QStringLiteral("setEnabledValue"));
                if (value.typeId() == QMetaType::Bool)
                    LaunchAtStartup::setEnabled(value.toBool(), QCoreApplication::applicationFilePath());
            }
            return {};
        }
        throw NotImplementedError(method);
    });
}

void HostBridge::deliverToken(const QString &token)
{
    // Stored before the call, so a getInitialToken arriving meanwhile gets the new token.
    m_initialToken = token;
    auto *ridodor = MethodChannel::endpoint(QStringLiteral("ridodor"), MethodChannel::Side::Host);
    // Channel and token are parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda.
    runDetached([](MethodChannel *channel, QString value) -> QCoro::Task<> {
        co_await channel->invokeMethod(QStringLiteral("onTokenReceived"), value);
    }(ridodor, token), QStringLiteral("entregar token"));
}
