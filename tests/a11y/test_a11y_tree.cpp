#include "test_registry.h"
#include "app_window.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "services/patch_updater.h"
#include "test_env.h"
#include "views/components/balcao_title_bar.h"
#include "views/components/orders/novo_pedido_button.h"
#include "views/components/orders/order_alert_button.h"
#include "views/components/orders/storefront_banner.h"
#include "views/components/custom_scaffold.h"
#include "views/components/customer_search_dropdown.h"
#include "views/components/inputs/date_picker_dialog.h"
#include "views/components/kit_showcase.h"
#include "views/components/navigation/side_bar_entry.h"
#include "views/components/navigation/theme_mode_switch.h"
#include "views/components/navigation/top_bar.h"
#include "views/components/navigation/user_menu.h"
#include "views/screens/auth/login_page.h"
#include "views/screens/auth/password_reset_page.h"
#include "controllers/controllers_manager.h"
#include "controllers/password_reset_controller.h"
#include "team_preview.h"
#include "views/screens/team/team_page.h"
#include "views/components/team/funcao_form.h"
#include "views/components/team/member_form.h"
#include "views/screens/home/home_page.h"
#include "views/screens/provider/providers_screen.h"
#include "views/components/providers/provider_form_view.h"
#include "home_preview.h"
#include "views/screens/splash/patch_update_screen.h"
#include "views/screens/splash/splash_page.h"
#include "repositories/global_state.h"
#include "views/components/orders/order_card.h"
#include "views/screens/orders/order_screen.h"
#include "views/screens/splash/update_required_screen.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/inputs/checkbox_control.h"
#include "controllers/cancellation_controller.h"
#include "dispute_preview.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/dialogs/fullscreen_gallery.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/dialogs/storefront_cancel_dialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

// Every page and dialog, walked as a screen reader walks it: a control a user acts on must have a
// name the reader can say. A new page joins by adding a row to walk_data().
namespace {
// What the walk shows: the page to push, and what to do once it is up (open a dialog or a menu).
// `after` returns the top-level widget to walk when it is not the window (a pop-up).
struct Scene {
    std::function<QWidget *()> page;
    std::function<QWidget *(AppWindow &)> after;
    QSize size = QSize(1280, 720);
};

bool actsOn(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

QString where(QAccessibleInterface *iface)
{
    QStringList path;
    for (QObject *o = iface->object(); o; o = o->parent())
        path.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return QStringLiteral("%1 (role %2)").arg(path.join(QLatin1Char('/'))).arg(int(iface->role()), 0, 16);
}

struct Walk {
    QStringList unnamed;
    QStringList names; // of every control a user acts on
};

// What a reader says the control is called.
QString spokenName(QAccessibleInterface *iface)
{
    // On Linux a drop-down's own name is its current choice; its label comes as a "labelled by"
    // relation, and that is what has to be there.
    if (qobject_cast<QComboBox *>(iface->object())) {
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name).trimmed();
    }
    return iface->text(QAccessible::Name).trimmed();
}

void walk(QAccessibleInterface *iface, Walk &out, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 80)
        return;
    if (actsOn(iface->role())) {
        const QString name = spokenName(iface);
        if (name.isEmpty())
            out.unnamed << where(iface);
        else
            out.names << name;
    }
    // A drop-down's own list belongs to it; the box carries the name.
    if (iface->role() == QAccessible::ComboBox && qobject_cast<QComboBox *>(iface->object()))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), out, depth + 1);
}

Walk walkWidget(QWidget *top)
{
    Walk out;
    walk(QAccessible::queryAccessibleInterface(top), out);
    return out;
}

void settle() { QTest::qWait(60); }

// Opens a dialog and leaves it open; what it is closed with does not matter here.
template<typename T>
QCoro::Task<> leaveOpen(QCoro::Task<T> dialog)
{
    co_await std::move(dialog);
}

QWidget *loginPage()
{
    LoginPage::Fixture fixture;
    return LoginPage::withFixture(fixture);
}

