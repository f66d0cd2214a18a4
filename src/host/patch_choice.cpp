/*
 * Picks a patch using small files in one folder, which also count the starts that never finished,
 * since a crashed process cannot report itself. choose() checks the patch and raises the count
 * before returning its path. Then loadFailed() sets the patch aside, or started() deletes the
 * count; if neither runs, the raised count is there for the next start. Because the count is on
 * disk, started() also works on another object than the one that chose.
 */
#include "patch_choice.h"

#include "core/build_settings.h"
#include "core/signature_verifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

PatchChoice::PatchChoice(QString folder, QString publicKeyHex)
    : m_folder(std::move(folder)), m_publicKeyHex(std::move(publicKeyHex))
{
}

QString PatchChoice::folderForThisBuild()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QLatin1Char('/') + BuildSettings::appId() + QStringLiteral("/patches/") + BuildSettings::version();
}

PatchChoice PatchChoice::forThisBuild()
{
    return PatchChoice(folderForThisBuild(), BuildSettings::updatePublicKey());
}

QString PatchChoice::path(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

// A missing file or text that is not a number reads as 0, which choose() takes as no patch.
int PatchChoice::readNumber(const QString &name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const int value = file.read(32).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The new text replaces the old only on commit, so a start that dies midway leaves no half-written
// number.
void PatchChoice::writeText(const QString &name, const QByteArray &text) const
{
    QSaveFile file(path(name));
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

int PatchChoice::currentPatch() const
{
    return readNumber(QStringLiteral("current"));
}

int PatchChoice::setAsidePatch() const
{
    return readNumber(QStringLiteral("set-aside"));
}

void PatchChoice::setAside(int patch) const
{
    // "current" stays as it is, so the same patch is not downloaded again; a newer one replaces it.
    writeText(QStringLiteral("set-aside"), QByteArray::number(patch));
    QFile::remove(path(QStringLiteral("attempts")));
}

QString PatchChoice::choose()
{
    m_chosen = 0;
    const int patch = currentPatch();
    // Only the very number set aside is barred: with 7 set aside, 8 is still tried.
    if (patch <= 0 || patch == setAsidePatch())
        return {};
    const QString file = path(QStringLiteral("patch-%1.bin").arg(patch));
    // Only a plain file of this user's, not writable by others, and still signed by us.
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the plain-file test. Mode 0644 passes
    // the mask; 0664 leaves 020 and is refused.
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 022) != 0)
        return {};
    QFile signature(file + QStringLiteral(".sig"));
    if (!signature.open(QIODevice::ReadOnly) || !SignatureVerifier::verifyFile(file, signature.read(1024), m_publicKeyHex))
        return {};
    // "attempts" holds "<patch> <starts that did not reach the window>".
    QFile attemptsFile(path(QStringLiteral("attempts")));
    int failed = 0;
    if (attemptsFile.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = attemptsFile.read(64).simplified().split(' ');
        // A count left by another patch is ignored, so a new patch begins at zero.
        if (parts.size() == 2 && parts[0].toInt() == patch)
            failed = parts[1].toInt();
        attemptsFile.close();
    }
    // With a limit of 2, patch 7 writes "7 1", then "7 2"; the third start reads 2 and sets it
    // aside.
    if (failed >= maxFailedStarts) {
        setAside(patch);
        return {};
    }
    writeText(QStringLiteral("attempts"), QByteArray::number(patch) + ' ' + QByteArray::number(failed + 1));
    m_chosen = patch;
    return file;
}

void PatchChoice::loadFailed()
{
    if (m_chosen > 0)
        setAside(m_chosen);
    m_chosen = 0;
}

void PatchChoice::started()
{
    QFile::remove(path(QStringLiteral("attempts")));
}
