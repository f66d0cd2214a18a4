/*
 * Asks the session bus's Secret Service a chain of questions and turns the replies into one
 * Outcome: is the service there, is there a default collection, is it locked, and, when asking is
 * allowed, can a prompt create or unlock it. Calls to the service go through secretCall, so a
 * failed call and a late one look the same to run(). The steps must keep their order, as later
 * calls need the object path an earlier reply gave. Both branches that ask the person end in
 * runSecretPrompt, whose PromptEnd is mapped by outcomeOf.
 */
#include "secret_service_probe.h"

#include "core/log.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <memory>
#include <optional>

namespace {
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");
const QString kSecretServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kSecretPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// D-Bus has no null object path, so the Secret Service answers "/" for an alias that is not set
// and for a prompt that is not needed.
const QString kSecretNoObject = QStringLiteral("/");

// The reply of one call, or none when it failed or took longer than `timeout` (a service started
// by the bus that never answers would otherwise hold us for the bus's own 25 s).
QCoro::Task<std::optional<QDBusMessage>> secretCall(QDBusMessage message, std::chrono::milliseconds timeout)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The bus library itself ends the call with an error reply once the timeout is up, so
    // finished() comes in that case too and no timer of ours is needed.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, int(timeout.count())));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher->reply();
    // An error reply, the time-out's included, has another type. A proper reply may still hold too
    // few arguments, which is why callers check their number before reading them.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcStorage).noquote() << "cofre de senhas:" << message.member() << reply.errorName();
        co_return std::nullopt;
    }
    co_return reply;
}

// Builds a call on the service's root object; the caller appends the arguments with <<, in the
// order the D-Bus method declares them.
QDBusMessage secretServiceCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kSecretService, kSecretServicePath, kSecretServiceInterface, method);
}

// Declined covers a dismissed prompt and also one that could not be watched or shown; Unanswered
// means the wait ran out first.
enum class PromptEnd { Done, Declined, Unanswered };

// Shows the keyring's prompt and waits for the person, for a while: the start does not wait on
// somebody who walked away.
QCoro::Task<PromptEnd> runSecretPrompt(QString promptPath, std::chrono::milliseconds callTimeout,
                                  std::chrono::milliseconds promptTimeout)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto watch = std::make_unique<SecretPromptWatch>();
    // Subscribed before Prompt is called: a Completed signal sent before the subscription would be
    // lost, and the wait below would run to its full length.
    if (!bus.connect(kSecretService, promptPath, kSecretPromptInterface, QStringLiteral("Completed"), watch.get(),
                     SLOT(onCompleted(bool, QDBusVariant))))
        co_return PromptEnd::Declined;
    QDBusMessage prompt = QDBusMessage::createMethodCall(kSecretService, promptPath, kSecretPromptInterface, QStringLiteral("Prompt"));
    prompt << QString();
    bool answered = false;
    // Completed can arrive while the Prompt call is still awaited. The flag remembers it, so the
    // wait below is skipped instead of waiting for a signal that has already passed. The captured
    // reference stays good across suspensions because `answered` lives in this coroutine's frame,
    // as the watch does.
    QObject::connect(watch.get(), &SecretPromptWatch::done, watch.get(), [&answered] { answered = true; });
    if (!co_await secretCall(prompt, callTimeout))
        co_return PromptEnd::Declined;
    // Resumes on the signal or on the time-out, and `answered` tells which. With a promptTimeout
    // of 3000 ms, an answer after 1 s sets it and one after 5 s comes too late.
    if (!answered)
        co_await qCoro(watch.get(), &SecretPromptWatch::done, promptTimeout);
    bus.disconnect(kSecretService, promptPath, kSecretPromptInterface, QStringLiteral("Completed"), watch.get(),
                   SLOT(onCompleted(bool, QDBusVariant)));
    // Not answered yet: the prompt stays for the person, this run goes on without the keyring,
    // and a keyring made meanwhile is used from the next start.
    if (!answered)
        co_return PromptEnd::Unanswered;
    // onCompleted stores `dismissed` before it emits done(), so the value is the person's answer
    // by the time `answered` is true.
    co_return watch->dismissed ? PromptEnd::Declined : PromptEnd::Done;
}

