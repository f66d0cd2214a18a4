/*
 * Keeps a string map as one JSON object on disk, with nothing but the path in memory. Each read
 * parses the whole file again, and write and remove both go through update(), which reads the map,
 * changes one key and rewrites everything.
 */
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

FileStorageBackend::FileStorageBackend(QString filePath) : m_path(std::move(filePath)) {}

QString FileStorageBackend::defaultPath() { return AppPaths::dataFolder() + QStringLiteral("/storage.json"); }

QJsonObject FileStorageBackend::readMap() const
{
    // A missing file reads as an empty map, which is what the first write starts from.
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
    AppPaths::writePrivateFile(m_path, QJsonDocument(map).toJson(QJsonDocument::Compact));
}

QCoro::Task<> FileStorageBackend::write(QString key, QString value)
{
    // QCoro tasks start eagerly and nothing here suspends, so the file is already rewritten when
    // the call returns; an exception from update() reaches whoever awaits the task.
    update(key, value);
    co_return;
}

QCoro::Task<> FileStorageBackend::remove(QString key)
{
    update(key, std::nullopt);
    co_return;
}
