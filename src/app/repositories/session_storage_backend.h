#pragma once

#include "storage_backend.h"

#include <chrono>
#include <memory>
#include <optional>

class FileStorageBackend;
class KeychainStorageBackend;

// The session's keyring while it can serve this run, the private file for the whole run when it
// cannot (it does not answer, there is no keyring, or the person declined to make or unlock one).
// The choice is made on first use, before anything is read, and holds until the process ends: a
// run never splits its texts between the two, and the keyring's prompt is not raised again.
class SessionStorageBackend : public StorageBackend
{
public:
    // At start a keyring gets this long per call before the file takes over.
    static constexpr std::chrono::milliseconds kCallTimeout{2500};
    // How long the start waits on the keyring's own prompt; the prompt itself stays up after.
    static constexpr std::chrono::milliseconds kPromptTimeout{3000};

    SessionStorageBackend(QString service, QString filePath);
    ~SessionStorageBackend() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool takeLostContents() override;

    enum class Choice { Undecided, Keyring, File };
    Choice choice() const { return m_choice; }
    // The one notice that this run keeps its texts in the file although the session offers a
    // keyring; given once.
    std::optional<QString> takeFallbackNotice();
    static QString silentNotice();
    static QString refusedNotice();
    static QString waitingNotice();

private:
    QCoro::Task<StorageBackend *> settled();
    QCoro::Task<> decide();

    std::unique_ptr<KeychainStorageBackend> m_keychain;
    std::unique_ptr<FileStorageBackend> m_file;
    Choice m_choice = Choice::Undecided;
    bool m_deciding = false;
    std::optional<QString> m_notice;
};
