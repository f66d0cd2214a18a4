/*
 * Asynchronous map from text keys to texts, implemented by each back end; nullopt from read means
 * the key is absent.
 */
#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Where LocalStorage keeps its texts.
class StorageBackend
{
public:
    virtual ~StorageBackend() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};
