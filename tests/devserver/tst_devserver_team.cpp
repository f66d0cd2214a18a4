// Roles, teams and the password reset as the devserver enforces them.
#include "test_registry.h"
#include "devserver_process.h"

#include <QSet>
#include <QTest>

namespace {
// Checks over HTTP who may manage roles and teams, how members come and go, and when a
// password-reset code stops working. The owner's token is fetched once, while init() resets the
// server before a test or data row, so tests may change roles and members freely. Requests made as
// the cashier use the fixed token below, and their outcome depends on the permissions the owner
// has just given role 7. Reset codes are read from the devserver's console output.
const QString kTeamCashierToken = QStringLiteral("api-demo-cashier-3b07");
// Used both to ask for a reset code and to find that code in the console.
const std::string kTeamOwnerEmail = "marta@cantinadamarta.com.br";
} // namespace

class TestDevServerTeam : public QObject
{
    Q_OBJECT

    DevServerProcess m_server;
    // Fetched once in initTestCase() and used after the resets, so it has to stay valid across
    // reset().
    QString m_owner;

    // Returns the new role's id, or 0 when the server does not answer 201; callers test for a
    // value above 0.
    int createRole(const std::string &name, const Json &permissions)
    {
        const auto r = m_server.json("POST", "/api/roles", {{"name", name}, {"permissions", permissions}}, m_owner);
        if (r.status != 201)
            return 0;
        return r.json["data"]["id"].get<int>();
    }

private slots:
    void initTestCase()
    {
        // Starts with the default time scale of 0.002, on which the waiting time in
        // resetCodesExpire() is based.
        QVERIFY(m_server.start());
        m_owner = m_server.ownerToken();
        QVERIFY(!m_owner.isEmpty());
    }
    void init() { m_server.reset(); }

    // Pins the seed that the other tests build on: one team with one listed user, who holds role
    // 7.
    void ownerSeesRolesCatalogueAndTeam()
    {
        const auto roles = m_server.get("/api/roles", m_owner);
        QCOMPARE(roles.status, 200);
        QVERIFY(roles.json["data"].is_array());
        QCOMPARE(roles.json["available_permissions"].size(), std::size_t(9));
        // Both sides become Json values, which compare by number whatever integer type they were
        // made from.
        JCOMPARE(roles.json["data"][0]["members_count"], Json(1));

        const auto teams = m_server.get("/api/teams", m_owner);
        QCOMPARE(teams.status, 200);
        const Json team = teams.json["data"][0];
        QVERIFY(team["owner_id"].is_number_integer());
        JCOMPARE(team["users"].size(), Json(1));
        JCOMPARE(team["users"][0]["role_id"], Json(7));
        // The member list must not hand out anyone's login token.
        QVERIFY(!team["users"][0].contains("api_token"));
    }

