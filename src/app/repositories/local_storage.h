#pragma once

#include "core/json_read.h"
#include "storage_backend.h"

#include <memory>

class SessionStorageBackend;

// The key/value store of everything that survives a restart. The back end is chosen once per
// process, on first use: the system keychain when the session offers one, a private file otherwise.
class LocalStorage
{
public:
    static LocalStorage &instance();

    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);
    // The stored text of `key` read as JSON; none when absent. Throws JsonParseError naming the
    // key when the text is not JSON.
    QCoro::Task<std::optional<Json>> readJson(QString key);

    // True once after the store was found unreadable and set aside: what it held, the saved
    // sign-in included, is gone and the person should hear of it.
    bool takeLostContents();

    // Once, when this run keeps its texts in the private file although the session offers a
    // keyring (it did not answer, or there is none the person made or unlocked): what to tell them.
    std::optional<QString> takeKeyringNotice();

    enum class Kind { Keychain, File };
    // Which back end this process uses. A keyring that is still being tried counts as Keychain
    // until the first operation found it unusable.
    Kind kind();
    // Tests install their own back end before the first use.
    static void setBackendForTesting(std::unique_ptr<StorageBackend> backend);

    // Until endDiversion, every read and write goes to `backend` and the usual one is not touched
    // (training keeps the real sign-in out of reach this way).
    void divertTo(std::shared_ptr<StorageBackend> backend);
    void endDiversion();

private:
    std::shared_ptr<StorageBackend> backend();
    std::shared_ptr<StorageBackend> m_backend;
    std::shared_ptr<StorageBackend> m_usual;
    std::shared_ptr<SessionStorageBackend> m_session;
    Kind m_kind = Kind::File;
};
