/*
 * Forwards reads, writes and removals to a keyring back end or a file back end, picked once per
 * object. The first operation to reach settled() runs decide(), which probes the keyring and sets
 * m_choice and, for some outcomes, a notice; operations that arrive meanwhile wait there. The mark
 * of an earlier refusal is read from the file before the probe, because it decides whether the
 * person may be asked.
 */
#include "session_storage_backend.h"

#include "core/log.h"
#include "file_storage_backend.h"
#include "keychain_storage_backend.h"
#include "secret_service_probe.h"

#include <QCoroTimer>

using namespace std::chrono_literals;

namespace {
// Kept in the file, not in the keyring: the person said no to the keyring's prompt, so later
// starts do not ask again until the keyring is usable without asking.
const QString kKeyringDeclinedKey = QStringLiteral("keyring_declined");
} // namespace

// Both back ends are built whatever the choice will be: the file one also holds the refusal mark,
// which is needed before and after a choice for the keyring.
SessionStorageBackend::SessionStorageBackend(QString service, QString filePath)
    : m_keychain(std::make_unique<KeychainStorageBackend>(std::move(service))),
      m_file(std::make_unique<FileStorageBackend>(std::move(filePath)))
{
}

// Defined here because the header only forward-declares the two back ends, and unique_ptr needs
// their full types to delete them.
SessionStorageBackend::~SessionStorageBackend() = default;

QString SessionStorageBackend::silentNotice()
{
    return QStringLiteral("O cofre de senhas do sistema não respondeu. Nesta sessão, seus dados ficam "
                          "num arquivo protegido deste computador, que só a sua conta pode ler.");
}

QString SessionStorageBackend::refusedNotice()
{
    return QStringLiteral("O cofre de senhas do sistema está bloqueado ou ainda não foi criado. Seus dados "
                          "ficam num arquivo protegido deste computador, que só a sua conta pode ler.");
}

QString SessionStorageBackend::waitingNotice()
{
    return QStringLiteral("O cofre de senhas do sistema ainda espera a sua resposta. Nesta sessão, seus dados ficam "
                          "num arquivo protegido deste computador; um cofre criado agora é usado a partir da próxima abertura.");
}

// Hands the notice out and empties m_notice in one step, so a second call gets none. Before
// decide() has run there is none either.
std::optional<QString> SessionStorageBackend::takeFallbackNotice() { return std::exchange(m_notice, std::nullopt); }

// While the choice is the keyring or still open, the file back end is not asked, so its one-time
// answer is not used up.
bool SessionStorageBackend::takeLostContents() { return m_choice == Choice::File && m_file->takeLostContents(); }

QCoro::Task<> SessionStorageBackend::decide()
{
    // Only the presence of the mark counts, not its text. An exception here leaves decide(), and
    // settled() then falls back to the file.
    const bool declinedBefore = (co_await m_file->read(kKeyringDeclinedKey)).has_value();
    const SecretServiceProbe::Outcome outcome = co_await SecretServiceProbe::run(kCallTimeout, kPromptTimeout, !declinedBefore);
    switch (outcome) {
    case SecretServiceProbe::Outcome::Ready:
        m_choice = Choice::Keyring;
        // A keyring that is usable again clears the mark, so a later locked one may raise its
        // prompt again. Example: run 1 is refused and writes the mark, run 2 probes without
        // asking, run 3 finds the keyring open and removes it.
        if (declinedBefore) {
            try {
                co_await m_file->remove(kKeyringDeclinedKey);
            } catch (const std::exception &e) {
                qCInfo(lcStorage) << "cofre de senhas: marca de recusa não removida:" << e.what();
            }
        }
        break;
    // No notice here: the session offers no keyring the person could unlock.
    case SecretServiceProbe::Outcome::Absent:
        m_choice = Choice::File;
        break;
    case SecretServiceProbe::Outcome::Silent:
        m_choice = Choice::File;
        m_notice = silentNotice();
        break;
    case SecretServiceProbe::Outcome::Waiting:
        // Not a no: nothing is marked, and the next start uses a keyring made meanwhile.
        m_choice = Choice::File;
        m_notice = waitingNotice();
        break;
    case SecretServiceProbe::Outcome::Refused:
        m_choice = Choice::File;
        m_notice = refusedNotice();
        // Refused also comes back when the mark kept the probe from asking. The notice is then set
        // again, but the mark is not rewritten. A failed write is only logged, as m_choice already
        // stands.
        if (!declinedBefore) {
            try {
                co_await m_file->write(kKeyringDeclinedKey, QStringLiteral("true"));
            } catch (const std::exception &e) {
                qCInfo(lcStorage) << "cofre de senhas: marca de recusa não gravada:" << e.what();
            }
        }
        break;
    }
    qCInfo(lcStorage) << "armazenamento local:" << (m_choice == Choice::Keyring ? "cofre do sistema" : "arquivo");
}

QCoro::Task<StorageBackend *> SessionStorageBackend::settled()
{
    // Nothing suspends between this test and setting the flag, so among callers on one thread just
    // one runs decide().
    if (m_choice == Choice::Undecided && !m_deciding) {
        m_deciding = true;
        try {
            co_await decide();
        } catch (const std::exception &e) {
            qCWarning(lcStorage) << "cofre de senhas:" << e.what();
            // Without a choice after a failure, the loop below would never end, for this caller or
            // for the ones waiting.
            m_choice = Choice::File;
        }
        m_deciding = false;
    }
    // Calls that arrive while the first one decides wait for its choice.
    while (m_choice == Choice::Undecided)
        co_await QCoro::sleepFor(20ms);
    // The cast gives both branches one pointer type. The back end stays owned by this object, so
    // the pointer must not outlive it.
    co_return m_choice == Choice::Keyring ? static_cast<StorageBackend *>(m_keychain.get()) : m_file.get();
}

QCoro::Task<std::optional<QString>> SessionStorageBackend::read(QString key)
{
    StorageBackend *backend = co_await settled();
    co_return co_await backend->read(std::move(key));
}

// The texts are taken by value, so they live in this coroutine's frame while settled() waits,
// which on first use can last as long as the keyring's prompt.
QCoro::Task<> SessionStorageBackend::write(QString key, QString value)
{
    StorageBackend *backend = co_await settled();
    co_await backend->write(std::move(key), std::move(value));
}

QCoro::Task<> SessionStorageBackend::remove(QString key)
{
    StorageBackend *backend = co_await settled();
    co_await backend->remove(std::move(key));
}
