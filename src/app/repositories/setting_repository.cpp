#include "setting_repository.h"

#include "core/errors.h"
#include "core/log.h"
#include "global_state.h"
#include "local_storage.h"
#include "services/setting_service.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kSettingKey = QStringLiteral("setting");
const QString kInstallerKey = QStringLiteral("pending_installer_path");
} // namespace

QCoro::Task<Setting> SettingRepository::getSettingData()
{
    const auto stored = co_await LocalStorage::instance().read(kSettingKey);
    if (stored) {
        const Json json = Json::parse(stored->toStdString(), nullptr, false);
        if (json.is_discarded())
            throw JsonParseError(kSettingKey, QStringLiteral("texto guardado não é JSON"));
        settings().setValue(Setting::fromJson(json));
    }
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

QCoro::Task<Setting> SettingRepository::fetchSettingsFromServer()
{
    const Setting local = co_await getSettingData();
    SettingService service;
    Setting server = co_await service.getSettings();
    server.autoPrinter = local.autoPrinter;
    server.soundEnabled = local.soundEnabled;
    server.orderPopup = local.orderPopup;
    co_await setSettingData(server);
    co_return server;
}

QCoro::Task<> SettingRepository::savePendingInstallerPath(QString path)
{
    co_await LocalStorage::instance().write(kInstallerKey, path);
}

QCoro::Task<> SettingRepository::cleanupPendingInstaller()
{
    try {
        const auto path = co_await LocalStorage::instance().read(kInstallerKey);
        if (path && !path->isEmpty() && QFileInfo::exists(*path))
            QFile::remove(*path);
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "limpeza do instalador:" << e.what();
    }
    try {
        co_await LocalStorage::instance().remove(kInstallerKey);
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "limpeza do instalador:" << e.what();
    }
}
