#include "app_paths.h"

#include "build_settings.h"
#include "errors.h"

#include <QDir>
#include <QMutex>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void failFolder(const QString &folder)
{
    throw LocalError(QStringLiteral("Não foi possível preparar a pasta de dados do aplicativo."),
                     folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

[[noreturn]] void failPrivateFile(const QString &what)
{
    throw LocalError(QStringLiteral("Falha ao gravar os dados locais."),
                     what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

namespace AppPaths {

namespace {
QMutex g_runFolderMutex;
QString g_runDataFolder;
} // namespace

void setDataFolderForThisRun(const QString &folder)
{
    QMutexLocker lock(&g_runFolderMutex);
    g_runDataFolder = folder;
}

QString dataFolder()
{
    {
        QMutexLocker lock(&g_runFolderMutex);
        if (!g_runDataFolder.isEmpty())
            return g_runDataFolder;
    }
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

void writePrivateFile(const QString &target, const QByteArray &bytes)
{
    const QByteArray tmp = QFile::encodeName(target + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        failPrivateFile(QStringLiteral("abrir arquivo"));
    // A leftover .tmp from a crash may have other bits; O_CREAT's mode only applies to new files.
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        failPrivateFile(QStringLiteral("proteger arquivo"));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            failPrivateFile(QStringLiteral("escrever arquivo"));
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        failPrivateFile(QStringLiteral("sincronizar arquivo"));
    }
    ::close(fd);
    if (::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        failPrivateFile(QStringLiteral("substituir arquivo"));
}

} // namespace AppPaths
