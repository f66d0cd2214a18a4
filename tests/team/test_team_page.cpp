/*
 * Drives the real team page in a shown window against a local fake HTTP server, and checks both
 * the texts on screen and the requests that were sent. A test first sets the server's answers,
 * then opens the page, clicks and types through QTest, and uses the QTRY macros where a result
 * arrives later through the event loop. The server is shared by the whole class, while init()
 * resets its answers, the sign-in and the controllers and builds a new window for each test.
 * Widgets are found by object name or visible text, so renaming either in the views breaks tests
 * here.
 */
#include "test_registry.h"
#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "team_fixtures.h"
#include "test_env.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/team/funcao_form.h"
#include "views/screens/team/team_page.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestTeamPage : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    // Declared after m_env, so the private folders and environment are set before the server is
    // constructed, and the server is destroyed before the temporary folder goes away.
    FakeHttpServer m_server;
    // Empty outside the span from init() to cleanup(); root() dereferences it and must not be
    // called then.
    std::unique_ptr<AppWindow> m_window;

    // Opening the page is what starts its loading, so the server's answers and any different
    // sign-in must be in place before this call.
    TeamPage *open()
    {
        auto *page = new TeamPage();
        m_window->navigator->replaceAll(page);
        return page;
    }
    QWidget *root() const { return m_window->root.get(); }
    // Waits for the topmost dialog to carry this title, and returns null if it does not within
    // qWaitFor's default time. Callers check the result with QVERIFY themselves, because a failed
    // QVERIFY leaves just the function it is written in and would not stop the test from here.
    AppDialog *waitDialog(const QString &title)
    {
        if (!QTest::qWaitFor([&] { return teamDialogTitle(teamTopDialog(root())) == title; }))
            return nullptr;
        return teamTopDialog(root());
    }
    // Serves team 5, which is why later paths contain /api/teams/5. The same roles go into the
    // team record and the role list, so the two replies agree with each other. The arguments are
    // JSON arrays as text, and "[]" means none.
    void serveOneTeam(const QByteArray &users = "[" + kTeamCaio + "]", const QByteArray &roles = "[" + kTeamAtendente + "]")
    {
        m_server.onJson("GET", "/api/teams", 200, "{\"data\":[" + teamRecord(5, users, roles) + "]}");
        m_server.onJson("GET", "/api/roles", 200, teamRolesBody(roles));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Set after start(), when the server can tell its address, and before the first page makes
        // a call.
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    void init()
    {
        m_server.reset();
        // Signs in as the shop owner by default. A test that needs another role calls teamSignIn()
        // again before open().
        teamSignIn(RoleEnum::user);
        // The controllers are shared objects, so without this a team loaded by one test would
        // still be there for the next.
        ControllersManager::resetAll();
        // Notices last their real time: the checks read them.
        Timing::setScale(1.0);
        m_window = std::make_unique<AppWindow>();
        // Mouse clicks and the scroll geometry checked further down need a window that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(root()));
    }
    // QtTest runs this after a failed test too, so a window left with an open dialog does not
    // reach the next test.
    void cleanup() { m_window.reset(); }

    // Who sees the roles section, and which calls the page makes for them.
    void rolesSectionFollowsTheRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("rolesShown");
        QTest::newRow("owner") << int(RoleEnum::user) << true;
        QTest::newRow("admin") << int(RoleEnum::admin) << true;
        // Holding team.manage is enough to see the members but not the roles section, and for this
        // user the page does not even ask for the roles.
        QTest::newRow("cashier with the right") << int(RoleEnum::cashier) << false;
    }
    void rolesSectionFollowsTheRole()
    {
        QFETCH(int, role);
        QFETCH(bool, rolesShown);
        // The same right is given in the three rows, so the role is the one thing that differs
        // between them.
        teamSignIn(RoleEnum(RoleEnum::Value(role)), {QStringLiteral("team.manage")});
        serveOneTeam();
        TeamPage *page = open();
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("memberName")), QStringList{QStringLiteral("Caio Souza")});
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/roles")).size(), rolesShown ? 1 : 0);
        // The roles come in a reply of their own and may arrive after the members, hence the
        // second wait. The card says 2 people although the team lists one: the number comes from
        // the role's own record.
        if (rolesShown)
            QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("funcaoCardSummary")), QStringList{QStringLiteral("1 permissão • 2 pessoas")});
        // The section must be absent from the widget tree, not merely hidden.
        QCOMPARE(page->findChild<QWidget *>(QStringLiteral("teamRolesSection")) != nullptr, rolesShown);
        QCOMPARE(teamLabelTexts(page, QStringLiteral("memberLine")), QStringList{QStringLiteral("caio@cantina.com.br • Atendente")});
        QCOMPARE(teamLabelTexts(page, QStringLiteral("teamMembersSubtitle")),
                 QStringList{QStringLiteral("Quem entra aqui enxerga os pedidos da loja. O que faz com eles é a função.")});
    }

    void loadingThenUnavailable()
    {
        FakeHttpServer::Response slow;
        slow.status = 500;
        slow.body = R"({"message":"Fora do ar"})";
        // The delay keeps the request pending long enough for the loading text to be read by the
        // plain QCOMPARE right after opening.
        slow.delayMs = 300;
        m_server.on("GET", "/api/teams", slow);
        m_server.onJson("GET", "/api/roles", 500, "{}");
        TeamPage *page = open();
        QCOMPARE(teamLabelTexts(page, QStringLiteral("teamPageState")), QStringList{QStringLiteral("Carregando a equipe…")});
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("teamPageState")), QStringList{QStringLiteral("Equipe indisponível agora.")});
        // The roles section stays, with its empty text: the failure of the roles is quiet.
        QCOMPARE(teamLabelTexts(page, QStringLiteral("teamRolesEmpty")).size(), 1);
        // Two requests failed but a single notice is shown, the one for the team.
        QCOMPARE(root()->findChildren<ToastCard *>().size(), 1);
    }

    void unreadableTeamShowsUnavailable()
    {
        // The reply is a 200, but the team has no owner id, which Team::fromJson refuses. The page
        // must treat that like a failed request rather than show an empty team.
        m_server.onJson("GET", "/api/teams", 200, R"({"data":[{"id":5,"users":[]}]})");
        m_server.onJson("GET", "/api/roles", 200, teamRolesBody("[]"));
        TeamPage *page = open();
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("teamPageState")), QStringList{QStringLiteral("Equipe indisponível agora.")});
    }

    void twoTeamsNameTheirOwners()
    {
        // The body is a bare list here, without the "data" wrapper used by serveOneTeam(), so this
        // also covers that form of the reply. The second team has no owner record and gets the
        // "outro lojista" text.
        m_server.onJson("GET", "/api/teams", 200,
                        "[" + teamRecord(5, "[]", "[]", R"({"name":"Marta"})") + "," + teamRecord(6, "[]", "[]") + "]");
        m_server.onJson("GET", "/api/roles", 200, teamRolesBody("[]"));
        TeamPage *page = open();
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("teamMembersSubtitle")),
                     (QStringList{QStringLiteral("Equipe de Marta"), QStringLiteral("Equipe de outro lojista")}));
        // With two teams there are two member sections, and each shows its own empty text.
        QCOMPARE(teamLabelTexts(page, QStringLiteral("teamMembersEmpty")).size(), 2);
    }

    void deletingARoleInUseAsksFirst()
    {
        serveOneTeam();
        TeamPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("funcaoCardDelete")));
        // Drops the requests made while loading, so the checks below see just what the clicks
        // cause.
        m_server.clear();
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("funcaoCardDelete")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Apagar a função \"Atendente\"?"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Esta função está em uso por 2 pessoas. Troque a função dessas pessoas antes de apagar."));
        QVERIFY(m_server.requests().isEmpty());
        // Cancelling sends nothing; confirming deletes, and both lists come back.
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
        // Waits for the dialog to be gone before the card is clicked again, as an open dialog
        // would still be the topmost one.
        QTRY_VERIFY(!teamTopDialog(root()));
        QVERIFY(m_server.requests().isEmpty());
        m_server.onJson("DELETE", "/api/roles/7", 200, "{}");
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("funcaoCardDelete")), Qt::LeftButton);
        dialog = waitDialog(QStringLiteral("Apagar a função \"Atendente\"?"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QAbstractButton *>(QStringLiteral("confirmOk"))->text(), QStringLiteral("Apagar"));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmOk")), Qt::LeftButton);
        // The reload comes after the DELETE has been answered, so waiting for it first lets the
        // DELETE below be counted without another wait.
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/teams")).size(), 1);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/roles/7")).size(), 1);
        // Paths are matched whole: the DELETE to /api/roles/7 is not counted here, so the 1 is the
        // reload of the list.
        QCOMPARE(m_server.requestsTo(QStringLiteral("/api/roles")).size(), 1);
    }

    // Ticking pulls in what a permission needs; clearing drops what needs it; the save sends both.
    void roleFormAppliesTheDependencyRule()
    {
        serveOneTeam("[]", "[]");
        TeamPage *page = open();
        QTRY_VERIFY(teamButton(page, QStringLiteral("Nova função")));
        // Waits for the five permissions to arrive, because the boxes looked up below stand for
        // entries of that catalogue.
        QTRY_COMPARE(page->catalogue().size(), 5);
        QTest::mouseClick(teamButton(page, QStringLiteral("Nova função")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Nova função"));
        QVERIFY(dialog);
        auto *form = dialog->findChild<FuncaoForm *>();
        auto box = [&](const char *key) { return form->checkBoxFor(QString::fromLatin1(key)); };
        // One click on orders.create must tick orders.status, which it needs, and orders.view,
        // which orders.status needs.
        QTest::mouseClick(box("orders.create"), Qt::LeftButton);
        QVERIFY(box("orders.view")->isChecked());
        QVERIFY(box("orders.status")->isChecked());
        // The reverse direction: clearing the root of the chain clears both boxes above it,
        // although just one of them depends on it directly.
        QTest::mouseClick(box("orders.view"), Qt::LeftButton);
        QVERIFY(!box("orders.create")->isChecked());
        QVERIFY(!box("orders.status")->isChecked());
        // This also ticks catalog.view, which is why the body checked at the end holds two
        // permissions after a single click.
        QTest::mouseClick(box("catalog.edit"), Qt::LeftButton);

        // An empty name is refused before anything is sent.
        m_server.clear();
        // The error is compared without waiting, so the name check has to run within the click
        // itself.
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Salvar função")), Qt::LeftButton);
        QCOMPARE(dialog->findChild<CustomTextField *>(QStringLiteral("funcaoFormName"))->errorText(),
                 QStringLiteral("O nome da função é obrigatório"));

        // A refusal keeps the dialog and what was typed.
        m_server.onJson("POST", "/api/roles", 422, R"({"message":"Já existe uma função com este nome."})");
        // The blanks around the name are deliberate: the body checked below must hold "Cozinha"
        // without them.
        QTest::keyClicks(dialog->findChild<CustomTextField *>(QStringLiteral("funcaoFormName"))->lineEdit(), QStringLiteral("  Cozinha "));
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Salvar função")), Qt::LeftButton);
        QTRY_COMPARE(root()->findChildren<ToastCard *>().size(), 1);
        QCOMPARE(root()->findChildren<ToastCard *>().first()->description(), QStringLiteral("Já existe uma função com este nome."));
        // Compares pointers, so a dialog that closed and opened again under the same title would
        // not pass.
        QVERIFY(teamTopDialog(root()) == dialog);

        // Forgets the refused POST along with its 422 answer, so first() below finds the second
        // attempt. The page's own answers go too and have to be served again for the reload.
        m_server.reset();
        serveOneTeam();
        m_server.onJson("POST", "/api/roles", 201, R"({"data":{"id":9,"name":"Cozinha","permissions":["catalog.edit","catalog.view"]}})");
        // Nothing is typed again before this click, so the body also proves that the name and the
        // ticks survived the refusal.
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Salvar função")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/roles")).first().body),
                 QStringLiteral(R"({"name":"Cozinha","permissions":["catalog.edit","catalog.view"]})"));
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/teams")).size(), 1);
    }

    void addingWithoutRolesExplainsFirst()
    {
        // A team without any role. Since a person must be given one, the button opens an
        // explanation instead of the form, and closing it sends nothing.
        serveOneTeam("[]", "[]");
        TeamPage *page = open();
        QTRY_VERIFY(teamButton(page, QStringLiteral("Incluir pessoa")));
        m_server.clear();
        QTest::mouseClick(teamButton(page, QStringLiteral("Incluir pessoa")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Crie uma função antes"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Toda pessoa entra com uma função, que decide o que a pessoa alcança. Crie a primeira em \"Funções\", no topo desta tela."));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmOk")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
        QVERIFY(m_server.requests().isEmpty());
    }

    void addingAPersonReplacesTheTeam()
    {
        // A cashier's page does not request the role list, so the role offered in the form has to
        // come from the team record itself.
        teamSignIn(RoleEnum::cashier, {QStringLiteral("team.manage")});
        serveOneTeam("[]");
        TeamPage *page = open();
        QTRY_VERIFY(teamButton(page, QStringLiteral("Incluir pessoa")));
        QTest::mouseClick(teamButton(page, QStringLiteral("Incluir pessoa")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Incluir pessoa"));
        QVERIFY(dialog);
        // Saving the untouched form must mark both fields at once, not stop at the first error.
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Enviar convite")), Qt::LeftButton);
        QCOMPARE(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormName"))->errorText(), QStringLiteral("O nome é obrigatório"));
        QCOMPARE(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormEmail"))->errorText(), QStringLiteral("O e-mail é obrigatório"));
        // Blanks are typed around the name and after the address to show that both are trimmed
        // before sending.
        QTest::keyClicks(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormName"))->lineEdit(), QStringLiteral(" Ana Lima "));
        QTest::keyClicks(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormEmail"))->lineEdit(), QStringLiteral("ana@cantina.com.br "));
        // The reply is the whole team, not the new person alone, and the page shows its member
        // list from it.
        m_server.onJson("POST", "/api/teams/5/members", 201,
                        teamRecord(5, R"([{"id":3,"name":"Ana Lima","email":"ana@cantina.com.br","role":"cashier","role_id":7}])",
                                   "[" + kTeamAtendente + "]"));
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Enviar convite")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
        const Json sent = Json::parse(m_server.requestsTo(QStringLiteral("/api/teams/5/members")).first().body.toStdString());
        QCOMPARE(QString::fromStdString(sent["name"].get<std::string>()), QStringLiteral("Ana Lima"));
        QCOMPARE(QString::fromStdString(sent["email"].get<std::string>()), QStringLiteral("ana@cantina.com.br"));
        // No role was picked in the form, yet role_id is 7: the team's one role is preselected. No
        // password may be sent, since the person is invited.
        QVERIFY(sent["role"] == "cashier" && sent["role_id"] == 7 && !sent.contains("password"));
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("memberName")), QStringList{QStringLiteral("Ana Lima")});
    }

    // Someone gets a role nobody had: its card counts them, and "Apagar" says it is in use, whether
    // the backend's fresh count already has them or still lags behind.
    void aRoleGivenAwayCountsItsPeople_data()
    {
        // The number the server reports for the role after the person was added: 1 when it is up
        // to date, 0 when it lags.
        QTest::addColumn<int>("backendCountAfter");
        QTest::newRow("backend counts them") << 1;
        QTest::newRow("backend count lags") << 0;
    }
    void aRoleGivenAwayCountsItsPeople()
    {
        QFETCH(int, backendCountAfter);
        // A role record of its own, because the shared one already counts two people and could not
        // show the step from nobody to one.
        const QByteArray unused = R"([{"id":7,"name":"Atendente","permissions":["orders.view"],"members_count":0}])";
        serveOneTeam("[]", unused);
        TeamPage *page = open();
        QTRY_VERIFY(teamButton(page, QStringLiteral("Incluir pessoa")));
        QVERIFY(teamLabelTexts(page, QStringLiteral("funcaoCardSummary")).value(0).endsWith(QStringLiteral("ninguém usa")));

        QByteArray after = unused;
        // Swaps the count inside the JSON text: "members_count":0 becomes "members_count":1 in the
        // first row and stays 0 in the second, where the reload brings an outdated number.
        after.replace("\"members_count\":0", "\"members_count\":" + QByteArray::number(backendCountAfter));
        // Set after the page has loaded, so the first load saw the unused role and just the reload
        // gets this answer.
        m_server.onJson("GET", "/api/roles", 200, teamRolesBody(after));
        m_server.onJson("POST", "/api/teams/5/members", 201,
                        teamRecord(5, R"([{"id":3,"name":"Ana Lima","email":"ana@cantina.com.br","role":"cashier","role_id":7}])", after));
        QTest::mouseClick(teamButton(page, QStringLiteral("Incluir pessoa")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Incluir pessoa"));
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormName"))->lineEdit(), QStringLiteral("Ana Lima"));
        QTest::keyClicks(dialog->findChild<CustomTextField *>(QStringLiteral("memberFormEmail"))->lineEdit(), QStringLiteral("ana@cantina.com.br"));
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Enviar convite")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
        // Must hold in the lagging row as well, where no reply says 1; there the person is known
        // from the team's member list alone.
        QTRY_VERIFY(teamLabelTexts(page, QStringLiteral("funcaoCardSummary")).value(0).endsWith(QStringLiteral("1 pessoa")));
        // The first request came from opening the page, the second from the reload after adding.
        QTRY_COMPARE(m_server.requestsTo(QStringLiteral("/api/roles")).size(), 2);
        // A recorded request does not mean its reply has been handled. The pause lets it arrive,
        // so the next check would catch a late 0 overwriting the 1.
        QTest::qWait(50);
        QVERIFY(teamLabelTexts(page, QStringLiteral("funcaoCardSummary")).value(0).endsWith(QStringLiteral("1 pessoa")));

        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("funcaoCardDelete")), Qt::LeftButton);
        dialog = waitDialog(QStringLiteral("Apagar a função \"Atendente\"?"));
        QVERIFY(dialog);
        // The delete question has to use the same corrected count as the card. With the server's 0
        // it would say that nobody uses the role.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Esta função está em uso por 1 pessoa. Troque a função dessas pessoas antes de apagar."));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
    }

    // A role form saved without a name, scrolled down to its last permission: the name's error
    // comes into view.
    void roleFormBringsItsErrorIntoView()
    {
        // Thirty permissions make the form taller than its scroll area; with a short one the name
        // field could never be out of view. None of them names another as required, so the
        // dependency rule plays no part.
        Json permissions = Json::array();
        for (int i = 0; i < 30; ++i)
            permissions.push_back(Json{{"key", "p" + std::to_string(i)}, {"group", "Grupo"}, {"label", "Permissão " + std::to_string(i)}});
        const QByteArray catalogue = QByteArray::fromStdString(permissions.dump());
        m_server.onJson("GET", "/api/teams", 200, "{\"data\":[" + teamRecord(5, "[]", "[]") + "]}");
        m_server.onJson("GET", "/api/roles", 200, R"({"data":[],"available_permissions":)" + catalogue + "}");
        TeamPage *page = open();
        QTRY_VERIFY(teamButton(page, QStringLiteral("Nova função")));
        // The button can be found before loading has ended, and the form needs the long catalogue
        // to be there when it opens.
        QTRY_VERIFY(!ControllersManager::shared<TeamController>()->loading.value());
        QTest::qWait(50);
        QTest::mouseClick(teamButton(page, QStringLiteral("Nova função")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Nova função"));
        QVERIFY(dialog);
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        auto *save = dialog->findChild<CustomButton *>(QStringLiteral("funcaoFormSave"));
        // Brings the save button into view, which moves the name field at the top out of it.
        scroll->ensureWidgetVisible(save);
        QTest::qWait(20);
        auto *name = dialog->findChild<CustomTextField *>(QStringLiteral("funcaoFormName"));
        // Maps the field into viewport coordinates and asks for the whole rectangle to be inside,
        // so a field that is partly cut off counts as not shown.
        const auto nameShown = [&] {
            const QRect inViewport(name->mapTo(scroll->viewport(), QPoint(0, 0)), name->size());
            return scroll->viewport()->rect().contains(inViewport);
        };
        // Guards the premise: if the field were still visible here, the check after the click
        // would prove nothing.
        QVERIFY(!nameShown());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(name->errorText(), QStringLiteral("O nome da função é obrigatório"));
        // The error text is there at once, but the scrolling may take a moment, hence the wait.
        QTRY_VERIFY(nameShown());
        // The record was not cleared in this test, so the single request is the GET from opening
        // the page, and no POST followed.
        QVERIFY(m_server.requestsTo(QStringLiteral("/api/roles")).size() == 1);
    }

    void removingAPersonAsksAndSendsABody()
    {
        serveOneTeam();
        TeamPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("memberRemove")));
        // The person to remove is named in the body of the DELETE, not in the path. The answer is
        // the team without members, which makes the empty text appear.
        m_server.onJson("DELETE", "/api/teams/5/members", 200, teamRecord(5, "[]", "[" + kTeamAtendente + "]"));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("memberRemove")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Remover Caio?"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("O acesso a esta loja acaba agora. A conta continua existindo."));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("confirmOk")), Qt::LeftButton);
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("teamMembersEmpty")).size(), 1);
        // No other request in this test uses this path, so first() is the DELETE. 2 is Caio's id.
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/teams/5/members")).first().body),
                 QStringLiteral(R"({"user_id":2})"));
    }

    void changingARolePreselectsTheCurrentOne()
    {
        // Two roles are needed to tell a correct preselection from a form that just takes the
        // first usable value, and to have something to change to.
        const QByteArray roles = "[" + kTeamAtendente + R"(,{"id":8,"name":"Gerente","permissions":["orders.view","catalog.view"]}])";
        serveOneTeam("[" + kTeamCaio + "]", roles);
        TeamPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("memberChangeRole")));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("memberChangeRole")), Qt::LeftButton);
        AppDialog *dialog = waitDialog(QStringLiteral("Função de Caio"));
        QVERIFY(dialog);
        auto *select = dialog->findChild<CustomSelect *>(QStringLiteral("memberFormRole"));
        // Caio holds role 7, so the form opens on it instead of asking again.
        QCOMPARE(select->value().toLongLong(), qlonglong(7));
        // Changing a role uses the same form as adding a person, but without the name field.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("memberFormName")));
        // Sets the value directly instead of clicking through the list. It is wrapped as qint64,
        // the type that role ids have in the models.
        select->setValue(QVariant::fromValue<qint64>(8));
        // Adding, removing and changing share one path and differ by method alone, so this answer
        // is registered for PUT.
        m_server.onJson("PUT", "/api/teams/5/members", 200, teamRecord(5, R"([{"id":2,"name":"Caio Souza","email":"caio@cantina.com.br","role":"cashier","role_id":8}])", roles));
        QTest::mouseClick(teamButton(dialog, QStringLiteral("Salvar função")), Qt::LeftButton);
        QTRY_VERIFY(!teamTopDialog(root()));
        QCOMPARE(QString::fromUtf8(m_server.requestsTo(QStringLiteral("/api/teams/5/members")).first().body),
                 QStringLiteral(R"({"user_id":2,"role_id":8})"));
        // The line must show "Gerente", the name of role 8, once the returned team has replaced
        // the one on the page.
        QTRY_COMPARE(teamLabelTexts(page, QStringLiteral("memberLine")), QStringList{QStringLiteral("caio@cantina.com.br • Gerente")});
    }
};

// The runner sets up the application before it constructs the test object, so the server and
// window members exist only while there is an application, which widgets require.
RIDODOR_TEST_MAIN(TestTeamPage)
#include "test_team_page.moc"