    // Each refusal names who may not do what; the state stays as it was.
    void rightsAreEnforced_data()
    {
        // cashierMayManageTeam decides whether role 7 gets team.manage before the request is sent;
        // status is what the cashier must then receive.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cashierMayManageTeam");
        QTest::addColumn<int>("status");
        // Refused even with team.manage: that right covers the team, not the roles.
        QTest::newRow("cashier lists roles") << QByteArray("GET") << "/api/roles" << QByteArray() << true << 403;
        QTest::newRow("cashier creates a role")
            << QByteArray("POST") << "/api/roles" << QByteArray(R"({"name":"X","permissions":[]})") << true << 403;
        QTest::newRow("cashier without the right lists teams") << QByteArray("GET") << "/api/teams" << QByteArray() << false << 403;
        QTest::newRow("cashier without the right adds someone")
            << QByteArray("POST") << "/api/teams/1/members"
            << QByteArray(R"({"name":"Ana","email":"ana@x.com","role_id":7})") << false << 403;
        // Holding the right is not enough to change one's own role, which would let a cashier gain
        // more rights.
        QTest::newRow("cashier with the right changes own role")
            << QByteArray("PUT") << "/api/teams/1/members" << QByteArray(R"({"user_id":2,"role_id":7})") << true << 403;
        // The counterpart of the refused listing above: same request, with the right added, so the
        // 403 there is due to the missing right.
        QTest::newRow("cashier with the right lists teams") << QByteArray("GET") << "/api/teams" << QByteArray() << true << 200;
    }
    void rightsAreEnforced()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, cashierMayManageTeam);
        QFETCH(int, status);
        // Rewrites role 7 itself, so the change reaches the cashier without a new login.
        const Json perms = cashierMayManageTeam ? Json::array({"orders.view", "team.manage"}) : Json::array({"orders.view"});
        QCOMPARE(m_server.json("PUT", "/api/roles/7", {{"name", "Atendente"}, {"permissions", perms}}, m_owner).status, 200);
        // Whatever store number the seed uses, the cashier's own team is the one in the path.
        const auto teams = m_server.get("/api/teams", m_owner);
        const QString teamId = QString::number(teams.json["data"][0]["id"].get<int>());
        // With a team id of 12, /api/teams/1/members becomes /api/teams/12/members; paths without
        // /teams/1/ stay as they are.
        path.replace(QStringLiteral("/teams/1/"), QStringLiteral("/teams/") + teamId + QLatin1Char('/'));
        QList<QPair<QByteArray, QByteArray>> headers{{"authorization", "Bearer " + kTeamCashierToken.toUtf8()}};
        // The GET rows have no body and so declare no content type.
        if (!body.isEmpty())
            headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
        QCOMPARE(m_server.request(method, path, body, headers).status, status);
    }

    // Follows one member from invitation to removal; the steps build on each other, so their order
    // matters.
    void ownerBuildsTheTeam()
    {
        const int gerente = createRole("Gerente", Json::array({"orders.view", "catalog.view"}));
        QVERIFY(gerente > 0);
        const auto teams = m_server.get("/api/teams", m_owner);
        const int teamId = teams.json["data"][0]["id"].get<int>();
        const QString members = QStringLiteral("/api/teams/%1/members").arg(teamId);

        // Sends both a role name and a role_id; the permissions checked below are those of the
        // role_id.
        const auto added = m_server.json("POST", members,
                                         {{"name", "Bia Lima"}, {"email", "bia@cantina.com.br"}, {"role", "cashier"}, {"role_id", gerente}},
                                         m_owner);
        QCOMPARE(added.status, 201);
        JCOMPARE(added.json["data"]["users"].size(), Json(2));
        // The same e-mail address cannot join twice, even under another name: 422.
        QCOMPARE(m_server.json("POST", members, {{"name", "Bia"}, {"email", "bia@cantina.com.br"}, {"role_id", gerente}}, m_owner).status, 422);
        // The new member is expected after the existing one, at index 1.
        const int bia = added.json["data"]["users"][1]["id"].get<int>();
        JCOMPARE(added.json["data"]["users"][1]["permissions"], Json::array({"orders.view", "catalog.view"}));

        // A role in use cannot go; after the person moves to another role it can.
        QCOMPARE(m_server.request("DELETE", QStringLiteral("/api/roles/%1").arg(gerente), {}, {{"authorization", "Bearer " + m_owner.toUtf8()}}).status, 422);
        QCOMPARE(m_server.json("PUT", members, {{"user_id", bia}, {"role_id", 7}}, m_owner).status, 200);
        QCOMPARE(m_server.request("DELETE", QStringLiteral("/api/roles/%1").arg(gerente), {}, {{"authorization", "Bearer " + m_owner.toUtf8()}}).status, 200);

        // Removing takes a body.
        const auto removed = m_server.request("DELETE", members, jsonBytes({{"user_id", bia}}),
                                              {{"authorization", "Bearer " + m_owner.toUtf8()}, {"content-type", "application/json"}});
        QCOMPARE(removed.status, 200);
        // Back to the size before the invitation: 2 - 1 = 1.
        JCOMPARE(removed.json["data"]["users"].size(), Json(1));
    }

    // Two invitations: two people, each with an id of their own, and each moved and removed alone.
    void everyInviteeHasTheirOwnId()
    {
        const auto teams = m_server.get("/api/teams", m_owner);
        const int teamId = teams.json["data"][0]["id"].get<int>();
        const QString members = QStringLiteral("/api/teams/%1/members").arg(teamId);
        QList<int> ids;
        for (const char *email : {"dani@cantina.com.br", "edu@cantina.com.br"}) {
            const auto added = m_server.json("POST", members, {{"name", "Pessoa"}, {"email", email}, {"role_id", 7}}, m_owner);
            QCOMPARE(added.status, 201);
            // Looks the person up by e-mail, so the result does not depend on the order of the
            // list.
            for (const Json &u : added.json["data"]["users"])
                if (u["email"] == email)
                    ids << u["id"].get<int>();
        }
        // One match per address; a person listed twice would make this larger than 2.
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids[0] > 0 && ids[1] > 0 && ids[0] != ids[1]);
        const auto before = m_server.get("/api/teams", m_owner).json["data"][0]["users"];
        QSet<int> all;
        for (const Json &u : before)
            all.insert(u["id"].get<int>());
        // A set drops duplicates, so the sizes agree only when no two members share an id: three
        // members need three ids.
        QCOMPARE(all.size(), int(before.size()));

        const auto removed = m_server.request("DELETE", members, jsonBytes({{"user_id", ids[0]}}),
                                              {{"authorization", "Bearer " + m_owner.toUtf8()}, {"content-type", "application/json"}});
        QCOMPARE(removed.status, 200);
        // Checks by e-mail who is left, since a count alone would not show that the wrong person
        // was removed.
        QStringList left;
        for (const Json &u : removed.json["data"]["users"])
            left << QString::fromStdString(u["email"].get<std::string>());
        QVERIFY(!left.contains(QStringLiteral("dani@cantina.com.br")));
        QVERIFY(left.contains(QStringLiteral("edu@cantina.com.br")));
    }

    void resetCodesExpireAfterTooManyWrongTries()
    {
        QCOMPARE(m_server.json("POST", "/api/password/forgot", {{"email", kTeamOwnerEmail}}).status, 200);
        const std::string code = m_server.loggedResetCode(QString::fromStdString(kTeamOwnerEmail)).toStdString();
        // Also catches a code that did not arrive in time, as loggedResetCode() then returns an
        // empty string.
        QCOMPARE(code.size(), std::size_t(6));
        // The guess must be wrong for certain, so it switches to 222222 if the real code happens
        // to be 111111.
        const std::string wrong = code == "111111" ? "222222" : "111111";
        int last = 0;
        // Keeps just the status of the fifth try, the one that must answer 429.
        for (int i = 0; i < 5; ++i)
            last = m_server.json("POST", "/api/password/verify", {{"email", kTeamOwnerEmail}, {"code", wrong}}).status;
        QCOMPARE(last, 429);
        // The right code no longer works: a new one has to be asked for.
        QCOMPARE(m_server.json("POST", "/api/password/verify", {{"email", kTeamOwnerEmail}, {"code", code}}).status, 422);
    }

    void resetCodesExpire()
    {
        // At a time scale of 0.002, fifteen minutes last under two seconds.
        QCOMPARE(m_server.json("POST", "/api/password/forgot", {{"email", kTeamOwnerEmail}}).status, 200);
        const std::string code = m_server.loggedResetCode(QString::fromStdString(kTeamOwnerEmail)).toStdString();
        // 900 s * 0.002 = 1.8 s, so 2.2 s leaves 0.4 s to spare. A smaller scale factor shortens
        // the lifetime, a larger one needs a longer wait.
        QTest::qWait(2200);
        QCOMPARE(m_server.json("POST", "/api/password/verify", {{"email", kTeamOwnerEmail}, {"code", code}}).status, 422);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerTeam)
#include "tst_devserver_team.moc"
