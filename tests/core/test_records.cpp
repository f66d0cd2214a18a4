/*
 * Checks how the model records are built from server or stored JSON, and how some are written
 * back. The cases separate three outcomes for a bad member: the whole record is refused with a
 * JsonParseError, a single list entry is dropped, or an optional field is left empty. They also
 * fix the derived answers, such as permissions, storefront titles and the pieces of a hand-over
 * token. The inputs are literals, so no server is involved and the cases do not depend on each
 * other.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "models/hand_over_token.h"
#include "models/provider.h"
#include "models/setting.h"
#include "models/storefront_status.h"
#include "models/user.h"

#include <QTest>

namespace {
Json parse(const char *text) { return Json::parse(text); }
}

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void userPermissions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("ordersView");
        QTest::addColumn<bool>("catalogView");
        QTest::addColumn<bool>("statusChange");
        // %1 is the role and %2 an optional further member that brings its own leading comma, so
        // an empty %2 still leaves valid JSON.
        const QString base = R"({"id":1,"name":"Ana Maria","email":"a@b.c","role":"%1"%2})";
        // For a cashier, an empty list and a missing list differ. The empty list grants none of
        // the three permissions, while the missing one falls back to defaults that allow viewing
        // orders and changing status but not viewing the catalog.
        QTest::newRow("cashier with empty list") << base.arg("cashier", R"(,"permissions":[])") << false << false << false;
        QTest::newRow("cashier without list") << base.arg("cashier", "") << true << false << true;
        // A list that is present replaces the defaults instead of adding to them: naming only
        // catalog.view takes away the order view and the status change.
        QTest::newRow("cashier with catalog") << base.arg("cashier", R"(,"permissions":["catalog.view"])") << false << true << false;
        // For the "user" role the list does not restrict anything; even an empty one leaves all
        // three permissions granted.
        QTest::newRow("owner with empty list") << base.arg("user", R"(,"permissions":[])") << true << true << true;
        QTest::newRow("admin") << base.arg("admin", "") << true << true << true;
    }
    void userPermissions()
    {
        QFETCH(QString, json);
        QFETCH(bool, ordersView);
        QFETCH(bool, catalogView);
        QFETCH(bool, statusChange);
        const User user = User::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(user.pode(Permissao::verPedidos), ordersView);
        QCOMPARE(user.pode(Permissao::verCardapio), catalogView);
        QCOMPARE(user.pode(Permissao::alterarStatus), statusChange);
    }

    void userUnreadable_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        // Each row spoils exactly one member, so the key carried by the exception must be that
        // member.
        QTest::newRow("no role") << R"({"id":1,"name":"A","email":"e"})" << "role";
        QTest::newRow("unknown role") << R"({"id":1,"name":"A","email":"e","role":"boss"})" << "role";
        QTest::newRow("no id") << R"({"name":"A","email":"e","role":"user"})" << "id";
        QTest::newRow("name not text") << R"({"id":1,"name":3,"email":"e","role":"user"})" << "name";
    }

    // A connection this build cannot read (the backend adds marketplaces) is left out; the user
    // and the other connections still read.
    void userLeavesOutUnreadableConnections_data()
    {
        QTest::addColumn<QString>("odd");
        QTest::newRow("unknown marketplace") << R"({"id":1,"provider":"x","status":"active"})";
        QTest::newRow("unknown status") << R"({"id":1,"provider":"ifood","status":"paused-forever"})";
        QTest::newRow("no id") << R"({"provider":"ifood","status":"active"})";
        QTest::newRow("not an object") << R"("ifood")";
    }
    void userLeavesOutUnreadableConnections()
    {
        QFETCH(QString, odd);
        // The odd entry goes in front of a good one, so the test fails if reading stops at the
        // first bad connection instead of going on to id 2.
        const QString json = QStringLiteral(R"({"id":1,"name":"A","email":"e","role":"user","providers":[%1,)"
                                            R"({"id":2,"provider":"deliverymuch","status":"active"}]})")
                                 .arg(odd);
        const User user = User::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(user.providers.size(), 1);
        QCOMPARE(user.providers.first()->id, 2);
    }
    void userUnreadable()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        try {
            User::fromJson(Json::parse(json.toStdString()));
            // Reached only when fromJson accepts the input; without it a reader that stopped
            // throwing would pass unnoticed.
            QFAIL("expected a parse error");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    void userFields()
    {
        // With no role_id at the top level, the id is taken from the pivot object, here 7.
        const User pivot = User::fromJson(parse(R"({"id":1,"name":"Ana Maria","email":"e","role":"cashier","pivot":{"role_id":7}})"));
        QCOMPARE(pivot.funcaoId, std::optional<qint64>(7));
        QCOMPARE(pivot.getFirstName(), QStringLiteral("Ana"));
        // When both places hold an id the top-level one wins: 3, not 7. A name of one word is its
        // own first name.
        const User both = User::fromJson(parse(R"({"id":1,"name":"Ana","email":"e","role":"cashier","role_id":3,"pivot":{"role_id":7}})"));
        QCOMPARE(both.funcaoId, std::optional<qint64>(3));
        QCOMPARE(both.getFirstName(), QStringLiteral("Ana"));

        const User withProviders = User::fromJson(parse(
            R"({"id":9,"name":"A","email":"e","role":"user","api_token":"t","providers":[{"id":2,"provider":"ifood","status":"expired"}]})"));
        QVERIFY(withProviders.hasExpiredProviders());
        const Json out = withProviders.toJson();
        // Connections are read but not written, so a user restored from this JSON has to get them
        // from somewhere else.
        QVERIFY(!out.contains("providers"));
        QVERIFY(out["api_token"] == "t");
        // An unset token is written as an explicit null. The key has to exist here, since
        // operator[] on a const Json may not be used with a missing key.
        QVERIFY(out["entregas_expressas_token"].is_null());
        // Key order is part of the stored form.
        std::vector<std::string> keys;
        for (const auto &[k, v] : out.items())
            keys.push_back(k);
        // Compares the complete list, so adding, dropping or moving a member in toJson fails here.
        // Members absent from the input, such as entregas_expressas_active and permissions, are
        // still written.
        QCOMPARE(keys, (std::vector<std::string>{"id", "name", "email", "api_token", "entregas_expressas_active",
                                                 "entregas_expressas_token", "role", "permissions"}));
    }

    void providerWriteBack()
    {
        // Only the marketplace, token and expiry are set. The id and status were never given, and
        // toJson must leave them out rather than write default values.
        Provider p;
        p.provider = ProviderEnum::deliverymuch;
        p.token = QStringLiteral("tok");
        // 09:00 at UTC-3 must be written as 12:00 UTC with milliseconds and a Z, whatever offset
        // the QDateTime carried.
        p.tokenExpiration = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::OffsetFromUTC, -3 * 3600);
        const Json out = p.toJson();
        QVERIFY(!out.contains("id"));
        QVERIFY(!out.contains("status"));
        QVERIFY(out["token_expires_at"] == "2024-05-01T12:00:00.000Z");
        QVERIFY(out["provider"] == "deliverymuch");
    }

    void providerReading()
    {
        // Lenient cases: an id sent as text reads as the number 5, a null auth_data becomes an
        // empty object so that callers can look up keys in it, and a null should_poll counts as
        // false.
        const Provider p = Provider::fromJson(parse(R"({"id":"5","provider":"anotaai","status":"active","auth_data":null,"should_poll":null})"));
        QCOMPARE(p.id, 5);
        QVERIFY(p.authData.is_object() && p.authData.empty());
        QVERIFY(!p.shouldPoll);
        // An expiry that is present but unreadable refuses the whole connection, unlike the dates
        // in StorefrontStatus, where unreadable text just leaves the field empty.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, Provider::fromJson(parse(R"({"id":1,"provider":"ifood","status":"active","token_expires_at":"ontem"})")));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, Provider::fromJson(parse(R"({"id":1,"provider":"ifood"})")));
    }

    void marketplaces()
    {
        const auto list = ProviderEnum::conectaveis();
        // A new marketplace that users can connect changes this count. The storefront is a valid
        // enum value but is kept out of the list.
        QCOMPARE(list.size(), 6);
        QVERIFY(!list.contains(ProviderEnum(ProviderEnum::storefront)));
        QCOMPARE(ProviderEnum::fromName(QStringLiteral("uairango")).label(), QStringLiteral("UaiRango"));
        QCOMPARE(ProviderEnum(ProviderEnum::storefront).label(), QStringLiteral("Cardápio"));
        // Names match case-sensitively, and an unknown one throws std::invalid_argument instead of
        // JsonParseError.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ProviderEnum::fromName(QStringLiteral("Ifood")));
        QCOMPARE(ProviderStatusEnum(ProviderStatusEnum::expired).label(), QStringLiteral("Expirada"));
    }

    void settingDefaultsAndAddresses()
    {
        // In the stored form a missing member takes its default, and for orderPopup that is true.
        const Setting old = Setting::fromJson(parse(R"({"auto_printer":true,"sound_enabled":false})"));
        QVERIFY(old.autoPrinter);
        QVERIFY(!old.soundEnabled);
        QVERIFY(old.orderPopup);

        // From the API, auto_printer is ignored even when sent as true, so a server reply cannot
        // switch on this local preference. The space in the host makes update_url invalid, and it
        // ends up empty instead of failing the record.
        const Setting server = Setting::fromApiJson(parse(
            R"({"auto_printer":true,"update_available":true,"update_url":"http:\/\/exa mple\/","support_url":"https:\/\/ajuda.ridodor.com.br\/","downloads_url":null})"));
        QVERIFY(!server.autoPrinter);
        QVERIFY(server.updateAvailable);
        QVERIFY(!server.updateUrl);
        QCOMPARE(server.supportUrl->host(), QStringLiteral("ajuda.ridodor.com.br"));
        QVERIFY(!server.downloadsUrl);

        const Json stored = server.toJson();
        // All eight members are written, the empty URLs as null, so the stored form keeps a fixed
        // shape.
        QCOMPARE(stored.size(), size_t(8));
        QVERIFY(stored["update_url"].is_null());
        QCOMPARE(Setting::fromJson(stored).supportUrl, server.supportUrl);
    }

    void storefrontTitles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("missing");
        // "open" must be a real boolean: the text "true" still counts as closed.
        QTest::newRow("closed") << R"({"open":"true"})" << "Cardápio fechado" << "";
        // Delivery is open and takeout is listed as closed, so the title names the one that works
        // and the second text tells when the other opens.
        QTest::newRow("only delivery")
            << R"({"open":true,"modalidades":{"delivery":{"aberta":true},"takeout":{"aberta":false,"abre_em":"18:00"}}})"
            << "Recebendo só entrega" << "Retirada abre 18:00";
        // Takeout works and delivery is closed, but without abre_em there is no hour to announce
        // and the second text is absent.
        QTest::newRow("only takeout")
            << R"({"open":true,"modalidades":{"delivery":{"aberta":false},"takeout":{"aberta":true}}})"
            << "Recebendo só retirada" << "";
        // Only one mode is listed, so there is no closed counterpart to contrast it with and the
        // general title is used.
        QTest::newRow("single mode") << R"({"open":true,"modalidades":{"delivery":{"aberta":true}}})"
                                     << "Recebendo pedidos" << "";
    }
    void storefrontTitles()
    {
        QFETCH(QString, json);
        QFETCH(QString, title);
        QFETCH(QString, missing);
        const StorefrontStatus s = StorefrontStatus::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(s.titulo(), title);
        // An absent message and an empty one both compare as "", which lets the table use a plain
        // text column.
        QCOMPARE(s.modalidadeQueFalta().value_or(QString()), missing);
    }

    void storefrontFields()
    {
        // A count sent as text reads as 2, and the unreadable paused_until leaves that field empty
        // without losing the rest of the status.
        const StorefrontStatus s = StorefrontStatus::fromJson(parse(
            R"({"open":false,"reason":"outside_hours","activation":{"no_ar":true,"pendentes":"2"},"next_opening_at":"2024-05-01T18:00:00Z","paused_until":"nunca"})"));
        QVERIFY(s.noAr);
        QCOMPARE(s.pendentes, std::optional<qint64>(2));
        QVERIFY(s.podeAbrirAgora());
        QVERIFY(s.nextOpeningAt);
        QVERIFY(!s.pausedUntil);
    }

    // "token||flags" from a hand-over link: only the first piece signs in.
    void handOverSplit_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("hasFlags");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("openAddProvider");
        QTest::newRow("plain") << "abc" << "abc" << false << QString() << false << true;
        // Only the flag notaddprovider turns the add-provider step off; no flags, empty flags and
        // other flags leave it on.
        QTest::newRow("flag") << "abc||notaddprovider" << "abc" << true << "notaddprovider" << false << false;
        QTest::newRow("other flag") << "abc||x" << "abc" << true << "x" << false << true;
        QTest::newRow("empty flags") << "abc||" << "abc" << true << "" << false << true;
        // Flags are the second piece alone, so notaddprovider in third place has no effect.
        QTest::newRow("third piece ignored") << "abc||x||notaddprovider" << "abc" << true << "x" << false << true;
        QTest::newRow("no token") << "||notaddprovider" << "" << true << "notaddprovider" << true << false;
        // A token of blanks counts as empty, yet the text itself is kept untrimmed.
        QTest::newRow("blank token") << "  ||x" << "  " << true << "x" << true << true;
        QTest::newRow("single bar stays") << "a|b" << "a|b" << false << QString() << false << true;
        // The split takes the first pair of bars from the left, so the third bar belongs to the
        // flags: "a" and "|b".
        QTest::newRow("three bars") << "a|||b" << "a" << true << "|b" << false << true;
    }
    void handOverSplit()
    {
        QFETCH(QString, given);
        QFETCH(QString, token);
        QFETCH(bool, hasFlags);
        QFETCH(QString, flags);
        QFETCH(bool, empty);
        QFETCH(bool, openAddProvider);
        const HandOverToken handOver = HandOverToken::split(given);
        QCOMPARE(handOver.token, token);
        // Checked apart from the text because a null QString equals an empty one; only has_value
        // tells "abc" from "abc||".
        QCOMPARE(handOver.flags.has_value(), hasFlags);
        if (handOver.flags)
            QCOMPARE(*handOver.flags, flags);
        QCOMPARE(handOver.isEmpty(), empty);
        QCOMPARE(handOver.openAddProvider(), openAddProvider);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