QWidget *homePage(bool openMenu, bool openReports)
{
    Setting s = settings().value();
    s.supportUrl = QUrl(QStringLiteral("https://ajuda.ridodor.com.br"));
    settings().setValue(s);
    auto *page = HomePreview::page(HomePreview::demoOwner(), PagesEnum::orders);
    if (openMenu || openReports) {
        QTimer::singleShot(0, page, [page, openMenu, openReports] {
            if (openReports) {
                if (auto *group = page->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports")))
                    group->click();
            }
            if (openMenu)
                page->scaffold()->topBar()->openUserMenu();
        });
    }
    return page;
}

QWidget *plainPage() { return new QLabel(QStringLiteral("Pedidos")); }

QWidget *bannerPage(const char *status)
{
    storefrontStatus().setValue(StorefrontStatus::fromJson(Json::parse(status)));
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new StorefrontBanner(page));
    layout->addWidget(new NovoPedidoButton(page), 0, Qt::AlignRight);
    layout->addStretch(1);
    return page;
}

// A live order as the backend sends it, moves allowed by the backend.
Order walkOrder(int id, const char *status, const char *provider = "ifood", Json extra = Json::object())
{
    Json json = Json::parse(R"({"order_type":"delivery","is_scheduled":false,"total":"59.90","can_change_status":true,
        "provider_created_at":"2026-12-14T18:40:00Z","customer":{"name":"Ana Souza","phone":"(16) 99612-4410"},"products":[]})");
    json["id"] = id;
    json["display_id"] = std::to_string(id);
    json["status"] = status;
    if (*provider)
        json["provider"] = Json{{"id", 1}, {"provider", provider}, {"status", "active"}};
    json.update(extra);
    return Order::fromJson(json);
}

// The board with a scheduled order, orders in three statuses, an express delivery and a
// storefront order.
QWidget *boardPage(bool empty)
{
    QList<Order> orders;
    if (!empty) {
        const QString prepare = AppClock::now().addSecs(3600).toUTC().toString(Qt::ISODate);
        const QString end = AppClock::now().addSecs(7200).toUTC().toString(Qt::ISODate);
        orders << walkOrder(1041, "created") << walkOrder(1042, "confirmed", "")
               << walkOrder(1043, "confirmed", "deliverymuch",
                            Json{{"is_scheduled", true}, {"prepare_at", prepare.toStdString()},
                                 {"schedule_start_at", prepare.toStdString()}, {"schedule_end_at", end.toStdString()}})
               << walkOrder(1044, "finishing_preparation", "ifood",
                            Json{{"entregas_expressas_data", {{"id", 8}, {"status", "Coletado"}, {"order_status", "collected"}}}});
    }
    ordersQueue().setValue(orders);
    return new OrderScreen(nullptr, false);
}

// The connections page of a store with an active iFood and Delivery Much and an expired Mais Delivery.
QWidget *connectionsPage()
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->authenticated = true;
    for (const auto &[id, marketplace, status] : {std::tuple{1, "ifood", "active"}, std::tuple{2, "deliverymuch", "active"},
                                                  std::tuple{3, "maisdelivery", "expired"}})
        user->providers << std::make_shared<Provider>(Provider::fromJson({{"id", id}, {"provider", marketplace}, {"status", status}}));
    currentUser().setValue(user);
    return new ProvidersScreen(nullptr, false);
}

CancellationController &walkController()
{
    static auto *controller = new CancellationController(QStringLiteral("http://127.0.0.1:9/ifood/"));
    return *controller;
}

IfoodDisputeAlternative walkAlternative(const QString &type)
{
    for (const IfoodDisputeAlternative &a : DisputePreview::dispute(AppClock::now(), 600000, {}).alternatives) {
        if (a.type == type)
            return a;
    }
    return {};
}
} // namespace

Q_DECLARE_METATYPE(Scene)

