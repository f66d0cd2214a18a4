#pragma once

#include "storage_backend.h"

#include <QJsonObject>

// One private JSON file mapping every key to its text. Used where no keychain is offered.
class FileStorageBackend : public StorageBackend
{
public:
    explicit FileStorageBackend(QString filePath);
    // $XDG_DATA_HOME (or ~/.local/share) / <app id> / storage.json
    static QString defaultPath();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QString filePath() const { return m_path; }

private:
    QJsonObject readMap() const;
    // Updates are applied at once, in call order, on the interface thread: that is the chain.
    // A failing update throws for its own caller only; the next one starts from the file as it is.
    void update(const QString &key, const std::optional<QString> &value);

    QString m_path;
};
