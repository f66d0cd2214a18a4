#pragma once

#include "base_service.h"
#include "models/setting.h"

class SettingService : public BaseService
{
public:
    using BaseService::BaseService;
    // GET settings for this platform and version.
    QCoro::Task<Setting> getSettings();
    // The server record with this device's own switches (printing, sound, pop-up) kept from the
    // stored one; stored and published through SettingRepository. When this computer refuses to
    // store it, it is published all the same and the LocalError passes on.
    QCoro::Task<Setting> fetchSettingsFromServer();
};
