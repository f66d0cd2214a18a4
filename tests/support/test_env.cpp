#include "test_env.h"

#include "core/build_settings.h"
#include "core/timing.h"

TestEnv::TestEnv()
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8() + "/data");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8() + "/config");
    // No session bus: the file back end is used and can be inspected.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    Timing::setScale(0.001);
}

QString TestEnv::storagePath() const
{
    return m_dir.path() + QStringLiteral("/data/") + BuildSettings::appId() + QStringLiteral("/storage.json");
}
