#include "test_env.h"

#include <QDir>
#include <QFile>

#include "core/build_settings.h"
#include "core/timing.h"

TestEnv::TestEnv()
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8() + "/data");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8() + "/config");
    qputenv("XDG_CACHE_HOME", m_dir.path().toUtf8() + "/cache");
    // The program's one-instance socket lives here: programs started by one test never meet
    // those of another test running beside it.
    QDir().mkpath(m_dir.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8() + "/runtime");
    // No session bus: the file back end is used and can be inspected.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    Timing::setScale(0.001);
}

QString TestEnv::storagePath() const
{
    return m_dir.path() + QStringLiteral("/data/") + BuildSettings::appId() + QStringLiteral("/storage.json");
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_previous = qgetenv(name);
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_previous)
        qputenv(m_name.constData(), *m_previous);
    else
        qunsetenv(m_name.constData());
}
