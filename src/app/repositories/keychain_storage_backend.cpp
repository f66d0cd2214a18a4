/*
 * Stores each text as an entry in the desktop's secret store. Every operation builds a QtKeychain
 * job, hands it to runJob(), which starts it and suspends until it finishes, and then sorts the
 * job's error. A missing entry is a normal outcome for read and remove; other errors become a
 * LocalError through fail().
 */
#include "keychain_storage_backend.h"

#include "core/errors.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <qt6keychain/keychain.h>
#include <stdexcept>

namespace {
QString secretsService() { return QStringLiteral("org.freedesktop.secrets"); }

template<typename JobT>
QCoro::Task<> runJob(JobT *job)
{
    // The callers own the job through a unique_ptr and read its error and text after it finishes.
    // A job that deleted itself would be gone by then and be deleted twice.
    job->setAutoDelete(false);
    // Never fall back to a plain-text file behind our back: that decision is LocalStorage's.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw LocalError(QStringLiteral("Falha no cofre de senhas do sistema."), job.errorString());
}
} // namespace

KeychainStorageBackend::KeychainStorageBackend(QString service) : m_service(std::move(service)) {}

bool KeychainStorageBackend::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A service that is not running yet still counts when the bus can activate it on demand.
    if (bus.interface()->isServiceRegistered(secretsService()).value())
        return true;
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    return activatable.contains(secretsService());
}

QCoro::Task<std::optional<QString>> KeychainStorageBackend::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainStorageBackend::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<> KeychainStorageBackend::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    co_await runJob(job.get());
    // Removing an absent key succeeds, so a removal can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}
