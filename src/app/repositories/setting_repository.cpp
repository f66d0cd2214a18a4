/*
 * Keeps the Setting record as JSON text in LocalStorage and mirrors it in the shared settings()
 * value, and looks after the stored path of an installer to delete. Storage is changed before
 * settings(), so a write that throws publishes nothing; keepForThisRun publishes without storing.
 */
#include "setting_repository.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/log.h"
#include "global_state.h"
#include "local_storage.h"


namespace {
const QString kSettingKey = QStringLiteral("setting");
const QString kInstallerKey = QStringLiteral("pending_installer_path");
} // namespace

QCoro::Task<Setting> SettingRepository::getSettingData()
{
    // With nothing stored, settings() is left alone and the caller gets the value it already
    // holds.
    const auto json = co_await LocalStorage::instance().readJson(kSettingKey);
    if (json)
        settings().setValue(Setting::fromJson(*json));
    co_return settings().value();
}

QCoro::Task<> SettingRepository::setSettingData(std::optional<Setting> setting)
{
    if (setting) {
        co_await LocalStorage::instance().write(kSettingKey, QString::fromStdString(setting->toJson().dump()));
        settings().setValue(*setting);
    } else {
        co_await LocalStorage::instance().remove(kSettingKey);
        settings().setValue(Setting{});
    }
}

void SettingRepository::keepForThisRun(const Setting &setting) { settings().setValue(setting); }

QCoro::Task<> SettingRepository::savePendingInstallerPath(QString path)
{
    co_await LocalStorage::instance().write(kInstallerKey, path);
}

QCoro::Task<> SettingRepository::cleanupPendingInstaller()
{
    try {
        const auto path = co_await LocalStorage::instance().read(kInstallerKey);
        if (path && !path->isEmpty())
            AppPaths::removeWithFreshFolder(*path);
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "limpeza do instalador:" << e.what();
    }
    // In a try block of its own, so the stored path is dropped even when reading it or deleting
    // the installer failed.
    try {
        co_await LocalStorage::instance().remove(kInstallerKey);
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "limpeza do instalador:" << e.what();
    }
}
