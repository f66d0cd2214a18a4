#pragma once

#include "base_service.h"
#include "models/setting.h"

class SettingService : public BaseService
{
public:
    using BaseService::BaseService;
    // GET settings for this platform and version.
    QCoro::Task<Setting> getSettings();
};
