#pragma once

#include "core/json_read.h"
#include "models/provider.h"
#include "models/provider_form.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

// The connections page's operations. One instance for the program
// (ControllersManager::shared), dropped at sign-out. The list it shows is the signed-in user's
// `providers`, replaced on every fetch. Each operation shows its own overlay and notices.
class ProviderController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    // The signed-in user's connections; empty when nobody is signed in.
    static QList<std::shared_ptr<Provider>> providers();

    // Fetches the list; a failure waits 5 s and fetches again, without limit, loading meanwhile.
    // A newer fetch takes over from one still retrying.
    QCoro::Task<> doGetProviders();
    // The new connection, or none when the backend refused (the notice is shown).
    QCoro::Task<std::optional<Provider>> doCreateProvider(ProviderForm form);
    // true when removed; the connection's orders leave the board at once.
    QCoro::Task<bool> doDeletedProvider(Provider provider);
    // Starts (or restarts) a sign-in: the backend's copy with fresh sign-in data, or none.
    QCoro::Task<std::optional<Provider>> doGenerateAuth(Provider provider);
    // Finishes a sign-in with the panel's value; throws what the backend answered on refusal.
    QCoro::Task<Provider> doConfirmAuth(Provider provider, Json value);

signals:
    void changed();

private:
    void replaceProviders(const QList<Provider> &fresh);
    void refetch();

    bool m_loading = false;
    quint64 m_fetch = 0;
};
