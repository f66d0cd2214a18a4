/*
 * Runs the start of the program and decides which screen comes first. initAppData goes through the
 * steps in a fixed order: stored user, device data, settings, printers, credential check, then
 * nextScreen, which emits the target. The steps hand their results on through process-wide values
 * such as currentUser() and settings(). After waits the code checks that the controller still
 * exists before going on. Failures on this computer are logged or shown and the start continues,
 * while an unanswered settings or credential request is repeated every 3 seconds.
 */
#include "splash_controller.h"

#include "core/build_settings.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/method_channel.h"
#include "core/timing.h"
#include "helpers/app_toasts.h"
#include "printing/impressoras.h"
#include "repositories/global_state.h"
#include "repositories/local_storage.h"
#include "repositories/setting_repository.h"
#include "repositories/user_repository.h"
#include "services/setting_service.h"
#include "services/user_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

using namespace std::chrono_literals;

SplashController::SplashController(QObject *parent)
    : QObject(parent), m_patchUpdater(std::make_unique<PatchUpdater>())
{
}

SplashController::~SplashController() = default;

void SplashController::setStatus(const QString &status)
{
    // An unchanged text sends no signal.
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged(m_status);
}

QCoro::Task<> SplashController::initAppData()
{
    QPointer<SplashController> self(this);
    setStatus(QStringLiteral("Carregando seus dados..."));
    // The storage was chosen by the first read (the theme), before any page could say so.
    if (const auto notice = LocalStorage::instance().takeKeyringNotice()) {
        qCInfo(lcApp).noquote() << "aviso:" << keyringNoticeTitle() << *notice;
        AppToasts::info(keyringNoticeTitle(), *notice, QStringLiteral("keyring-fallback"));
    }
    try {
        co_await UserRepository::getUserData();
    } catch (const std::exception &e) {
        // An unreadable stored user is treated as nobody signed in.
        qCInfo(lcApp) << "usuário guardado ilegível:" << e.what();
    }
    if (!self)
        co_return;
    // Must come before the credential check, which uses the user service created in this step.
    co_await initializeDeviceData();
    if (!self)
        co_return;
    setStatus(QStringLiteral("Carregando configurações..."));
    co_await loadSettings();
    if (!self)
        co_return;
    try {
        co_await printers().load();
    } catch (const std::exception &e) {
        // Unreadable stored printers: start without them; the printers page shows the error.
        qCWarning(lcApp) << "impressoras:" << e.what();
    }
    if (!self)
        co_return;
    setStatus(QStringLiteral("Verificando credenciais..."));
    // With no stored user there is nothing to verify, and nextScreen will choose the sign-in page.
    if (currentUser().value())
        co_await checkUserCredential();
    if (!self)
        co_return;
    setStatus(QString());
    co_await nextScreen();
}

QCoro::Task<> SplashController::initializeDeviceData()
{
    QPointer<SplashController> self(this);
    m_userService = std::make_unique<UserService>();

    // The value is copied, filled in and set back as a whole, which keeps the other device fields
    // as they were.
    Device d = device().value();
    d.packageInfo.appName = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Ridodor")
                                                                          : QCoreApplication::applicationName();
    d.packageInfo.version = BuildSettings::version();
    d.packageInfo.buildNumber = QStringLiteral("1");
    device().setValue(d);

    auto *launch = MethodChannel::endpoint(QStringLiteral("launch_at_startup"), MethodChannel::Side::App);
    try {
        const QVariant enabled = co_await launch->invokeMethod(QStringLiteral("launchAtStartupIsEnabled"));
        if (!self)
            co_return;
        // An empty answer is not read as "switched off": it goes to the handler below, and nothing
        // is registered.
        if (!enabled.isValid() || enabled.isNull())
            throw std::runtime_error("resposta vazia de launchAtStartupIsEnabled");
        bool turnedOff = false;
        if (enabled.toBool() != true) {
            // Registering is the default, not an order: an entry the person switched off or
            // removed stays that way.
            const QVariant off = co_await launch->invokeMethod(QStringLiteral("launchAtStartupWasTurnedOff"));
            if (!self)
                co_return;
            turnedOff = off.toBool();
        }
        // Registers only when the entry is neither enabled nor switched off by the person: enabled
        // false with turned off true leaves everything alone, and false with false registers it.
        if (enabled.toBool() != true && !turnedOff) {
            QVariantMap argument;
            argument.insert(QStringLiteral("setEnabledValue"), true);
            co_await launch->invokeMethod(QStringLiteral("launchAtStartupSetEnabled"), argument);
        }
    } catch (const std::exception &e) {
        // Opening at login is a convenience; the start goes on without it.
        qCInfo(lcApp) << "abrir ao iniciar a sessão:" << e.what();
    }
}

