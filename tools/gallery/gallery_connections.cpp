/*
 * Builds the pictures of the connections page by storing a demo user whose provider list is the
 * fixture, then constructing the real screen over it. Each shot pairs a page factory with an
 * optional step that receives the root widget and opens a dialog or starts a sign-in. The
 * factories write the shared current user, so each call replaces what the shot before it left
 * there. The steps start their coroutines detached, because nobody answers a dialog here and
 * waiting for the answer would hold the step up.
 */
#include "gallery_connections.h"

#include "controllers/provider_controller.h"
#include "core/run_detached.h"
#include "repositories/global_state.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/providers/provider_form_view.h"
#include "views/components/providers/provider_select.h"
#include "views/screens/provider/providers_screen.h"

#include <QTest>

namespace {
const QSize kConnWindow(1280, 720);

// Awaits a dialog's task and drops the answer, which turns a task of any result type into the
// plain Task<> handed to runDetached. The task is taken by value, so the coroutine frame owns it
// while suspended.
template<typename T>
QCoro::Task<> connShownOnly(QCoro::Task<T> dialog)
{
    co_await std::move(dialog);
}

std::shared_ptr<Provider> connProvider(qint64 id, ProviderEnum marketplace, ProviderStatusEnum status)
{
    auto p = std::make_shared<Provider>();
    p->id = id;
    p->provider = marketplace;
    p->status = status;
    // An active ifood connection carries no code or url; with any other status it carries both. So
    // connMixed() shows it without them, and connEveryStatus() shows both cases.
    if (marketplace == ProviderEnum::ifood && status != ProviderStatusEnum::active) {
        p->authData["code"] = "4821-7730";
        p->authData["url"] = "https://portal.ifood.com.br/apps/code?c=4821-7730";
    }
    if (marketplace == ProviderEnum::deliverymuch)
        p->authData["username"] = "cantina.marta";
    return p;
}

// The demo owner with these connections, so the page and the side bar read them.
void connSignedInWith(QList<std::shared_ptr<Provider>> providers)
{
    // The user is filled in completely before setValue, so a reader of currentUser() does not meet
    // one without its providers.
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta Albuquerque");
    user->email = QStringLiteral("marta@cantinadamarta.com.br");
    user->authenticated = true;
    user->entregasExpressasActive = true;
    user->providers = std::move(providers);
    currentUser().setValue(user);
}

// The order matters: the user first, then the screen built over it, then the loading flag, which
// must come after construction because it lives in the page's own controller. The page has no
// parent, so the caller takes it over.
QWidget *connPage(QList<std::shared_ptr<Provider>> providers, bool loading = false)
{
    connSignedInWith(std::move(providers));
    auto *page = new ProvidersScreen(nullptr, false);
    page->controller()->setLoading(loading);
    return page;
}

// A working store: every marketplace once, each status at least once.
QList<std::shared_ptr<Provider>> connMixed()
{
    using P = ProviderEnum;
    using S = ProviderStatusEnum;
    return {connProvider(1, P::ifood, S::active), connProvider(2, P::deliverymuch, S::active),
            connProvider(3, P::anotaai, S::pending), connProvider(4, P::maisdelivery, S::expired),
            connProvider(5, P::uairango, S::inactive), connProvider(6, P::aipede, S::pending)};
}

// Every marketplace in every status, a row per marketplace.
QList<std::shared_ptr<Provider>> connEveryStatus()
{
    QList<std::shared_ptr<Provider>> list;
    // One counter runs across both loops, so ids stay unique although each marketplace repeats
    // once per status.
    qint64 id = 1;
    for (const ProviderEnum &marketplace : ProviderEnum::conectaveis())
        for (const ProviderStatusEnum &status : ProviderStatusEnum::values())
            list << connProvider(id++, marketplace, status);
    return list;
}
} // namespace

QList<Gallery::Shot> GalleryConnections::shots()
{
    QList<Gallery::Shot> list;
    list << Gallery::Shot{QStringLiteral("connections-loading"), kConnWindow, [] { return connPage({}, true); }, {}};
    list << Gallery::Shot{QStringLiteral("connections-empty"), kConnWindow, [] { return connPage({}); }, {}};
    list << Gallery::Shot{QStringLiteral("connections-mixed"), kConnWindow, [] { return connPage(connMixed()); }, {}};
    list << Gallery::Shot{QStringLiteral("connections-narrow"), QSize(700, 900), [] { return connPage(connMixed()); }, {}};
    list << Gallery::Shot{QStringLiteral("connections-every-status"), QSize(1280, 1960),
                          [] { return connPage(connEveryStatus()); }, {}};
    list << Gallery::Shot{QStringLiteral("connections-new"), kConnWindow, [] { return connPage({}); }, [](QWidget *root) {
                              runDetached(connShownOnly(ProviderFormView::ask(root)), QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("connections-new-required"), kConnWindow, [] { return connPage({}); },
                          [](QWidget *root) {
                              runDetached(connShownOnly(ProviderFormView::ask(root)), QStringLiteral("galeria"));
                              // Runs the event loop for 30 ms so the form started above can
                              // appear; if it is still missing, findChild gives null and the
                              // submit is skipped.
                              QTest::qWait(30);
                              if (auto *form = root->findChild<ProviderFormView *>()) {
                                  // Clears the chosen marketplace first, so that submit() meets a
                                  // form without one.
                                  form->findChild<ProviderSelect *>()->setProvider(std::nullopt);
                                  form->submit();
                              }
                          }};
    list << Gallery::Shot{QStringLiteral("connections-disconnect"), kConnWindow, [] { return connPage(connMixed()); },
                          [](QWidget *root) {
                              runDetached(connShownOnly(RequestChoiceDialog::ask(
                                              root, QStringLiteral("Excluir conexão?"),
                                              QStringLiteral("Você tem certeza que deseja excluir a conexão? \nEssa ação não poderá ser desfeita."),
                                              QStringLiteral("Excluir"))),
                                          QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("connections-sign-in"), kConnWindow, [] { return connPage(connMixed()); },
                          [](QWidget *root) {
                              auto *page = root->findChild<ProvidersScreen *>();
                              if (page)
                                  runDetached(page->signIn(*connProvider(7, ProviderEnum::ifood, ProviderStatusEnum::pending), true),
                                              QStringLiteral("galeria"));
                          }};
    return list;
}
