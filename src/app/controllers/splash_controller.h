#pragma once

#include "services/patch_updater.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

class LocalError;
class UserService;

// The start-up checks behind the splash: stored user, login item, settings, the stored sign-in,
// then which page comes next. Both retry loops wait 3 s and never give up on the network; a
// write this computer refuses (full disk, read-only folder) is reported and the start goes on
// with what it has.
class SplashController : public QObject
{
    Q_OBJECT
public:
    enum class Target { updateRequired, patchUpdate, home, login };
    Q_ENUM(Target)

    explicit SplashController(QObject *parent = nullptr);
    ~SplashController() override;

    QString status() const { return m_status; }
    void setPatchUpdater(std::unique_ptr<PatchUpdater> updater) { m_patchUpdater = std::move(updater); }

    // The whole sequence; ends with nextScreen().
    QCoro::Task<> initAppData();
    QCoro::Task<> initializeDeviceData();
    QCoro::Task<> loadSettings();
    QCoro::Task<> checkUserCredential();
    // First match wins: mandatory update, patch, home, sign-in. Emits nextScreenReady.
    QCoro::Task<Target> nextScreen();
    // The heading of the notice for a local write failure at start.
    static QString localFailureTitle();
    static QString keyringNoticeTitle();

signals:
    void statusChanged(const QString &status);
    void nextScreenReady(SplashController::Target target);

private:
    void setStatus(const QString &status);
    static void reportLocalFailure(const LocalError &error);

    QString m_status;
    std::unique_ptr<UserService> m_userService;
    std::unique_ptr<PatchUpdater> m_patchUpdater;
};
