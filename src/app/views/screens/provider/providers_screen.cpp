/*
 * Builds the connections page and runs its add, sign-in and remove flows as coroutines. Signals
 * from the card list start a flow through runDetached; the flows work through the shared
 * controller, whose changed signal, like the one from currentUser(), leads back to rebuild(),
 * where banner and cards are set from the controller's list. Adding is a chain of form or preset,
 * creation and sign-in dialog, and a step that yields nothing ends it. The page can be destroyed
 * while a flow is suspended, so a flow that needs the page again after a co_await holds a QPointer
 * to it and tests that first.
 */
#include "providers_screen.h"

#include "controllers/controllers_manager.h"
#include "controllers/provider_controller.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/providers/auth/provider_auth_panel.h"
#include "views/components/providers/provider_form_view.h"
#include "views/components/providers/provider_list.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kProvidersPagePadding = 24;
constexpr int kAuthDialogWidth = 640;

// Finishes a sign-in with what the panel gathered. A refusal leaves the dialog open with what was
// typed (the notice is already up); success closes it.
QCoro::Task<> confirmFromPanel(std::shared_ptr<ProviderController> controller, QPointer<ProviderAuthPanel> panel,
                               Provider provider, Json value)
{
    // The parameters are taken by value because this coroutine outlives the panel callback that
    // starts it; references would dangle after the first suspension.
    try {
        co_await controller->doConfirmAuth(std::move(provider), std::move(value));
    } catch (const std::exception &) {
        co_return;
    }
    // The user may have closed the dialog while the confirmation was running. The QPointer is then
    // null and there is nothing left to close.
    if (panel)
        AppDialogs::close(panel, true);
}
} // namespace

