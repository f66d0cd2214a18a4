#include "app_paths.h"

#include "build_settings.h"
#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void failFolder(const QString &folder)
{
    throw LocalError(QStringLiteral("Não foi possível preparar a pasta de dados do aplicativo."),
                     folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

namespace AppPaths {

QString dataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QLatin1Char('/') + BuildSettings::appId();
}

QString cacheFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QLatin1Char('/') + BuildSettings::appId();
}

void makePrivateFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString built;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        built += QLatin1Char('/') + parts[i];
        const QByteArray path = QFile::encodeName(built);
        const bool last = i == parts.size() - 1;
        if (::mkdir(path.constData(), last ? 0700 : 0755) != 0 && errno != EEXIST)
            failFolder(built);
    }
    if (::chmod(QFile::encodeName(absolute).constData(), 0700) != 0)
        failFolder(absolute);
}

QString makeFreshPrivateFolder(const QString &prefix)
{
    const QString parent = dataFolder();
    makePrivateFolder(parent);
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    // mkdtemp picks a name nobody holds and creates it 0700.
    if (!::mkdtemp(pattern.data()))
        failFolder(parent);
    return QFile::decodeName(pattern);
}

void removeWithFreshFolder(const QString &path)
{
    QFile::remove(path);
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.fileName().contains(QLatin1Char('-')) && folder.absolutePath() == QDir::cleanPath(dataFolder()))
        QDir().rmdir(folder.absoluteFilePath());
}

} // namespace AppPaths