class TestA11yTree : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void initTestCase() { AppWindow::prepareOffline(); }

    void cleanup()
    {
        LoadingOverlay::hide();
        Timing::setScale(0.001);
        ordersQueue().setValue({});
    }

    void walk_data()
    {
        QTest::addColumn<Scene>("scene");
        // Names a reader must say on that page: the field labels and the icon buttons' purposes.
        QTest::addColumn<QStringList>("heard");

        QTest::addRow("splash") << Scene{[] { return new SplashPage(nullptr, false); }, {}} << QStringList{};
        QTest::addRow("sign-in and sign-up")
            << Scene{loginPage, {}}
            << QStringList{QStringLiteral("E-mail"), QStringLiteral("Senha"), QStringLiteral("Mostrar senha"),
                           QStringLiteral("Esqueci minha senha"), QStringLiteral("Continuar"), QStringLiteral("Nome"),
                           QStringLiteral("Confirme a senha"), QStringLiteral("Ainda não tem conta? Cadastre-se")};
        QTest::addRow("password reset, e-mail") << Scene{[] { return new PasswordResetPage(); }, {}}
                                                << QStringList{QStringLiteral("E-mail"), QStringLiteral("Enviar código"),
                                                               QStringLiteral("Voltar para o login")};
        QTest::addRow("password reset, code") << Scene{[] {
            auto *page = new PasswordResetPage();
            ControllersManager::shared<PasswordResetController>()->showStep(PasswordResetStep::code, QStringLiteral("caio@cantina.com.br"));
            return page;
        }, {}} << QStringList{QStringLiteral("Dígito 1 do código"), QStringLiteral("Dígito 6 do código"),
                              QStringLiteral("Reenviar código"), QStringLiteral("Voltar para o login")};
        QTest::addRow("password reset, new password") << Scene{[] {
            auto *page = new PasswordResetPage();
            ControllersManager::shared<PasswordResetController>()->showStep(PasswordResetStep::password, QStringLiteral("caio@cantina.com.br"));
            return page;
        }, {}} << QStringList{QStringLiteral("Nova senha"), QStringLiteral("Confirme a nova senha"), QStringLiteral("Mostrar senha"),
                              QStringLiteral("Salvar e entrar")};
        QTest::addRow("team, owner") << Scene{[] { return TeamPreview::page(RoleEnum::user, 2); }, {}}
                                     << QStringList{QStringLiteral("Nova função"), QStringLiteral("Editar Atendente"),
                                                    QStringLiteral("Apagar função Atendente"), QStringLiteral("Incluir pessoa"),
                                                    QStringLiteral("Trocar função de Caio Souza"),
                                                    QStringLiteral("Remover Caio Souza da equipe")};
        QTest::addRow("team, role form") << Scene{[] { return TeamPreview::page(RoleEnum::user, 1); }, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(FuncaoForm::ask(w.root.get(), TeamPreview::roles().first(), TeamPreview::catalogue())),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Nome da função"), QStringLiteral("Ver pedidos"), QStringLiteral("Gerenciar equipe"),
                          QStringLiteral("Salvar função"), QStringLiteral("Fechar")};
        QTest::addRow("team, new member") << Scene{[] { return TeamPreview::page(RoleEnum::user, 1); }, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(MemberForm::ask(w.root.get(), TeamPreview::team(), std::nullopt)), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Nome completo"), QStringLiteral("E-mail"), QStringLiteral("Função"),
                          QStringLiteral("Enviar convite")};
        QTest::addRow("team, member's role") << Scene{[] { return TeamPreview::page(RoleEnum::cashier, 1); }, [](AppWindow &w) -> QWidget * {
            const Team team = TeamPreview::team();
            runDetached(leaveOpen(MemberForm::ask(w.root.get(), team, team.members.first())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Função"), QStringLiteral("Salvar função")};
        QTest::addRow("update required") << Scene{[] {
            Setting s;
            s.updateAvailable = true;
            s.updateUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar"));
            s.installerUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar/ridodor.deb"));
            settings().setValue(s);
            return new UpdateRequiredScreen();
        }, {}} << QStringList{QStringLiteral("Baixar e instalar")};
        QTest::addRow("patch failed") << Scene{[] {
            auto *page = new PatchUpdateScreen(nullptr, std::make_unique<PatchUpdater>(QString()), false);
            page->setState(false, false, QStringLiteral("Erro"));
            return page;
        }, {}} << QStringList{QStringLiteral("Tentar novamente")};
        QTest::addRow("home, wide") << Scene{[] { return homePage(false, true); }, {}}
                                    << QStringList{QStringLiteral("Abrir menu"), QStringLiteral("Menu do usuário"),
                                                   QStringLiteral("Pedidos"), QStringLiteral("Conexões"),
                                                   QStringLiteral("Relatórios"), QStringLiteral("Analítico"),
                                                   QStringLiteral("Impressoras"), QStringLiteral("Suporte"),
                                                   QStringLiteral("Aviso de pedido novo"), QStringLiteral("Novo pedido")};
        QTest::addRow("home, icons only") << Scene{[] { return homePage(false, false); }, {}, QSize(1000, 720)}
                                          << QStringList{QStringLiteral("Pedidos"), QStringLiteral("Impressoras")};
        QTest::addRow("home, user menu") << Scene{[] { return homePage(true, false); }, {}}
                                         << QStringList{QStringLiteral("Automático"), QStringLiteral("Claro"),
                                                        QStringLiteral("Escuro"), QStringLiteral("Sair")};
        QTest::addRow("kit controls") << Scene{[] { return KitShowcase::buildControls(); }, {}}
                                      << QStringList{QStringLiteral("Nome"), QStringLiteral("Preço"),
                                                     QStringLiteral("Início"), QStringLiteral("Abrir calendário"),
                                                     QStringLiteral("Modalidade"), QStringLiteral("Limpar"),
                                                     QStringLiteral("Cliente"), QStringLiteral("Observação")};
        QTest::addRow("customer picker, open")
            << Scene{[] { return KitShowcase::buildControls(); },
                     [](AppWindow &w) -> QWidget * {
                         auto *picker = w.root->findChild<CustomerSearchDropdown *>();
                         picker->open();
                         return picker->popup();
                     }}
            << QStringList{QStringLiteral("Pesquisar Cliente"), QStringLiteral("Clientes")};
        QTest::addRow("notices") << Scene{plainPage, [](AppWindow &) -> QWidget * {
            // Notices stay their real 6 s: the test clock would let them go before the walk.
            Timing::setScale(1.0);
            AppToasts::success(QStringLiteral("Pedido confirmado"), QStringLiteral("O pedido #1042 foi para a cozinha."));
            AppToasts::error(QString(), QStringLiteral("Sem conexão"));
            return nullptr;
        }} << QStringList{QStringLiteral("Fechar aviso")};
        QTest::addRow("confirm dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(AppDialogs::showConfirmDialog(w.root.get(), QStringLiteral("Excluir"),
                                                                QStringLiteral("Esta conexão será removida."),
                                                                QStringLiteral("Excluir conexão?"), true)),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Cancelar"), QStringLiteral("Excluir")};
        QTest::addRow("alert dialog") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(AppDialogs::showAlertDialog(w.root.get(), new QLabel(QStringLiteral("Pedido cancelado.")),
                                                              QStringLiteral("Aviso"))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Fechar")};
        QTest::addRow("date picker") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DatePickerDialog::pick(w.root.get(), QDate(2026, 12, 14), {}, {})),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Mês anterior"), QStringLiteral("Próximo mês"), QStringLiteral("OK")};
        QTest::addRow("loading") << Scene{plainPage, [](AppWindow &) -> QWidget * {
            LoadingOverlay::show(QStringLiteral("Validando suas informações, por favor aguarde..."));
            return nullptr;
        }} << QStringList{};
        QTest::addRow("free-text reason") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ReasonTextDialog::ask(w.root.get())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Digite o motivo do cancelamento"), QStringLiteral("Continuar"), QStringLiteral("Fechar")};
        QTest::addRow("storefront cancellation") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(StorefrontCancelDialog::ask(w.root.get(), QStringLiteral("1187"))), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Motivo (opcional)"), QStringLiteral("Voltar"), QStringLiteral("Cancelar pedido")};
        QTest::addRow("iFood reason") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ReasonChoiceDialog::askIfoodReason(w.root.get(), []() -> QCoro::Task<QList<IfoodCancelReason>> {
                            co_return QList<IfoodCancelReason>{};
                        })),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Selecione o motivo do cancelamento"), QStringLiteral("Continuar")};
        QTest::addRow("delay alternative") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeAlternativeDialog::ask(w.root.get(), walkAlternative(QStringLiteral("ADDITIONAL_TIME")))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Selecione quanto tempo você precisa para entregar o pedido"),
                          QStringLiteral("Selecione o motivo do atraso"), QStringLiteral("Continuar")};
        QTest::addRow("refund alternative") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeAlternativeDialog::ask(w.root.get(), walkAlternative(QStringLiteral("REFUND")))),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Valor do Reembolso"), QStringLiteral("Continuar")};
        QTest::addRow("dispute") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            const QList<QUrl> photos{QUrl(QStringLiteral("http://127.0.0.1:9/a.png")), QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))};
            runDetached(leaveOpen(DisputeDialog::open(w.root.get(), DisputePreview::dispute(AppClock::now(), 600000, photos),
                                                      DisputePreview::order(), DisputePreview::ifoodConnection(), &walkController())),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Ver detalhes do Pedido #4821"), QStringLiteral("Abrir evidência 1"),
                          QStringLiteral("Abrir evidência 2"), QStringLiteral("Aceitar"), QStringLiteral("Recusar"),
                          QStringLiteral("Atraso"), QStringLiteral("Reembolso")};
        QTest::addRow("dispute, a 1280 × 720 window at 1.5 scale") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(DisputeDialog::open(w.root.get(), DisputePreview::dispute(AppClock::now(), 600000, {}),
                                                      DisputePreview::order(), DisputePreview::ifoodConnection(), &walkController())),
                        QStringLiteral("teste"));
            return nullptr;
        }, QSize(854, 480)} << QStringList{QStringLiteral("Aceitar"), QStringLiteral("Recusar")};
        QTest::addRow("photo viewer") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(FullscreenGallery::open(w.root.get(),
                                                          {QUrl(QStringLiteral("http://127.0.0.1:9/a.png")),
                                                           QUrl(QStringLiteral("http://127.0.0.1:9/b.png"))},
                                                          0)),
                        QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Voltar"), QStringLiteral("Próxima foto")};
        QTest::addRow("storefront banner, set-up pending")
            << Scene{[] { return bannerPage(R"({"activation":{"pendentes":2,"proximo":"Cadastre o endereço"}})"); }, {}}
            << QStringList{QStringLiteral("Seu cardápio ainda não está no ar. Faltam 2 passos."), QStringLiteral("Novo pedido")};
        QTest::addRow("storefront banner, open") << Scene{[] { return bannerPage(R"({"open":true,"no_ar":true})"); }, {}}
                                                 << QStringList{QStringLiteral("Fechar agora")};
        QTest::addRow("storefront banner, outside hours")
            << Scene{[] { return bannerPage(R"({"open":false,"reason":"outside_hours","next_opening_at":"2026-12-15T11:00:00"})"); }, {}}
            << QStringList{QStringLiteral("Abrir agora")};
        QTest::addRow("order alert bell") << Scene{[] { return new OrderAlertButton(); }, {}}
                                          << QStringList{QStringLiteral("Aviso de pedido novo")};
        QTest::addRow("order alert menu") << Scene{[] { return new OrderAlertButton(); }, [](AppWindow &w) -> QWidget * {
            return w.root->findChild<OrderAlertButton *>()->openMenu();
        }} << QStringList{QStringLiteral("Abrir o pedido na tela"), QStringLiteral("Tocar som ao chegar")};
        QTest::addRow("orders board") << Scene{[] { return boardPage(false); }, {}, QSize(1400, 860)}
                                      << QStringList{QStringLiteral("Agendados"), QStringLiteral("Recebido"),
                                                     QStringLiteral("Pedido #1041"), QStringLiteral("Pedido #1044"),
                                                     QStringLiteral("Confirmar"), QStringLiteral("Preparar")};
        QTest::addRow("orders board, empty") << Scene{[] { return boardPage(true); }, {}} << QStringList{};
        QTest::addRow("order opened from its card") << Scene{plainPage, [](AppWindow &w) -> QWidget * {
            runDetached(OrderCard::openOrder(w.root.get(), walkOrder(1041, "created")), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Confirmar"), QStringLiteral("Cancelar"), QStringLiteral("Fechar")};
        QTest::addRow("counter title bar") << Scene{[] { return new BalcaoTitleBar(); }, {}}
                                           << QStringList{QStringLiteral("Recarregar"), QStringLiteral("Fechar")};
        QTest::addRow("connections") << Scene{connectionsPage, {}}
                                     << QStringList{QStringLiteral("Desconectar IFood"), QStringLiteral("Ver lojas do Delivery Much"),
                                                    QStringLiteral("Reconectar Mais Delivery"),
                                                    QStringLiteral("Excluir conexão Mais Delivery")};
        QTest::addRow("new connection") << Scene{connectionsPage, [](AppWindow &w) -> QWidget * {
            runDetached(leaveOpen(ProviderFormView::ask(w.root.get())), QStringLiteral("teste"));
            return nullptr;
        }} << QStringList{QStringLiteral("Integração"), QStringLiteral("Adicionar a todas as equipes"), QStringLiteral("Continuar")};
    }

    void walk()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, heard);
        AppWindow window(scene.size);
        window.navigator->push(scene.page());
        settle();
        QWidget *top = window.root.get();
        if (scene.after) {
            if (QWidget *other = scene.after(window))
                top = other;
            settle();
        }
        const Walk found = walkWidget(top);
        QVERIFY2(found.unnamed.isEmpty(), qPrintable(QStringLiteral("sem nome:\n  ") + found.unnamed.join(QStringLiteral("\n  "))));
        for (const QString &name : heard)
            QVERIFY2(found.names.contains(name), qPrintable(name + QStringLiteral(" não está em: ") + found.names.join(QStringLiteral(", "))));
    }

    // Painted controls tell a reader what they are and in which state they are.
    void paintedControlsActAsWhatTheyLookLike()
    {
        SwitchControl sound(QStringLiteral("Som"));
        sound.setChecked(true);
        auto *switchIface = QAccessible::queryAccessibleInterface(&sound);
        QCOMPARE(switchIface->role(), QAccessible::CheckBox);
        QCOMPARE(switchIface->text(QAccessible::Name), QStringLiteral("Som"));
        QVERIFY(switchIface->state().checkable);
        QVERIFY(switchIface->state().checked);

        CheckboxControl featured(QStringLiteral("Destaque"));
        auto *checkIface = QAccessible::queryAccessibleInterface(&featured);
        QCOMPARE(checkIface->role(), QAccessible::CheckBox);
        QVERIFY(checkIface->state().checkable);
        QVERIFY(!checkIface->state().checked);
        QVERIFY(checkIface->actionInterface());
        checkIface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(featured.isChecked());

        // The theme switch is three choices of which one is on.
        ThemeModeSwitch modes;
        for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
            QAccessibleInterface *choice = QAccessible::queryAccessibleInterface(modes.button(mode));
            QCOMPARE(choice->role(), QAccessible::RadioButton);
            QCOMPARE(choice->state().checked, mode == themeMode().value());
        }

        AppWindow window(QSize(1280, 720));
        auto *home = homePage(false, false);
        window.navigator->push(home);
        settle();
        auto *orders = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_orders"));
        auto *printers = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_printers"));
        auto *reports = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports"));
        QVERIFY(orders && printers && reports);
        QAccessibleInterface *ordersIface = QAccessible::queryAccessibleInterface(orders);
        QCOMPARE(ordersIface->role(), QAccessible::PageTab);
        QVERIFY(ordersIface->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(printers)->state().selected);

        // The reader's press goes to the page, as a click would.
        QAccessibleInterface *printersIface = QAccessible::queryAccessibleInterface(printers);
        printersIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(AppSettings::currentScreen().value(), PagesEnum::printers);

        QAccessibleInterface *reportsIface = QAccessible::queryAccessibleInterface(reports);
        QCOMPARE(reportsIface->role(), QAccessible::Button);
        QVERIFY(reportsIface->state().expandable);
        QVERIFY(!reportsIface->state().expanded);
        reports->click();
        settle();
        reports = home->findChild<SideBarEntry *>(QStringLiteral("sideBarEntry_reports"));
        QVERIFY(QAccessible::queryAccessibleInterface(reports)->state().expanded);
    }
};

RIDODOR_TEST_MAIN(TestA11yTree)
#include "test_a11y_tree.moc"
