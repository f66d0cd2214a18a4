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
    // True once after the back end found its store unreadable and started over empty, so the
    // person is told once that what was saved (the sign-in) is gone.
    virtual bool takeLostContents() { return false; }
};
