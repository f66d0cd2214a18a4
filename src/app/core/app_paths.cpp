/*
 * Decides where the app's data and cache live and does the private file work there: folders of
 * mode 0700, and files of mode 0600 replaced through a temp file and a rename. A run-wide
 * override, guarded by a mutex, redirects dataFolder() and the helpers built on it, but not
 * cacheFolder(). Failures to create or write become a LocalError whose advice is chosen from
 * errno, so errno has to be taken before another call changes it.
 */
#include "app_paths.h"

#include "build_settings.h"
#include "errors.h"
#include "timing.h"

#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Zero means normal writes; any other value is the errno that writePrivateFile's write step
// reports instead of writing.
std::atomic<int> g_failWrites{0};

// What a person can do about it, by the system's reason.
QString writeFailureText(int error, const QString &folder)
{
    if (LocalError::isDiskFull(error))
        return QStringLiteral("Sem espaço em disco: os dados do aplicativo não podem ser gravados. "
                              "Libere espaço no disco.");
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("A pasta de dados do aplicativo (%1) não aceita gravação. "
                              "Confira as permissões da pasta.")
            .arg(folder);
    default:
        return QStringLiteral("Não foi possível gravar os dados do aplicativo em %1. "
                              "Confira o espaço em disco e as permissões da pasta.")
            .arg(folder);
    }
}

// Call it straight after the failed system call: errno is read on entry.
[[noreturn]] void failFolder(const QString &folder)
{
    const int error = errno;
    throw LocalError(writeFailureText(error, folder),
                     folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)), error);
}

// `error` is taken before the clean-up, which may change errno.
[[noreturn]] void failPrivateFile(const QString &target, const QString &what, int error)
{
    throw LocalError(writeFailureText(error, QFileInfo(target).absolutePath()),
                     what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)), error);
}
} // namespace

namespace AppPaths {

namespace {
QMutex g_runFolderMutex;
QString g_runDataFolder;
} // namespace

// An empty folder ends the redirection, and dataFolder() goes back to the per-user path.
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

// For /a/b/c, missing /a and /a/b are made with 0755 and /a/b/c with 0700. EEXIST is accepted, so
// parents already there keep their own mode.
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
    // mkdir leaves the bits of an existing folder alone, so the last one is set to 0700
    // explicitly.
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
    // mkdtemp wrote the chosen name over the X's, so `pattern` now holds the real path.
    return QFile::decodeName(pattern);
}

void removeWithFreshFolder(const QString &path)
{
    QFile::remove(path);
    // Only a folder directly under the current dataFolder() with a dash in its name goes too, the
    // shape makeFreshPrivateFolder gives. For <data>/x-Ab12Cd/f both go; for <data>/f just the
    // file. rmdir refuses a folder that still holds something.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.fileName().contains(QLatin1Char('-')) && folder.absolutePath() == QDir::cleanPath(dataFolder()))
        QDir().rmdir(folder.absoluteFilePath());
}

void writePrivateFile(const QString &target, const QByteArray &bytes)
{
    // Beside the target, so the final rename stays within one file system and can replace it in
    // one step.
    const QByteArray tmp = QFile::encodeName(target + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        failPrivateFile(target, QStringLiteral("abrir arquivo"), errno);
    // A half-written temp file would keep a full disk full: it goes with the failure.
    const auto fail = [&](const QString &what, bool open) {
        const int error = errno;
        // False once close() has been called: the number may already belong to a file another
        // thread opened.
        if (open)
            ::close(fd);
        ::unlink(tmp.constData());
        failPrivateFile(target, what, error);
    };
    // A leftover .tmp from a crash may have other bits; O_CREAT's mode only applies to new files.
    if (::fchmod(fd, 0600) != 0)
        fail(QStringLiteral("proteger arquivo"), true);
    // write() may take less than asked: with 10 bytes and 6 taken, the next round sends 4 from
    // offset 6. Empty input skips the loop and gives an empty file.
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = -1;
        if (const int injected = g_failWrites.load())
            errno = injected;
        else
            n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("escrever arquivo"), true);
        }
        done += n;
    }
    // Flushed before the rename, so the target's name does not come to point at contents that
    // never reached the disk.
    if (::fsync(fd) != 0)
        fail(QStringLiteral("sincronizar arquivo"), true);
    // close() is where some file systems report a write that did not fit.
    if (::close(fd) != 0)
        fail(QStringLiteral("fechar arquivo"), false);
    // Until this succeeds the target keeps its old contents; a reader sees the old file or the new
    // one, not a mix.
    if (::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("substituir arquivo"), false);
}

QString setAside(const QString &path)
{
    const QString target = path + QStringLiteral(".ilegivel-")
                           + AppClock::now().toUTC().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    // With no rename possible the file is removed instead, and the empty result tells the caller
    // that no copy was kept.
    QFile::remove(path);
    return {};
}

void failWritesForTesting(int error) { g_failWrites.store(error); }

} // namespace AppPaths
