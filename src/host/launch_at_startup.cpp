/*
 * Keeps the open-at-login switch in a single desktop file, with no copy in memory. isEnabled()
 * reads that file afresh and setEnabled() writes or deletes it, both through desktopFilePath(), so
 * they agree on the place.
 */
#include "launch_at_startup.h"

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

bool LaunchAtStartup::isEnabled()
{
    QFile file(desktopFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An entry can be switched off by editing it instead of deleting it, so either of these lines
    // makes a present file count as off.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0
            || line.compare(QLatin1String("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

namespace {
// Desktop-entry quoting: the path goes in double quotes with \, ", ` and $ escaped.
QString quoteExec(QString path)
{
    // The backslash must come first: a"b becomes a\"b, but escaping the quote first would then
    // double its new backslash.
    for (const char *c : {"\\", "\"", "`", "$"})
        path.replace(QString::fromLatin1(c), QStringLiteral("\\") + QString::fromLatin1(c));
    return QLatin1Char('"') + path + QLatin1Char('"');
}
} // namespace

bool LaunchAtStartup::setEnabled(bool enabled, const QString &executable)
{
    const QString path = desktopFilePath();
    // Switching off what is already absent counts as success.
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The old entry stays whole until commit() swaps the new one in; commit() also returns false
    // after a failed write, so write() needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString content = QStringLiteral("[Desktop Entry]\nType=Application\nName=Ridodor\n"
                                           "Comment=Central de pedidos\nExec=%1\nIcon=ridodor\nTerminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(quoteExec(executable));
    file.write(content.toUtf8());
    return file.commit();
}
