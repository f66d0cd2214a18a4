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

    bool takeLostContents() override;

    QString filePath() const { return m_path; }
    // Where an unreadable file was moved to, when that happened.
    QString setAsidePath() const { return m_setAside; }

private:
    // A file that does not read is set aside (beside it, as the event journal does), logged and
    // reported, and reads as empty: the next write starts a fresh one without destroying it.
    QJsonObject readMap();
    void setAside(const QString &why);
    // Updates are applied at once, in call order, on the interface thread: that is the chain.
    // A failing update throws for its own caller only; the next one starts from the file as it is.
    void update(const QString &key, const std::optional<QString> &value);

    QString m_path;
    QString m_setAside;
    bool m_lost = false;
    bool m_lostTold = false;
};