QCoro::Task<> SplashController::loadSettings()
{
    QPointer<SplashController> self(this);
    for (;;) {
        try {
            // The stored settings are read before the server is asked, again on each round. If
            // they cannot be read, the step ends without asking the server.
            co_await SettingRepository::getSettingData();
        } catch (const std::exception &e) {
            qCInfo(lcApp) << "configurações guardadas:" << e.what();
            co_return;
        }
        if (!self)
            co_return;
        try {
            SettingService service;
            co_await service.fetchSettingsFromServer();
            break;
        } catch (const LocalError &e) {
            // The server answered; this computer refused to keep it. Asking again cannot help.
            reportLocalFailure(e);
            break;
        } catch (const std::exception &e) {
            qCInfo(lcApp) << "configurações do servidor:" << e.what();
        }
        if (!self)
            co_return;
        // The wait stands outside the handler because C++ does not allow co_await inside a catch
        // block. There is no limit on the rounds, so the start stays at this step until the server
        // answers.
        co_await sleepFor(3s);
        if (!self)
            co_return;
    }
}

QCoro::Task<> SplashController::checkUserCredential()
{
    QPointer<SplashController> self(this);
    // The user this check is about: a sign-out or an account switch while it waits makes its
    // answer stale, and writing it back would bring the old session back.
    const std::shared_ptr<User> checked = currentUser().value();
    std::shared_ptr<User> verified;
    for (;;) {
        try {
            // An answer without a user leaves verified null and ends the loop, which is different
            // from a failed request: that one throws and is tried again.
            const std::optional<User> answer = co_await m_userService->verify();
            if (answer)
                verified = std::make_shared<User>(*answer);
            break;
        } catch (const std::exception &e) {
            qCInfo(lcApp) << "verificação da sessão:" << e.what();
        }
        if (!self)
            co_return;
        co_await sleepFor(3s);
        // This compares pointers, not contents, so any replaced user object counts as another
        // session. Holding checked keeps the old object alive, so its address cannot be reused by
        // a new one.
        if (!self || currentUser().value() != checked)
            co_return;
    }
    if (!self || currentUser().value() != checked)
        co_return;
    std::optional<LocalError> notStored;
    try {
        // With a null verified this removes the stored user, so a refused session is forgotten
        // here as well.
        co_await UserRepository::setUserData(verified);
    } catch (const LocalError &e) {
        notStored = e;
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "gravar usuário:" << e.what();
    }
    // Past this point only a local storage failure remains; a success or another error needs
    // nothing more.
    if (!self || !notStored)
        co_return;
    // Checked, not stored: the answer holds for this run (the board, or the sign-in page when
    // the token was refused).
    reportLocalFailure(*notStored);
    // Looked at again after the failed write, so that the answer is put in place only for the user
    // it was asked about.
    if (currentUser().value() == checked)
        UserRepository::setCurrentUserForThisRun(verified);
}

void SplashController::reportLocalFailure(const LocalError &error)
{
    qCWarning(lcApp).noquote() << "início: falha ao gravar os dados locais:" << error.what();
    // One notice however many steps ran into it.
    AppToasts::error(localFailureTitle(), error.message, QStringLiteral("splash-local-failure"));
}

QString SplashController::keyringNoticeTitle() { return QStringLiteral("Seus dados ficam guardados neste computador"); }

QString SplashController::localFailureTitle() { return QStringLiteral("Os dados do aplicativo não puderam ser gravados"); }

QCoro::Task<SplashController::Target> SplashController::nextScreen()
{
    QPointer<SplashController> self(this);
    Target target = Target::login;
    // An update counts as required only when there is also an address to get it from.
    const bool updateRequired = settings().value().updateAvailable && settings().value().updateUrl;
    bool patchOutdated = false;
    // A required update wins whatever the patch state is, so the patch check is skipped then. If
    // the check fails, the patch counts as current and the start goes on.
    if (!updateRequired) {
        try {
            patchOutdated = co_await m_patchUpdater->checkStatus() == PatchUpdater::Status::outdated;
        } catch (const std::exception &e) {
            qCInfo(lcApp) << "verificação de atualização:" << e.what();
        }
        if (!self)
            co_return target;
    }
    // Read after the wait above, so a sign-out during the patch check is taken into account.
    const auto &user = currentUser().value();
    // The first match decides: required update, then outdated patch, then home for an
    // authenticated user. Without a match the target stays login, which also covers a stored user
    // who is not authenticated.
    if (updateRequired)
        target = Target::updateRequired;
    else if (patchOutdated)
        target = Target::patchUpdate;
    else if (user && user->authenticated)
        target = Target::home;
    emit nextScreenReady(target);
    co_return target;
}
