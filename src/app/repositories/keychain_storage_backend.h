#pragma once

#include "storage_backend.h"

// Secret Service through QtKeychain: one entry per key, under the application identifier.
class KeychainStorageBackend : public StorageBackend
{
public:
    explicit KeychainStorageBackend(QString service);
    // True when the session bus offers a Secret Service.
    static bool isAvailable();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};
