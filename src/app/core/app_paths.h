#pragma once

#include <QByteArray>
#include <QString>

// Where the app keeps its own files, and the private folders inside it.
namespace AppPaths {
// $XDG_DATA_HOME (or ~/.local/share) / <app id>
QString dataFolder();
// While set, dataFolder() answers this folder instead (training keeps its files apart); an empty
// text ends it.
void setDataFolderForThisRun(const QString &folder);
// $XDG_CACHE_HOME (or ~/.cache) / <app id>: what can be fetched again.
QString cacheFolder();
// Creates missing folders one by one; the last one is private (0700) from birth and made private
// again when it already existed. Throws LocalError.
void makePrivateFolder(const QString &folder);
// A new, empty 0700 folder inside the private data folder, named after `prefix`. Throws LocalError.
QString makeFreshPrivateFolder(const QString &prefix);
// Removes a file, and its folder when that is one of the fresh private folders above.
void removeWithFreshFolder(const QString &path);
// Writes the whole file so that a crash leaves either the old or the new contents: a 0600 temp
// file beside it, fsync, then rename over it. The folder must exist. Throws LocalError carrying
// the errno and a text that says what to do (free disk space, check the folder's permissions); a
// failed write leaves no temp file behind.
void writePrivateFile(const QString &target, const QByteArray &bytes);
// Moves a file that does not read out of the way, beside it as "<name>.ilegivel-<UTC time>", so
// nothing overwrites what may still be saved by hand. Removes it when it cannot be moved (every
// start would trip on it otherwise). Returns where it went, or empty when it was removed.
QString setAside(const QString &path);
// Tests only: while `error` is not 0, every writePrivateFile fails at its write with that errno,
// as a full disk (ENOSPC) or a read-only folder (EROFS) would.
void failWritesForTesting(int error);
} // namespace AppPaths
