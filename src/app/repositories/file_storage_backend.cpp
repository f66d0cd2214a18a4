/*
 * Stores texts by key in a single JSON object file, with no copy held in memory. Reading loads the
 * whole file; writing and removing share one path that loads it, changes one key and writes
 * everything back. None of the coroutines awaits anything, so each body runs through without
 * letting another operation in between.
 */
#include "file_storage_backend.h"

#include "core/app_paths.h"
#include "core/error_reporter.h"
#include "core/errors.h"
#include "core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileStorageBackend::FileStorageBackend(QString filePath) : m_path(std::move(filePath)) {}

QString FileStorageBackend::defaultPath() { return AppPaths::dataFolder() + QStringLiteral("/storage.json"); }

QJsonObject FileStorageBackend::readMap()
{
    QFile file(m_path);
    // No file yet is the normal first start: it reads as empty and does not count as lost
    // contents.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("não abre: ") + file.errorString());
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (doc.isObject())
        return doc.object();
    // Text such as [1] parses without an error yet is no object, so it needs a reason of its own.
    setAside(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("não é um objeto"));
    return {};
}

void FileStorageBackend::setAside(const QString &why)
{
    m_setAside = AppPaths::setAside(m_path);
    // Told once, even when the file could not be moved and trips every read.
    if (!m_lostTold)
        m_lost = m_lostTold = true;
    // The reason only: the contents may hold tokens.
    qCWarning(lcStorage).noquote() << "arquivo de armazenamento ilegível posto de lado:"
                                   << (m_setAside.isEmpty() ? QStringLiteral("(removido)") : QFileInfo(m_setAside).fileName())
                                   << "-" << why;
    ErrorReporter::captureError(QStringLiteral("StorageFileUnreadable"), why, QStringLiteral("FileStorageBackend"));
}

// Clears m_lost but leaves m_lostTold set, so a later unreadable file does not raise the notice
// again.
bool FileStorageBackend::takeLostContents() { return std::exchange(m_lost, false); }

QCoro::Task<std::optional<QString>> FileStorageBackend::read(QString key)
{
    // An absent key gives an undefined value, which is no string, so it ends as none just like a
    // number would. An empty text is still a string and is returned as present.
    const QJsonValue value = readMap().value(key);
    if (!value.isString())
        co_return std::nullopt;
    co_return value.toString();
}

void FileStorageBackend::update(const QString &key, const std::optional<QString> &value)
{
    // Starts from the file's current contents, since the write below replaces all of it and the
    // other keys must survive.
    QJsonObject map = readMap();
    if (value)
        map.insert(key, *value);
    else
        map.remove(key);
    AppPaths::makePrivateFolder(QFileInfo(m_path).absolutePath());
    AppPaths::writePrivateFile(m_path, QJsonDocument(map).toJson(QJsonDocument::Compact));
}

QCoro::Task<> FileStorageBackend::write(QString key, QString value)
{
    // What update throws is held by the task and reaches the caller when it awaits it.
    update(key, value);
    co_return;
}

QCoro::Task<> FileStorageBackend::remove(QString key)
{
    update(key, std::nullopt);
    co_return;
}
