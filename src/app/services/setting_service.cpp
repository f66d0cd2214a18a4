#include "setting_service.h"

#include "core/errors.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"

QCoro::Task<Setting> SettingService::getSettings()
{
    // Version and build number are joined with a plus sign: version 1.4.0 with build 12 is sent as
    // 1.4.0+12.
    const auto &info = device().value().packageInfo;
    // This build runs on Linux; the backend picks the installer by platform.
    const QueryItems query{{QStringLiteral("platform"), QStringLiteral("linux")},
                           {QStringLiteral("version"), info.version + QLatin1Char('+') + info.buildNumber}};
    const HttpResponse response = co_await get(QStringLiteral("settings"), query);
    expectStatus(response, 200);
    co_return Setting::fromApiJson(response.json);
}

QCoro::Task<Setting> SettingService::fetchSettingsFromServer()
{
    const Setting local = co_await SettingRepository::getSettingData();
    Setting server = co_await getSettings();
    server.autoPrinter = local.autoPrinter;
    server.soundEnabled = local.soundEnabled;
    server.orderPopup = local.orderPopup;
    try {
        co_await SettingRepository::setSettingData(server);
    } catch (const LocalError &) {
        // Not stored on this computer, yet known: it holds for this run.
        SettingRepository::keepForThisRun(server);
        throw;
    }
    co_return server;
}
