#pragma once

#include "models/setting.h"

#include <QCoroTask>
#include <optional>

class SettingRepository
{
public:
    // Loads the stored record into settings; returns settings' value either way.
    static QCoro::Task<Setting> getSettingData();
    // Stores a record, or with none forgets it and goes back to the defaults. Notifies.
    static QCoro::Task<> setSettingData(std::optional<Setting> setting);
    // Publishes a record this computer could not store: it holds for this run only.
    static void keepForThisRun(const Setting &setting);
    static QCoro::Task<> savePendingInstallerPath(QString path);
    // Deletes an installer left behind by an update; never fails.
    static QCoro::Task<> cleanupPendingInstaller();
};
