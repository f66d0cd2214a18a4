#include "file_storage_backend.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString &what)
{
    throw LocalError(QStringLiteral("Falha ao gravar os dados locais."),
                     what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

void writePrivateFile(const QString &target, const QByteArray &bytes)
{
    const QByteArray tmp = QFile::encodeName(target + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("abrir arquivo"));
    // A leftover .tmp from a crash may have other bits; O_CREAT's mode only applies to new files.
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        fail(QStringLiteral("proteger arquivo"));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            fail(QStringLiteral("escrever arquivo"));
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail(QStringLiteral("sincronizar arquivo"));
    }
    ::close(fd);
    if (::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("substituir arquivo"));
}
} // namespace

FileStorageBackend::FileStorageBackend(QString filePath) : m_path(std::move(filePath)) {}

QString FileStorageBackend::defaultPath() { return AppPaths::dataFolder() + QStringLiteral("/storage.json"); }

QJsonObject FileStorageBackend::readMap() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object() : QJsonObject{};
}

QCoro::Task<std::optional<QString>> FileStorageBackend::read(QString key)
{
    const QJsonValue value = readMap().value(key);
    if (!value.isString())
        co_return std::nullopt;
    co_return value.toString();
}

void FileStorageBackend::update(const QString &key, const std::optional<QString> &value)
{
    QJsonObject map = readMap();
    if (value)
        map.insert(key, *value);
    else
        map.remove(key);
    AppPaths::makePrivateFolder(QFileInfo(m_path).absolutePath());
    writePrivateFile(m_path, QJsonDocument(map).toJson(QJsonDocument::Compact));
}

QCoro::Task<> FileStorageBackend::write(QString key, QString value)
{
    update(key, value);
    co_return;
}

QCoro::Task<> FileStorageBackend::remove(QString key)
{
    update(key, std::nullopt);
    co_return;
}
