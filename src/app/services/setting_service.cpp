#include "setting_service.h"

#include "repositories/global_state.h"

QCoro::Task<Setting> SettingService::getSettings()
{
    const auto &info = device().value().packageInfo;
    // This build runs on Linux; the backend picks the installer by platform.
    const QueryItems query{{QStringLiteral("platform"), QStringLiteral("linux")},
                           {QStringLiteral("version"), info.version + QLatin1Char('+') + info.buildNumber}};
    const HttpResponse response = co_await get(QStringLiteral("settings"), query);
    expectStatus(response, 200);
    co_return Setting::fromApiJson(response.json);
}
