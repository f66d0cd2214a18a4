/*
 * Checks the team models and the small text helpers of the team views by direct calls, without
 * opening a window or starting a server. Most tests are QtTest pairs: the slot ending in _data
 * fills a table, and the slot with the plain name runs once per row and fetches the columns by
 * name. Expected texts are the exact Portuguese strings a user sees, so a wording change in the
 * models or views has to be repeated here. The tests build their own objects and share no state,
 * so their order does not matter.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "models/funcao.h"
#include "models/team.h"
#include "team_fixtures.h"
#include "views/components/team/member_form.h"
#include "views/components/team/member_row.h"
#include "views/components/team/team_members_section.h"

#include <QTest>

namespace {
// Builds the entries through PermissaoDisponivel::fromJson, so the dependency rule is tested on
// data that took the JSON reading path. The parsed temporary stays alive for the whole loop
// because the range-for binds it directly.
QList<PermissaoDisponivel> modelCatalogue()
{
    QList<PermissaoDisponivel> out;
    for (const auto &item : Json::parse(kTeamCatalogue.toStdString()))
        out << PermissaoDisponivel::fromJson(item);
    return out;
}

// Takes the list by value, so the caller's order is untouched. Sorting both sides makes a
// comparison ignore order, while a duplicated key would still make it fail.
QStringList modelSorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

class TestTeamModel : public QObject
{
    Q_OBJECT

private slots:
    // Each step is "+key" or "-key", applied in order to a role that starts with `start`.
    void dependencyRule_data()
    {
        // The names and types here must match the QFETCH lines of dependencyRule(); a mismatch
        // shows up when the test runs, not when it compiles.
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // orders.create needs orders.status, which needs orders.view, so one tick on an empty role
        // ends with three keys.
        QTest::newRow("on pulls in the whole chain") << QStringList{} << QStringList{"+orders.create"}
                                                     << QStringList{"orders.create", "orders.status", "orders.view"};
        QTest::newRow("on of a held key changes nothing") << QStringList{"orders.status"} << QStringList{"+orders.status"}
                                                          << QStringList{"orders.status"};
        // Clearing orders.view drops orders.status, which needs it, and then orders.create, which
        // needs orders.status. catalog.view is on another chain and stays.
        QTest::newRow("off drops what depends on it, down the chain")
            << QStringList{"orders.view", "orders.status", "orders.create", "catalog.view"} << QStringList{"-orders.view"}
            << QStringList{"catalog.view"};
        QTest::newRow("off in the middle keeps what it needs")
            << QStringList{"orders.view", "orders.status", "orders.create"} << QStringList{"-orders.status"}
            << QStringList{"orders.view"};
        // The first step clears catalog.view and takes catalog.edit with it. The second adds
        // catalog.view alone: ticking follows what a key needs, not what needs it.
        QTest::newRow("ticking again does not bring the dependent back")
            << QStringList{"catalog.view", "catalog.edit"} << QStringList{"-catalog.view", "+catalog.view"}
            << QStringList{"catalog.view"};
        // The role starts with catalog.edit but without the catalog.view it depends on. Clearing a
        // key that is not held must leave even such a role as it is.
        QTest::newRow("off of a key not held changes nothing") << QStringList{"catalog.edit"} << QStringList{"-catalog.view"}
                                                               << QStringList{"catalog.edit"};
        // With no entry to look up there is nothing to pull in, yet the key itself is still added.
        QTest::newRow("a key outside the catalogue") << QStringList{} << QStringList{"+reports.view"}
                                                     << QStringList{"reports.view"};
    }
    void dependencyRule()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Funcao role;
        role.permissions = start;
        const auto entries = modelCatalogue();
        // The first character picks the direction and mid(1) is the key: "-orders.view" calls
        // alternar("orders.view", false, entries). Steps build on each other, since they act on
        // one role.
        for (const auto &step : steps)
            role.alternar(step.mid(1), step.startsWith(QLatin1Char('+')), entries);
        QCOMPARE(modelSorted(role.permissions), modelSorted(expected));
    }

    // Two permissions that need each other. A walk that did not notice keys it had already handled
    // would run forever here, in both directions: ticking "a" must stop at {a, b}, and clearing
    // "b" must empty the role.
    void dependencyCycleEnds()
    {
        QList<PermissaoDisponivel> loop(2);
        loop[0].key = QStringLiteral("a");
        loop[0].requires_ = QStringLiteral("b");
        loop[1].key = QStringLiteral("b");
        loop[1].requires_ = QStringLiteral("a");
        Funcao role;
        role.alternar(QStringLiteral("a"), true, loop);
        QCOMPARE(modelSorted(role.permissions), (QStringList{"a", "b"}));
        role.alternar(QStringLiteral("b"), false, loop);
        QVERIFY(role.permissions.isEmpty());
    }

    void countTexts_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<int>("people");
        QTest::addColumn<QString>("summary");
        // The singular is for exactly 1. Zero permissions take the plural, while zero people get a
        // phrase of their own instead of a number.
        QTest::newRow("one and nobody") << 1 << 0 << QStringLiteral("1 permissão • ninguém usa");
        QTest::newRow("none and one") << 0 << 1 << QStringLiteral("0 permissões • 1 pessoa");
        QTest::newRow("many and many") << 9 << 12 << QStringLiteral("9 permissões • 12 pessoas");
    }
    void countTexts()
    {
        QFETCH(int, permissions);
        QFETCH(int, people);
        QFETCH(QString, summary);
        Funcao role;
        // The keys p0, p1 and so on differ from each other, so the expected count also holds if
        // duplicates were ever folded.
        for (int i = 0; i < permissions; ++i)
            role.permissions << QStringLiteral("p%1").arg(i);
        role.membersCount = people;
        QCOMPARE(role.summary(), summary);
    }

    void deleteMessage_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody") << 0 << QStringLiteral("Ninguém usa esta função hoje.");
        // Just the count and its noun change between one and two people; the second sentence keeps
        // its plural wording for one person too.
        QTest::newRow("one") << 1 << QStringLiteral("Esta função está em uso por 1 pessoa. Troque a função dessas pessoas antes de apagar.");
        QTest::newRow("two") << 2 << QStringLiteral("Esta função está em uso por 2 pessoas. Troque a função dessas pessoas antes de apagar.");
    }
    void deleteMessage()
    {
        QFETCH(int, people);
        QFETCH(QString, message);
        Funcao role;
        role.membersCount = people;
        QCOMPARE(role.deleteMessage(), message);
    }

    void funcaoReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<int>("members");
        QTest::newRow("full") << QByteArray(R"({"id":3,"name":"Caixa","permissions":["orders.view"],"members_count":2})")
                              << "Caixa" << QStringList{"orders.view"} << 2;
        // Odd input is tolerated rather than refused: the number 12 becomes the name "12", a text
        // in place of the list reads as no permissions, and an absent count reads as 0.
        QTest::newRow("permissions not a list, no count") << QByteArray(R"({"id":"3","name":12,"permissions":"x"})")
                                                          << "12" << QStringList{} << 0;
        QTest::newRow("elements by their text form") << QByteArray(R"({"id":3,"name":"A","permissions":[5,"b"]})")
                                                     << "A" << QStringList{"5", "b"} << 0;
    }
    void funcaoReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QStringList, permissions);
        QFETCH(int, members);
        const Funcao role = Funcao::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(role.name, name);
        QCOMPARE(role.permissions, permissions);
        QCOMPARE(role.membersCount, members);
    }

    // id and membersCount are set on purpose, to show that toJson() leaves them out. The whole
    // dumped text is compared, so key order counts as well.
    void funcaoWrittenForm()
    {
        Funcao role;
        role.id = 4;
        role.name = QStringLiteral("Cozinha");
        role.permissions = {QStringLiteral("orders.view")};
        role.membersCount = 3;
        QCOMPARE(QString::fromStdString(role.toJson().dump()), QStringLiteral(R"({"name":"Cozinha","permissions":["orders.view"]})"));
    }

    void teamReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("members");
        QTest::newRow("owner_id, users") << teamRecord(5, "[" + kTeamCaio + "]", "[]", R"({"name":"Marta"})") << true
                                         << "Cantina" << "Marta" << 1;
        // Covers the other accepted spellings: user_id for the owner, here as the text "9", and
        // members for the list of people. A team without a name is called "Equipe".
        QTest::newRow("user_id, members, no name")
            << QByteArray(R"({"id":5,"user_id":"9","members":[)" + kTeamCaio + "]}") << true << "Equipe" << "" << 1;
        // "x" cannot be read as an id, so the reader moves on to user_id instead of giving up.
        QTest::newRow("owner_id not a number, user_id is") << QByteArray(R"({"id":5,"owner_id":"x","user_id":9})") << true
                                                           << "Equipe" << "" << 0;
        QTest::newRow("owner not an object") << QByteArray(R"({"id":5,"owner_id":1,"owner":"Marta"})") << true << "Equipe"
                                             << "" << 0;
        // An unreadable row fills the remaining columns just to complete the row; teamReads()
        // returns before comparing them.
        QTest::newRow("no owner at all") << QByteArray(R"({"id":5,"users":[]})") << false << "" << "" << 0;
        QTest::newRow("owner null") << QByteArray(R"({"id":5,"owner_id":null})") << false << "" << "" << 0;
        QTest::newRow("no id") << QByteArray(R"({"owner_id":1})") << false << "" << "" << 0;
    }
    void teamReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QString, name);
        QFETCH(QString, owner);
        QFETCH(int, members);
        const Json parsed = Json::parse(json.toStdString());
        // A team without an id or a usable owner id must throw JsonParseError, not come back half
        // filled. The early return keeps the second fromJson call for readable rows.
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(JsonParseError, Team::fromJson(parsed));
            return;
        }
        const Team team = Team::fromJson(parsed);
        QCOMPARE(team.name, name);
        // An absent owner name is compared as an empty string, which is how the rows write it.
        QCOMPARE(team.ownerName.value_or(QString()), owner);
        QCOMPARE(team.members.size(), members);
    }

    void memberTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("funcaoId"); // 0: none
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("roleName");
        QTest::newRow("known role") << "ana Lima" << qint64(7) << "A" << "Atendente";
        QTest::newRow("unknown role") << "Bruno" << qint64(99) << "B" << "Sem função";
        QTest::newRow("no role, no name") << "  " << qint64(0) << "?" << "Sem função";
    }
    void memberTexts()
    {
        QFETCH(QString, name);
        QFETCH(qint64, funcaoId);
        QFETCH(QString, initial);
        QFETCH(QString, roleName);
        // The team knows one role, id 7 "Atendente", so 99 in the rows is an id that finds no
        // match.
        const Team team = Team::fromJson(Json::parse(teamRecord(5, "[]", "[" + kTeamAtendente + "]").toStdString()));
        User member;
        member.name = name;
        if (funcaoId)
            member.funcaoId = funcaoId;
        // The initial is upper-cased ("ana Lima" gives "A"), and a name of blanks gives "?".
        QCOMPARE(MemberRow::initialOf(name), initial);
        QCOMPARE(TeamMembersSection::roleNameOf(team, member), roleName);
    }

    void memberFormTexts()
    {
        Funcao one;
        one.name = QStringLiteral("Caixa");
        one.permissions = {QStringLiteral("orders.view")};
        QCOMPARE(MemberForm::roleLabel(one), QStringLiteral("Caixa — 1 permissão"));
        one.permissions << QStringLiteral("orders.status");
        QCOMPARE(MemberForm::roleLabel(one), QStringLiteral("Caixa — 2 permissões"));
        User ana;
        ana.name = QStringLiteral("Ana Lima");
        // The title uses the first name alone. Passing no user means someone is being added, which
        // changes the title altogether.
        QCOMPARE(MemberForm::titleFor(ana), QStringLiteral("Função de Ana"));
        QCOMPARE(MemberForm::titleFor(std::nullopt), QStringLiteral("Incluir pessoa"));
    }

    void memberEmailRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Two blanks count as empty, so the field asks for an address instead of calling it
        // invalid.
        QTest::newRow("empty") << "  " << "O e-mail é obrigatório";
        QTest::newRow("no at sign") << "ana.cantina.com" << "E-mail inválido";
        QTest::newRow("fine") << "ana@cantina.com" << "";
    }
    void memberEmailRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(MemberForm::checkEmail(text).value_or(QString()), message);
    }
};

// Registers the runner while statics are initialised, under the base name test_team_model. The moc
// include below is needed because the Q_OBJECT class is declared in a .cpp file.
RIDODOR_TEST_MAIN(TestTeamModel)
#include "test_team_model.moc"
