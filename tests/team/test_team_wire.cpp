/*
 * Calls the team controller's tasks directly, with no page involved, and checks what goes over
 * HTTP and what comes back. Each test registers an answer on the fake server, runs one task to its
 * end with TestTasks::run(), then compares the result, the logged request or the notice on screen.
 * Most checks run from tables, so a new call or answer shape is usually a new row. A window is
 * still built for each test, because the notices appear inside it.
 */
#include "test_registry.h"
#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "core/errors.h"
#include "core/timing.h"
#include "fake_http_server.h"
#include "run_task.h"
#include "services/funcao_service.h"
#include "services/team_service.h"
#include "team_fixtures.h"
#include "test_env.h"

#include <QTest>

// The server is shared by all tests and reset by init(), while the window and the controllers are
// renewed each time, so notices and requests from one row cannot reach the next.
class TestTeamWire : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;
    std::unique_ptr<AppWindow> m_window;

    // Returns the request to this path only if there was exactly one. None or several give an
    // empty request, so the caller's compare of the verb fails for a missing call and for a
    // repeated one alike.
    FakeHttpServer::Request only(const QString &path)
    {
        const auto sent = m_server.requestsTo(path);
        return sent.size() == 1 ? sent.first() : FakeHttpServer::Request{};
    }
    // Joins title and description with a bar, so one compare covers both: "Função criada!|" means
    // a title with an empty description. The result is an empty string when no notice is showing.
    QString shownToast() const
    {
        const auto toasts = m_window->root->findChildren<ToastCard *>();
        return toasts.isEmpty() ? QString() : toasts.last()->title() + QLatin1Char('|') + toasts.last()->description();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
    void init()
    {
        m_server.reset();
        // The session set here is where the bearer token checked in everyCallOnTheWire() comes
        // from.
        teamSignIn(RoleEnum::user);
        ControllersManager::resetAll();
        // Notices last their real time: the checks read them.
        Timing::setScale(1.0);
        // There is no wait for the window to be exposed, as these tests click nothing and only
        // search its children.
        m_window = std::make_unique<AppWindow>();
    }
    void cleanup() { m_window.reset(); }

    // Every call: verb, path, body, bearer, and the success notice the controller shows.
    void everyCallOnTheWire_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("notice");
        const QByteArray team = teamRecord(5, "[" + kTeamCaio + "]", "[" + kTeamAtendente + "]");
        const QByteArray role = R"({"data":{"id":9,"name":"Cozinha","permissions":[]}})";
        QTest::newRow("create role") << QByteArray("POST") << "/api/roles" << 201 << role << "create" << R"({"name":"Cozinha","permissions":["orders.view"]})"
                                     << "Função criada!|";
        // A bare role without a permissions list, unlike the wrapped one for the create, must be
        // accepted too.
        QTest::newRow("update role") << QByteArray("PUT") << "/api/roles/9" << 200 << QByteArray(R"({"id":9,"name":"Cozinha"})") << "update"
                                     << R"({"name":"Cozinha","permissions":["orders.view"]})" << "Função salva!|";
        // An empty expected body means that the delete sends none; the id in the path is enough.
        QTest::newRow("delete role") << QByteArray("DELETE") << "/api/roles/9" << 200 << QByteArray("{}") << "delete" << "" << "Função removida!|";
        // Adding sends the user's fields along with the role id, in this exact order, because the
        // body is compared as text.
        QTest::newRow("add member") << QByteArray("POST") << "/api/teams/5/members" << 201 << ("{\"data\":" + team + "}") << "add"
                                    << R"({"name":"Ana Lima","email":"ana@cantina.com.br","entregas_expressas_active":false,)"
                                       R"("entregas_expressas_token":null,"role":"cashier","permissions":[],"role_id":7})"
                                    << "Membro adicionado com sucesso!|";
        QTest::newRow("change role") << QByteArray("PUT") << "/api/teams/5/members" << 200 << team << "change"
                                     << R"({"user_id":2,"role_id":7})" << "Função alterada!|";
        QTest::newRow("remove member") << QByteArray("DELETE") << "/api/teams/5/members" << 200 << team << "remove"
                                       << R"({"user_id":2})" << "Membro removido da equipe!|";
    }
    void everyCallOnTheWire()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, operation);
        QFETCH(QString, body);
        QFETCH(QString, notice);
        m_server.onJson(method, path, status, answer);
        const auto controller = ControllersManager::shared<TeamController>();
        Funcao role;
        role.name = QStringLiteral("Cozinha");
        role.permissions = {QStringLiteral("orders.view")};
        // Set only to show that the count stays out of the request: none of the expected bodies
        // contains it.
        role.membersCount = 3;
        if (operation == QLatin1String("create")) {
            // The role has no id yet, which makes the save a POST; the returned 9 is the id from
            // the answer.
            QCOMPARE(TestTasks::run(controller->doSaveFuncao(role)).id, 9);
        } else if (operation == QLatin1String("update")) {
            // With an id the same save becomes a PUT to /api/roles/9.
            role.id = 9;
            QCOMPARE(TestTasks::run(controller->doSaveFuncao(role)).name, QStringLiteral("Cozinha"));
        } else if (operation == QLatin1String("delete")) {
            role.id = 9;
            QVERIFY(TestTasks::run(controller->doDeleteFuncao(role)));
        } else {
            Team updated;
            if (operation == QLatin1String("add")) {
                User ana;
                ana.name = QStringLiteral("Ana Lima");
                ana.email = QStringLiteral("ana@cantina.com.br");
                // Emptied so that the body carries "permissions":[] whatever a new User starts
                // with.
                ana.permissions.clear();
                updated = TestTasks::run(controller->doAddMember(5, ana, 7));
            } else if (operation == QLatin1String("change")) {
                updated = TestTasks::run(controller->doUpdateMemberRole(5, 2, 7));
            } else {
                updated = TestTasks::run(controller->doRemoveMemberFromTeam(5, 2));
            }
            // All three member calls return the team read from the answer: id 5 with Caio as its
            // one member.
            QCOMPARE(updated.id, 5);
            QCOMPARE(updated.members.size(), 1);
        }
        const auto sent = only(path);
        QCOMPARE(sent.method, method);
        QCOMPARE(QString::fromUtf8(sent.body), body);
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-team"));
        QCOMPARE(shownToast(), notice);
        // The overlay must be gone once the task has ended, or it would keep covering the window.
        QVERIFY(!LoadingOverlay::isVisible());
    }

    // Both a bare list and a list under "data" are read. The last two rows hold no list at all and
    // must give zero teams, not an error, since the status is 200.
    void teamsReadInEveryShape_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("teams");
        const QByteArray one = teamRecord(5, "[]", "[]");
        QTest::newRow("a list") << ("[" + one + "," + teamRecord(6, "[]", "[]") + "]") << 2;
        QTest::newRow("data of an object") << ("{\"data\":[" + one + "]}") << 1;
        QTest::newRow("object without a data list") << QByteArray(R"({"data":{"id":5}})") << 0;
        QTest::newRow("not JSON") << QByteArray("ok") << 0;
    }
    void teamsReadInEveryShape()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, teams);
        m_server.onJson("GET", "/api/teams", 200, answer);
        QCOMPARE(TestTasks::run(ControllersManager::shared<TeamController>()->doGetTeams()).size(), teams);
    }

    void rolesAndCatalogueRead()
    {
        m_server.onJson("GET", "/api/roles", 200, teamRolesBody("[" + kTeamAtendente + "]"));
        const auto loaded = TestTasks::run(ControllersManager::shared<TeamController>()->doGetFuncoes());
        QCOMPARE(loaded.roles.size(), 1);
        // The count is read from the role's record: no team is served in this test.
        QCOMPARE(loaded.roles.first().membersCount, 2);
        QCOMPARE(loaded.catalogue.size(), 5);
        // The trailing underscore is needed because "requires" is a keyword since C++20.
        // value_or() turns a missing dependency into an empty string, so the compare fails
        // cleanly.
        QCOMPARE(loaded.catalogue.at(2).requires_.value_or(QString()), QStringLiteral("orders.status"));
        QCOMPARE(loaded.catalogue.at(3).label, QStringLiteral("Ver cardápio"));
        // Removes the first answer so that the second load gets an empty object, which must read
        // as no roles.
        m_server.reset();
        m_server.onJson("GET", "/api/roles", 200, "{}");
        QVERIFY(TestTasks::run(ControllersManager::shared<TeamController>()->doGetFuncoes()).roles.isEmpty());
    }

    // The backend's message only when the body is an object; else the generic text.
    void refusalsShowTheirMessage_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("description");
        QTest::newRow("object with a message") << QByteArray(R"({"message":"Esta função está em uso."})") << "Esta função está em uso.";
        // The list holds the same sentence as the row above, yet it must not be shown, because
        // only an object can carry a message.
        QTest::newRow("list body") << QByteArray(R"(["Esta função está em uso."])") << kDefaultErrorMessage;
    }
    void refusalsShowTheirMessage()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, description);
        m_server.onJson("DELETE", "/api/roles/7", 422, answer);
        Funcao role;
        role.id = 7;
        // A refused delete is reported as false and does not throw, so the caller can tell it from
        // a success without a try block.
        QVERIFY(!TestTasks::run(ControllersManager::shared<TeamController>()->doDeleteFuncao(role)));
        QCOMPARE(shownToast(), kDefaultErrorTitle + QLatin1Char('|') + description);
        QVERIFY(!LoadingOverlay::isVisible());
    }

    void failedChangesPassTheErrorOn()
    {
        m_server.onJson("PUT", "/api/teams/5/members", 500, R"({"message":"Fora do ar"})");
        // Changing a member's role differs from deleting a role: the exception reaches the caller,
        // and the notice is still shown on the way.
        QVERIFY_THROWS_EXCEPTION(CustomException, TestTasks::run(ControllersManager::shared<TeamController>()->doUpdateMemberRole(5, 2, 7)));
        QCOMPARE(shownToast(), kDefaultErrorTitle + QStringLiteral("|Fora do ar"));
    }
};

// The test class lives in this .cpp file, so its moc output has to be included after it.
RIDODOR_TEST_MAIN(TestTeamWire)
#include "test_team_wire.moc"
