/*
 * Keeps two files: the autostart entry the desktop reads, and an empty mark that records that a
 * choice was made. Nothing is cached, so an edit made outside the program shows at the next call.
 * The mark matters only when the entry is missing, to tell a removed one from one never written.
 */
#include "launch_at_startup.h"

#include "core/build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString LaunchAtStartup::desktopFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/ridodor.desktop");
}

QString LaunchAtStartup::registeredMarkPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + BuildSettings::appId() + QStringLiteral("/autostart-registered");
}

namespace {
enum class Entry { missing, enabled, disabled };

Entry readEntry()
{
    QFile file(LaunchAtStartup::desktopFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Entry::missing;
    while (!file.atEnd()) {
        // Spaces are dropped and case is ignored, so "Hidden = True" also counts as disabled.
        const QString line = QString::fromUtf8(file.readLine()).trimmed().remove(QLatin1Char(' '));
        if (line.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0
            || line.compare(QLatin1String("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0)
            return Entry::disabled;
    }
    // A file with neither line counts as enabled, even an empty one.
    return Entry::enabled;
}
} // namespace

bool LaunchAtStartup::isEnabled() { return readEntry() == Entry::enabled; }

bool LaunchAtStartup::wasTurnedOff()
{
    switch (readEntry()) {
    case Entry::enabled: return false;
    case Entry::disabled: return true;
    // After setEnabled(false) the entry is gone but the mark remains, giving true; with neither
    // file present the answer is false.
    case Entry::missing: return QFileInfo::exists(registeredMarkPath());
    }
    return false;
}

namespace {
// Desktop-entry quoting: the path goes in double quotes with \, ", ` and $ escaped.
QString quoteExec(QString path)
{
    // The backslash must come first, or it would double the ones added for the other characters:
    // a$b becomes "a\$b".
    for (const char *c : {"\\", "\"", "`", "$"})
        path.replace(QString::fromLatin1(c), QStringLiteral("\\") + QString::fromLatin1(c));
    return QLatin1Char('"') + path + QLatin1Char('"');
}
} // namespace

bool LaunchAtStartup::setEnabled(bool enabled, const QString &executable)
{
    const QString path = desktopFilePath();
    const QString mark = registeredMarkPath();
    // Whichever way it goes, the choice has been made: a later start leaves it as it is.
    if (QDir().mkpath(QFileInfo(mark).absolutePath())) {
        QFile marker(mark);
        // Opening creates the file; only its existence is ever tested.
        marker.open(QIODevice::WriteOnly);
    }
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The old entry stays in place until commit() swaps in the new one, so a failed write never
    // leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // TryExec: once the program is removed, the desktop skips the entry instead of failing on it.
    const QString content = QStringLiteral("[Desktop Entry]\nType=Application\nName=Ridodor\n"
                                           "Comment=Central de pedidos\nTryExec=%2\nExec=%1\nIcon=ridodor\nTerminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n%3\n")
                                .arg(quoteExec(executable), executable, QString::fromLatin1(kMadeByUs));
    file.write(content.toUtf8());
    return file.commit();
}