ProvidersScreen::ProvidersScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(ControllersManager::shared<ProviderController>())
{
    setObjectName(QStringLiteral("page_providers"));
    auto *column = new QVBoxLayout(this);
    // No bottom margin here: the padding sits inside the scrolled content instead, so cards run to
    // the page's edge while scrolling and still end with a gap.
    column->setContentsMargins(kProvidersPagePadding, kProvidersPagePadding, kProvidersPagePadding, 0);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Conexões"), this);
    title->setObjectName(QStringLiteral("providersTitle"));
    AppStyles::title().applyTo(title);
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("providersScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("providersContent"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, kProvidersPagePadding);
    contentColumn->setSpacing(16);

    m_banner = new QLabel(QStringLiteral("Comece conectando o seu primeiro marketplace 👇"), content);
    m_banner->setObjectName(QStringLiteral("firstConnectionBanner"));
    m_banner->setWordWrap(true);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setStyleSheet(QStringLiteral("QLabel#firstConnectionBanner { background: %1; border-radius: 12px; padding: 24px; }")
                                .arg(AppColors::css(AppColors::primary())));
    AppStyles::title().withColor(AppColors::onPrimary()).applyTo(m_banner);
    m_banner->hide();
    contentColumn->addWidget(m_banner);

    m_list = new ProviderList(content);
    contentColumn->addWidget(m_list);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // These lambdas only call coroutine members, and signIn and removeProvider take their Provider
    // by value, so the signal's reference need not live past the emit.
    connect(m_list, &ProviderList::addRequested, this, [this] { runDetached(addProvider(), QStringLiteral("nova conexão")); });
    connect(m_list, &ProviderList::signInRequested, this,
            [this](const Provider &p) { runDetached(signIn(p), QStringLiteral("autenticar conexão")); });
    connect(m_list, &ProviderList::removeRequested, this,
            [this](const Provider &p) { runDetached(removeProvider(p), QStringLiteral("excluir conexão")); });
    connect(m_controller.get(), &ProviderController::changed, this, &ProvidersScreen::rebuild);
    connect(&currentUser(), &NotifierBase::changed, this, &ProvidersScreen::rebuild);
    // Shows whatever list the controller already holds, before any fetch and also when `load` is
    // false.
    rebuild();

    if (!load)
        return;
    if (device().value().openAddProvider) {
        // Asked for once, by the token sign-in that brought the user here.
        Device d = device().value();
        d.openAddProvider = false;
        device().setValue(d);
        // The zero timer lets the constructor return before the flow starts and a dialog takes
        // this page as parent. With `this` as context, the call is dropped if the page dies first.
        QTimer::singleShot(0, this, [this] { runDetached(connectIfoodAtOnce(), QStringLiteral("conectar iFood")); });
    }
    runDetached(m_controller->doGetProviders(), QStringLiteral("lista de conexões"));
}

void ProvidersScreen::rebuild()
{
    const bool loading = m_controller->loading();
    QList<Provider> providers;
    for (const auto &p : ProviderController::providers())
        providers << *p;
    const bool anyActive = std::any_of(providers.cbegin(), providers.cend(),
                                       [](const Provider &p) { return p.status == ProviderStatusEnum::active; });
    // A reload (after a reconnect, say) keeps the cards on screen and the place in the list:
    // placeholders only stand in while nothing has arrived yet, the banner follows the cards held,
    // and the grid rebuilt from scratch would otherwise drop the scroll back to the top.
    const bool waiting = loading && providers.isEmpty();
    // The banner depends on active connections, not on the number of cards: one inactive
    // connection still shows it, while an empty list that is still loading does not.
    m_banner->setVisible(!waiting && !anyActive);
    const int at = m_scroll->verticalScrollBar()->value();
    m_list->setProviders(providers, waiting);
    if (at > 0) {
        // setValue clamps to the scroll bar's current range, so the new cards are laid out first;
        // a saved position of 600 would be cut short by a stale range of 200.
        if (QLayout *layout = m_scroll->widget()->layout())
            layout->activate();
        m_scroll->verticalScrollBar()->setValue(at);
    }
}

QCoro::Task<> ProvidersScreen::addProvider()
{
    QPointer<ProvidersScreen> self(this);
    const auto form = co_await ProviderFormView::ask(this);
    if (self && form)
        co_await createAndSignIn(*form);
}

QCoro::Task<> ProvidersScreen::connectIfoodAtOnce()
{
    // Skips the form: the fields not set here keep their ProviderForm defaults, and the rest is
    // the same path addProvider takes.
    ProviderForm form;
    form.provider.provider = ProviderEnum::ifood;
    form.addToTeams = false;
    co_await createAndSignIn(std::move(form));
}

QCoro::Task<> ProvidersScreen::createAndSignIn(ProviderForm form)
{
    QPointer<ProvidersScreen> self(this);
    const auto created = co_await m_controller->doCreateProvider(std::move(form));
    if (self && created)
        co_await signIn(*created, true);
}

QCoro::Task<> ProvidersScreen::signIn(Provider provider, bool justCreated)
{
    QPointer<ProvidersScreen> self(this);
    if (!justCreated) {
        const auto fresh = co_await m_controller->doGenerateAuth(provider);
        if (!self || !fresh)
            co_return;
        // Replaced before the callback below copies it, so the panel and the confirmation both
        // work with the fresh sign-in data.
        provider = *fresh;
    }
    // The panel needs its callback at construction, but the callback needs the panel to close it.
    // The shared holder breaks that circle: it is filled once the panel exists, and its QPointer
    // turns null when the panel is deleted. The callback captures the controller rather than the
    // page, so a confirmation can finish after the page is gone.
    auto holder = std::make_shared<QPointer<ProviderAuthPanel>>();
    const std::shared_ptr<ProviderController> controller = m_controller;
    auto onDone = [controller, holder, provider](const Json &value) {
        runDetached(confirmFromPanel(controller, *holder, provider, value), QStringLiteral("confirmar autenticação"));
    };
    ProviderAuthPanel *panel = ProviderAuthPanel::authPanel(provider, onDone);
    *holder = panel;
    connect(panel, &ProviderAuthPanel::cancelled, panel, [panel] { AppDialogs::close(panel); });
    AlertDialogOptions options;
    options.maxWidth = kAuthDialogWidth;
    co_await AppDialogs::showAlertDialog(this, panel, QStringLiteral("Autenticação"), options);
}

QCoro::Task<> ProvidersScreen::removeProvider(Provider provider)
{
    QPointer<ProvidersScreen> self(this);
    const QString message = provider.status == ProviderStatusEnum::active
                                ? QStringLiteral("Você tem certeza que deseja excluir a conexão? \nEssa ação não poderá ser desfeita.")
                                : QStringLiteral("Você tem certeza que deseja excluir a conexão?");
    const bool confirmed = co_await RequestChoiceDialog::ask(this, QStringLiteral("Excluir conexão?"), message,
                                                             QStringLiteral("Excluir"));
    if (self && confirmed)
        co_await m_controller->doDeletedProvider(std::move(provider));
}
