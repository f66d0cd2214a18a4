/*
 * Passes key/value calls on to one back end, picked on first use and then kept in m_backend. A
 * diversion parks that back end in m_usual and puts another in its place until it ends. JSON
 * reading builds on the plain read, so it follows a diversion as well.
 */
#include "local_storage.h"

#include "core/build_settings.h"
#include "core/errors.h"
#include "core/log.h"
#include "file_storage_backend.h"
#include "keychain_storage_backend.h"
#include "session_storage_backend.h"

LocalStorage &LocalStorage::instance()
{
    static LocalStorage storage;
    return storage;
}

void LocalStorage::setBackendForTesting(std::unique_ptr<StorageBackend> backend)
{
    // With m_backend filled, backend() skips its choice, and m_kind stays at File.
    instance().m_backend = std::move(backend);
}

std::shared_ptr<StorageBackend> LocalStorage::backend()
{
    if (!m_backend) {
        if (KeychainStorageBackend::isAvailable()) {
            m_kind = Kind::Keychain;
            // The same object is held twice: m_session keeps the concrete type for kind() and the
            // keyring notice, and stays set while m_backend is diverted.
            m_session = std::make_shared<SessionStorageBackend>(BuildSettings::appId(), FileStorageBackend::defaultPath());
            m_backend = m_session;
        } else {
            m_kind = Kind::File;
            m_backend = std::make_shared<FileStorageBackend>(FileStorageBackend::defaultPath());
        }
        if (m_kind == Kind::File)
            qCInfo(lcStorage) << "armazenamento local: arquivo";
    }
    return m_backend;
}

void LocalStorage::divertTo(std::shared_ptr<StorageBackend> backend)
{
    // Only the first diversion saves the usual back end: diverting to A, then to B, and ending
    // once returns to the usual one, not to A. The parameter hides the method's name, hence
    // this->.
    if (!m_usual)
        m_usual = this->backend();
    m_backend = std::move(backend);
}

void LocalStorage::endDiversion()
{
    // Moving out empties m_usual, which marks that no diversion is running, so a second call does
    // nothing.
    if (m_usual)
        m_backend = std::move(m_usual);
}

bool LocalStorage::takeLostContents()
{
    // The usual store's loss counts also while training diverts the reads.
    const bool usual = m_usual && m_usual->takeLostContents();
    // The usual store was asked beforehand because || would skip it when the current one reports a
    // loss, and its notice would then come up a second time later.
    return (m_backend && m_backend->takeLostContents()) || usual;
}

LocalStorage::Kind LocalStorage::kind()
{
    // Called for its effect: m_kind means nothing until the choice has been made.
    backend();
    if (m_session && m_session->choice() == SessionStorageBackend::Choice::File)
        return Kind::File;
    return m_kind;
}

std::optional<QString> LocalStorage::takeKeyringNotice()
{
    return m_session ? m_session->takeFallbackNotice() : std::nullopt;
}

// Each call holds its back end until done: a diversion that ends meanwhile must not free it.
QCoro::Task<std::optional<QString>> LocalStorage::read(QString key)
{
    const std::shared_ptr<StorageBackend> held = backend();
    co_return co_await held->read(std::move(key));
}

QCoro::Task<> LocalStorage::write(QString key, QString value)
{
    const std::shared_ptr<StorageBackend> held = backend();
    co_await held->write(std::move(key), std::move(value));
}

QCoro::Task<> LocalStorage::remove(QString key)
{
    const std::shared_ptr<StorageBackend> held = backend();
    co_await held->remove(std::move(key));
}

QCoro::Task<std::optional<Json>> LocalStorage::readJson(QString key)
{
    // Passes a copy of the key, as the error below still names it. An absent key gives none, while
    // the stored text null gives a JSON null.
    const auto stored = co_await read(key);
    if (!stored)
        co_return std::nullopt;
    Json json = Json::parse(stored->toStdString(), nullptr, false);
    if (json.is_discarded())
        throw JsonParseError(key, QStringLiteral("texto guardado não é JSON"));
    co_return json;
}
