#include "patch_choice.h"

#include "core/build_settings.h"
#include "core/signature_verifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What a patch may come from: a folder or file of this user's, that nobody else can write to.
bool patchEntryIsOurs(int fd, bool folder)
{
    struct stat info {};
    return fd >= 0 && ::fstat(fd, &info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode))
        && info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

// Opens `name` under the open folder `at` (or an absolute name) without following a link; -1
// when it is not ours.
int openPatchEntry(int at, const QString &name, bool folder)
{
    const int fd = ::openat(at, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd >= 0 && !patchEntryIsOurs(fd, folder)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readPatchBytes(int fd)
{
    QByteArray bytes;
    char buffer[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof(buffer), offset);
        if (got < 0)
            return {};
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        offset += got;
    }
}
} // namespace

PatchChoice::OpenPatch::OpenPatch(OpenPatch &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

PatchChoice::OpenPatch &PatchChoice::OpenPatch::operator=(OpenPatch &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

PatchChoice::OpenPatch::~OpenPatch() { close(); }

QByteArray PatchChoice::OpenPatch::loadName() const
{
    return m_fd >= 0 ? "/proc/self/fd/" + QByteArray::number(m_fd) : QByteArray();
}

void PatchChoice::OpenPatch::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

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

PatchChoice::OpenPatch PatchChoice::choose()
{
    m_chosen = 0;
    // From the patches folder down to the file, each step opened without following a link and
    // checked on what was opened; someone else able to write there could swap what we load.
    const int patchesFd = openPatchEntry(AT_FDCWD, QFileInfo(m_folder).path(), true);
    if (patchesFd < 0)
        return {};
    const int folderFd = openPatchEntry(patchesFd, QFileInfo(m_folder).fileName(), true);
    ::close(patchesFd);
    if (folderFd < 0)
        return {};
    const int patch = currentPatch();
    const QString name = QStringLiteral("patch-%1.bin").arg(patch);
    const int fd = patch > 0 && patch != setAsidePatch() ? openPatchEntry(folderFd, name, false) : -1;
    ::close(folderFd);
    if (fd < 0)
        return {};
    OpenPatch chosen(fd, path(name));
    // The signature is checked on the bytes of the open file, the very ones dlopen maps.
    QFile signatureFile(chosen.path() + QStringLiteral(".sig"));
    const auto key = SignatureVerifier::parsePublicKey(m_publicKeyHex);
    const auto signature = signatureFile.open(QIODevice::ReadOnly)
        ? SignatureVerifier::parseSignature(signatureFile.read(1024))
        : std::nullopt;
    if (!key || !signature || !SignatureVerifier::verify(readPatchBytes(fd), *signature, *key))
        return {};
    // "attempts" holds "<patch> <starts that did not reach the window>".
    QFile attemptsFile(path(QStringLiteral("attempts")));
    int failed = 0;
    if (attemptsFile.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = attemptsFile.read(64).simplified().split(' ');
        if (parts.size() == 2 && parts[0].toInt() == patch)
            failed = parts[1].toInt();
        attemptsFile.close();
    }
    if (failed >= maxFailedStarts) {
        setAside(patch);
        return {};
    }
    writeText(QStringLiteral("attempts"), QByteArray::number(patch) + ' ' + QByteArray::number(failed + 1));
    m_chosen = patch;
    return chosen;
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
