#pragma once

#include "models/provider.h"
#include "models/provider_form.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class ProviderController;
class ProviderList;
class QLabel;
class QScrollArea;

// The connections page: the first-connection banner, then the grid of the express-delivery card,
// the add card and one card per connection. It adds, signs in, re-signs in and removes them.
class ProvidersScreen : public QWidget
{
    Q_OBJECT
public:
    // `load`: fetch the list on open, and take up a pending request from a token sign-in to
    // connect iFood (the gallery and the home preview show fixtures instead).
    explicit ProvidersScreen(QWidget *parent = nullptr, bool load = true);

    ProviderController *controller() const { return m_controller.get(); }
    ProviderList *list() const { return m_list; }
    QLabel *banner() const { return m_banner; }

    // "Nova conexão", then the new connection's sign-in.
    QCoro::Task<> addProvider();
    // The "Autenticação" dialog; a connection just created goes straight to it, any other first
    // gets fresh sign-in data from the backend.
    QCoro::Task<> signIn(Provider provider, bool justCreated = false);
    // Asks, then removes.
    QCoro::Task<> removeProvider(Provider provider);

private:
    void rebuild();
    QCoro::Task<> connectIfoodAtOnce();
    QCoro::Task<> createAndSignIn(ProviderForm form);

    std::shared_ptr<ProviderController> m_controller;
    QLabel *m_banner = nullptr;
    ProviderList *m_list = nullptr;
    QScrollArea *m_scroll = nullptr;
};