SecretServiceProbe::Outcome outcomeOf(PromptEnd end)
{
    switch (end) {
    case PromptEnd::Done: return SecretServiceProbe::Outcome::Ready;
    case PromptEnd::Unanswered: return SecretServiceProbe::Outcome::Waiting;
    case PromptEnd::Declined: break;
    }
    return SecretServiceProbe::Outcome::Refused;
}

// A variant that holds some other type yields a default object path, whose text is empty. Callers
// therefore test for empty as well as for "/".
QString secretPathOf(const QVariant &value) { return value.value<QDBusObjectPath>().path(); }
} // namespace

QCoro::Task<SecretServiceProbe::Outcome> SecretServiceProbe::run(std::chrono::milliseconds callTimeout,
                                                                 std::chrono::milliseconds promptTimeout, bool mayAsk)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() can be null, so it is tested before the lines below use it.
    if (!bus.isConnected() || !bus.interface())
        co_return Outcome::Absent;
    // A service that is not running still counts when the bus can start it on demand. The
    // ReadAlias call then does that, and its start-up time counts against callTimeout.
    if (!bus.interface()->isServiceRegistered(kSecretService).value()
        && !bus.interface()->activatableServiceNames().value().contains(kSecretService))
        co_return Outcome::Absent;

    QDBusMessage readAlias = secretServiceCall(QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    const std::optional<QDBusMessage> alias = co_await secretCall(readAlias, callTimeout);
    if (!alias || alias->arguments().isEmpty())
        co_return Outcome::Silent;
    const QString collection = secretPathOf(alias->arguments().constFirst());

    if (collection.isEmpty() || collection == kSecretNoObject) {
        // A desktop that never made a keyring: offer to make the default one, once.
        if (!mayAsk)
            co_return Outcome::Refused;
        QDBusMessage create = secretServiceCall(QStringLiteral("CreateCollection"));
        // CreateCollection takes the properties first and the alias second. The alias "default" is
        // what lets ReadAlias find this collection on a later run.
        create << QVariantMap{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Login")}}
               << QStringLiteral("default");
        const std::optional<QDBusMessage> created = co_await secretCall(create, callTimeout);
        if (!created || created->arguments().size() < 2)
            co_return Outcome::Silent;
        // The reply is a pair, collection and prompt. A real collection path means it was made
        // without a question, so Ready; "/" as the first means the second names a prompt that has
        // to be run.
        const QString made = secretPathOf(created->arguments().at(0));
        const QString promptPath = secretPathOf(created->arguments().at(1));
        if (!made.isEmpty() && made != kSecretNoObject)
            co_return Outcome::Ready;
        co_return outcomeOf(co_await runSecretPrompt(promptPath, callTimeout, promptTimeout));
    }

    // Locked is a property of the collection object, so it is read with the standard
    // Properties.Get on the collection's own path and not with a method of the service.
    QDBusMessage locked = QDBusMessage::createMethodCall(kSecretService, collection, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const std::optional<QDBusMessage> lockedReply = co_await secretCall(locked, callTimeout);
    if (!lockedReply || lockedReply->arguments().isEmpty())
        co_return Outcome::Silent;
    // Get wraps its result in a D-Bus variant, which has to be opened before the boolean can be
    // read.
    if (!lockedReply->arguments().constFirst().value<QDBusVariant>().variant().toBool())
        co_return Outcome::Ready;
    if (!mayAsk)
        co_return Outcome::Refused;

    QDBusMessage unlock = secretServiceCall(QStringLiteral("Unlock"));
    unlock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)});
    const std::optional<QDBusMessage> unlocked = co_await secretCall(unlock, callTimeout);
    if (!unlocked || unlocked->arguments().size() < 2)
        co_return Outcome::Silent;
    // Unlock answers with the objects unlocked at once and a prompt path. Only the path decides
    // here: "/" means no question is needed, any other non-empty path is a prompt to run.
    const QString promptPath = secretPathOf(unlocked->arguments().at(1));
    if (promptPath.isEmpty() || promptPath == kSecretNoObject)
        co_return Outcome::Ready;
    co_return outcomeOf(co_await runSecretPrompt(promptPath, callTimeout, promptTimeout));
}

