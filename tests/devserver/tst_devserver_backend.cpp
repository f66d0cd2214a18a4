// The backend's account, connection, order and customer calls as the client relies on them.
#include "test_registry.h"
#include "devserver_process.h"

#include <QTest>

// Drives one running devserver through its HTTP API and checks the status and JSON of each answer.
// initTestCase starts the process and signs the demo owner in once. init then resets the server
// before each test function and each data row, so cases can rely on seeded records such as
// connections 11, 12 and 13 and may cancel, delete or change them freely. The token is taken
// before the first reset and is used after it, so a reset has to leave that token valid.
class TestDevServerBackend : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    QString m_token;

    // Builds a takeout document whose amounts agree: 2 pastéis at 12.5 plus one extra at 3 on each
    // give 2 × (12.5 + 3) = 31, the value in both subTotal and orderAmount. Keep the sums in step
    // when changing a price or a quantity.
    Json ifoodDocument(const std::string &id) const
    {
        // The extra braces around the item and around the option make arrays of one object. With
        // one pair fewer, nlohmann would read the list of string-led pairs as a plain object.
        return {{"id", id}, {"displayId", "7788"}, {"orderType", "TAKEOUT"}, {"orderTiming", "IMMEDIATE"},
                {"createdAt", "2024-06-11T12:00:00.000Z"}, {"merchant", {{"id", "m"}, {"name", "Cantina"}}},
                {"customer", {{"name", "Rita"}, {"phone", {{"number", "0800"}, {"localizer", "123"}}},
                              {"ordersCountOnMerchant", 4}}},
                {"items", {{{"id", "i1"}, {"name", "Pastel"}, {"quantity", 2}, {"unitPrice", 12.5},
                            {"options", {{{"id", "o1"}, {"name", "Queijo"}, {"groupName", "Extras"},
                                          {"quantity", 1}, {"unitPrice", 3}}}}}}},
                {"total", {{"subTotal", 31}, {"deliveryFee", 0}, {"benefits", 0}, {"orderAmount", 31}}}};
    }

private slots:
    // A failed check here makes Qt Test skip the remaining cases, so none of them runs without a
    // server or with an empty token.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
        QVERIFY(!m_token.isEmpty());
    }
    // Qt Test calls this before each data row too, so a new password or a deleted connection
    // doesn't reach the next row.
    void init() { m_server.reset(); }

    // Wrong credentials and unknown tokens give 401, while a body that lacks the password or is no
    // JSON object gives 422. The refused rows leave the e-mail empty because login() reads it for
    // status 200 alone.
    void login_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("email");
        QTest::newRow("e-mail and password") << QByteArray(R"({"email":"marta@cantinadamarta.com.br","password":"ridodor123"})") << 200 << "marta@cantinadamarta.com.br";
        QTest::newRow("e-mail in other case") << QByteArray(R"({"email":"Caio@CantinaDaMarta.com.br","password":"caixa123"})") << 200 << "caio@cantinadamarta.com.br";
        QTest::newRow("wrong password") << QByteArray(R"({"email":"marta@cantinadamarta.com.br","password":"x"})") << 401 << "";
        QTest::newRow("hand-over token") << QByteArray(R"({"token":"demo-handover-5c1e2a"})") << 200 << "marta@cantinadamarta.com.br";
        QTest::newRow("unknown hand-over token") << QByteArray(R"({"token":"nope"})") << 401 << "";
        QTest::newRow("no password") << QByteArray(R"({"email":"marta@cantinadamarta.com.br"})") << 422 << "";
        QTest::newRow("not JSON") << QByteArray("email=marta") << 422 << "";
        QTest::newRow("a list") << QByteArray("[]") << 422 << "";
    }
    void login()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, email);
        // request() takes raw bytes, which lets the rows send text that is not JSON. The content
        // type says JSON in each row, so it is the body that gets refused.
        const auto r = m_server.request("POST", "/api/login", body, {{"content-type", "application/json"}});
        QCOMPARE(r.status, status);
        if (status == 200) {
            // The status decides which keys are read. r is const, and nlohmann's const operator[]
            // must not be given a key that is absent.
            QCOMPARE(QString::fromStdString(r.json["data"]["email"].get<std::string>()), email);
            QVERIFY(r.json["data"]["api_token"].is_string());
            QVERIFY(r.json["data"]["providers"].is_array());
        } else {
            QVERIFY(r.json["message"].is_string());
        }
    }

    // Nine calls with two rows each, one without a bearer and one with an unknown token, make 18
    // rows.
    void bearerRequired_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("bearer");
        const QList<QPair<QByteArray, QString>> calls{
            {"POST", "/api/user/verify"}, {"PUT", "/api/user"}, {"POST", "/api/heartbeat"},
            {"GET", "/api/providers"}, {"GET", "/api/orders"}, {"POST", "/api/orders"},
            {"GET", "/api/customers"}, {"POST", "/api/balcao/link"}, {"DELETE", "/api/providers/11"}};
        for (const auto &[method, path] : calls) {
            QTest::newRow(qPrintable(method + " " + path + " without bearer")) << method << path << QString();
            QTest::newRow(qPrintable(method + " " + path + " with a wrong one")) << method << path << "wrong";
        }
    }
    void bearerRequired()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, bearer);
        // The empty object shows that the bearer is checked before the body. With a good token, an
        // order map without data is answered with 422, but here the answer must be 401.
        const auto r = m_server.json(method, path, Json::object(), bearer);
        QCOMPARE(r.status, 401);
        QVERIFY(r.json["message"].is_string());
    }

    // The heartbeat tells the client which connections to poll and what the signed-in person may
    // do, so it is asked once as owner and once as cashier.
    void heartbeatTellsWhatToPoll()
    {
        const auto r = m_server.json("POST", "/api/heartbeat", Json(), m_token);
        QCOMPARE(r.status, 200);
        // The comparison is exact, order included. Connection 13, which carries the Anota AI
        // orders, must not be in the list.
        JCOMPARE(r.json["polling"], Json::array({11, 12})); // iFood and Delivery Much are read by the client
        JCOMPARE(r.json["storefront"]["open"], Json(true));
        // QCOMPARE wants the same type on both sides, hence size_t(9).
        QCOMPARE(r.json["permissions"].size(), size_t(9));

        // The cashier's token comes from a sign-in of its own. The rights must follow the token
        // that is sent, so the owner's nine shrink to three.
        const auto cashier = m_server.json("POST", "/api/login", {{"email", "caio@cantinadamarta.com.br"}, {"password", "caixa123"}});
        JCOMPARE(cashier.json["data"]["role"], Json("cashier"));
        const QString cashierToken = QString::fromStdString(cashier.json["data"]["api_token"].get<std::string>());
        const auto beat = m_server.json("POST", "/api/heartbeat", Json(), cashierToken);
        JCOMPARE(beat.json["permissions"], Json::array({"orders.view", "orders.status", "orders.create"}));
    }

    void registerThenVerify()
    {
        // The spaces around the name are deliberate: "  Zé Lanches " has to come back as "Zé
        // Lanches".
        const Json form{{"name", "  Zé Lanches "}, {"email", "ze@lanches.com"}, {"password", "segredo1"},
                        {"entregas_expressas_active", false}, {"entregas_expressas_token", nullptr},
                        {"role", "user"}, {"permissions", Json::array()}};
        const auto created = m_server.json("POST", "/api/register", form);
        QCOMPARE(created.status, 201);
        JCOMPARE(created.json["data"]["name"], Json("Zé Lanches"));
        const QString token = QString::fromStdString(created.json["data"]["api_token"].get<std::string>());
        // The token from registering must work at once, with no sign-in between, and the new
        // account starts without connections.
        const auto verified = m_server.json("POST", "/api/user/verify", Json(), token);
        QCOMPARE(verified.status, 200);
        JCOMPARE(verified.json["data"]["email"], Json("ze@lanches.com"));
        JCOMPARE(verified.json["data"]["providers"], Json::array());

        // The same form a second time is refused because the e-mail is now taken.
        const auto again = m_server.json("POST", "/api/register", form);
        QCOMPARE(again.status, 422);
        // The copy gets an unused e-mail, so the password is its one fault: "12345" has five
        // characters, while the eight of "segredo1" were accepted.
        Json shortPassword = form;
        shortPassword["email"] = "outro@lanches.com";
        shortPassword["password"] = "12345";
        QCOMPARE(m_server.json("POST", "/api/register", shortPassword).status, 422);
    }

    // An empty express token means none. The answer must hold null rather than an empty string,
    // and the active flag must be false.
    void updateUserStoresExpressToken()
    {
        const auto r = m_server.json("PUT", "/api/user", {{"name", "Marta O."}, {"email", "marta@cantinadamarta.com.br"},
                                                          {"entregas_expressas_token", ""}}, m_token);
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json["data"]["entregas_expressas_active"], Json(false));
        JCOMPARE(r.json["data"]["entregas_expressas_token"], Json());
        JCOMPARE(r.json["data"]["name"], Json("Marta O."));
    }

    // Walks through forgot, verify and reset in that order. The code has to survive a wrong guess,
    // a successful verify and two refused resets, since the same code is used in the final reset.
    void passwordReset()
    {
        // Gives back just the status. The last reset is sent without this helper because its body
        // is read as well.
        auto call = [this](const char *step, const Json &body) {
            return m_server.json("POST", QString("/api/password/") + step, body).status;
        };
        const std::string email = "marta@cantinadamarta.com.br";
        QCOMPARE(call("forgot", {{"email", "ninguem@x.com"}}), 422);
        QCOMPARE(call("verify", {{"email", email}, {"code", "246810"}}), 422); // nothing asked yet
        QCOMPARE(call("forgot", {{"email", email}}), 200);
        // The code is written to the console, never to the answer.
        const std::string code = m_server.loggedResetCode(QString::fromStdString(email)).toStdString();
        // loggedResetCode() returns an empty string when no code came in time, so a time-out fails
        // here as 0 against 6 rather than as a puzzling 422 further on.
        QCOMPARE(code.size(), std::size_t(6));
        QCOMPARE(call("verify", {{"email", email}, {"code", "000000"}}), 422);
        QCOMPARE(call("verify", {{"email", email}, {"code", code}}), 200);
        // Here the confirmation matches and the five letters of "curta" are too few. The next call
        // has a password that is long enough but a confirmation that differs, so each call tests
        // one rule.
        QCOMPARE(call("reset", {{"email", email}, {"code", code}, {"password", "curta"}, {"password_confirmation", "curta"}}), 422);
        QCOMPARE(call("reset", {{"email", email}, {"code", code}, {"password", "novasenha1"}, {"password_confirmation", "outra"}}), 422);
        // The account comes under "user" here, while login and register put it under "data".
        const auto done = m_server.json("POST", "/api/password/reset",
                                        {{"email", email}, {"code", code}, {"password", "novasenha1"}, {"password_confirmation", "novasenha1"}});
        QCOMPARE(done.status, 200);
        JCOMPARE(done.json["user"]["email"], Json(email));
        QVERIFY(done.json["user"]["api_token"].is_string());
        // Signing in shows that the new password was stored. The next init() brings the demo
        // password back for later cases.
        QCOMPARE(m_server.json("POST", "/api/login", {{"email", email}, {"password", "novasenha1"}}).status, 200);
    }

    void settingsIsABareObject()
    {
        // The call carries no bearer. %2B is an encoded plus, so the version is 1.0.0+1; a bare
        // plus in a query may be read as a space.
        const auto r = m_server.get("/api/settings?platform=macos&version=1.0.0%2B1");
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json["update_available"], Json(false));
        QVERIFY(r.json.contains("installer_url"));
    }

    // Takes a new iFood connection from pending to active, updates it and deletes it, then deletes
    // a seeded one that has orders.
    void connectionLifecycle()
    {
        const auto created = m_server.json("POST", "/api/providers", {{"provider", "ifood"}, {"add_to_teams", false}}, m_token);
        QCOMPARE(created.status, 201);
        // A new connection starts as pending and brings a code. It becomes active through the
        // authenticate call below.
        JCOMPARE(created.json["status"], Json("pending"));
        QVERIFY(created.json["auth_data"]["code"].is_string());
        const QString id = QString::number(created.json["id"].get<int>());

        // A body without a code is refused with 422, the same status as a wrong code.
        QCOMPARE(m_server.json("POST", "/api/providers/" + id + "/authenticate", Json::object(), m_token).status, 422);
        // Only the demo account signs in; any other code gets iFood's refusal.
        QCOMPARE(m_server.json("POST", "/api/providers/" + id + "/authenticate", {{"code", "ABCD1234"}}, m_token).status, 422);
        const auto signedIn = m_server.json("POST", "/api/providers/" + id + "/authenticate", {{"code", "AUT-2468-IF"}}, m_token);
        QCOMPARE(signedIn.status, 200);
        JCOMPARE(signedIn.json["status"], Json("active"));
        QVERIFY(signedIn.json["token"].is_string());

        // The client may store tokens it obtained itself, and the answer must repeat the token and
        // its expiry exactly as sent.
        const auto patched = m_server.json("PATCH", "/api/providers/" + id,
                                           {{"id", created.json["id"]}, {"provider", "ifood"}, {"token", "novo"},
                                            {"token_expires_at", "2030-01-01T00:00:00.000Z"}, {"refresh_token", "rt"}}, m_token);
        QCOMPARE(patched.status, 200);
        JCOMPARE(patched.json["token"], Json("novo"));
        JCOMPARE(patched.json["token_expires_at"], Json("2030-01-01T00:00:00.000Z"));

        // The storefront is not something to connect, so it is refused as a provider. Its orders
        // carry a null provider instead.
        QCOMPARE(m_server.json("POST", "/api/providers", {{"provider", "storefront"}}, m_token).status, 422);
        QCOMPARE(m_server.json("DELETE", "/api/providers/" + id, Json(), m_token).status, 200);
        // Deleting twice is reported as 404, not quietly accepted.
        QCOMPARE(m_server.json("DELETE", "/api/providers/" + id, Json(), m_token).status, 404);

        // Removing a connection takes its orders with it.
        QCOMPARE(m_server.json("DELETE", "/api/providers/13", Json(), m_token).status, 200);
        // Naming a member of the temporary Response keeps the whole Response alive until the loop
        // ends. Storefront orders have a null provider, so that test must come before the look at
        // its id.
        for (const Json &order : m_server.get("/api/orders", m_token).json)
            QVERIFY(order["provider"].is_null() || order["provider"]["id"] != 13);
    }

    // Three shapes of map reach the same route: an iFood document with its event, a Delivery Much
    // document, and an order in the app's own JSON. Each row names the status, display id and
    // order type that must come out.
    void relayMapBecomesOrder_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("displayId");
        QTest::addColumn<QString>("orderType");
        const Json ifood{{"data", ifoodDocument("ifood-new-1")}, {"status", "confirmed"},
                         {"event", {{"id", "e1"}, {"code", "CFM"}}}, {"provider_id", 11}};
        QTest::newRow("iFood document and event") << jsonBytes(ifood) << "confirmed" << "7788" << "takeout";
        // The outer status decides, so OPEN and WAITING_COMPANY inside the document do not show in
        // the result. short_id 55 becomes the display id and the method DELIVERY becomes
        // "delivery".
        const Json dm{{"data", {{"id", "dm-x"}, {"short_id", "55"}, {"status", "OPEN"}, {"stage", "WAITING_COMPANY"},
                                {"created_at", "2024-06-11T12:00:00Z"}, {"updated_at", "2024-06-11T12:00:00Z"},
                                {"delivery_form", {{"method", "DELIVERY"}, {"address", {{"street", "Rua A"}, {"number", "1"}}}}},
                                {"items", Json::array()}, {"total", 10}}},
                      {"status", "created"}, {"provider_id", 12}};
        QTest::newRow("Delivery Much document") << jsonBytes(dm) << "created" << "55" << "delivery";
        // The inner status says "created" and the outer one "readyPickup". The outer one wins and
        // is returned as "ready_pickup". Without an order type in the data, the result is
        // "takeout".
        const Json relayed{{"data", {{"id", nullptr}, {"provider_order_id", "anota-9"}, {"provider_id", 13},
                                     {"status", "created"},
                                     {"products", {{{"id", nullptr}, {"product", {{"name", "Açaí"}, {"price", 20}}},
                                                    {"quantity", 1}, {"price", 20}, {"options", Json::array()}}}}}},
                           {"status", "readyPickup"}, {"provider_id", 13}};
        QTest::newRow("relayed order's own JSON") << jsonBytes(relayed) << "ready_pickup" << "" << "takeout";
    }
    void relayMapBecomesOrder()
    {
        QFETCH(QByteArray, map);
        QFETCH(QString, status);
        QFETCH(QString, displayId);
        QFETCH(QString, orderType);
        const auto r = m_server.request("POST", "/api/orders", map,
                                        {{"content-type", "application/json"}, {"authorization", "Bearer " + m_token.toUtf8()}});
        QCOMPARE(r.status, 200);
        const Json &o = r.json;
        QCOMPARE(QString::fromStdString(o["status"].get<std::string>()), status);
        QVERIFY(o["id"].is_number_integer());
        // An empty expectation means that the map has no display id to compare. The line after it
        // still asks for a string.
        if (!displayId.isEmpty())
            QCOMPARE(QString::fromStdString(o["display_id"].get<std::string>()), displayId);
        QVERIFY(o["display_id"].is_string());
        QCOMPARE(QString::fromStdString(o["order_type"].get<std::string>()), orderType);
        QVERIFY(o["provider_created_at"].is_string());
        QVERIFY(o["is_scheduled"].is_boolean());
        QVERIFY(o["provider"].is_object());
        // The Delivery Much row has no items, so this loop checks nothing there.
        for (const Json &line : o["products"]) {
            QVERIFY(line["unit_price"].is_string()); // decimal text, as the order JSON carries it
            QVERIFY(line["product"]["name"].is_string());
        }
        // Sending the same map again updates the same order.
        const auto again = m_server.request("POST", "/api/orders", map,
                                            {{"content-type", "application/json"}, {"authorization", "Bearer " + m_token.toUtf8()}});
        // The ids are compared for the iFood and Delivery Much rows. The relayed map carries a
        // null id.
        if (o["provider"]["provider"] != "anotaai")
            JCOMPARE(again.json["id"], o["id"]);
    }

    // A later map for a known order changes its status and reason but not its lines: the empty
    // products list it carries must not wipe those already stored.
    void relayMapStatusChangeKeepsOrder()
    {
        // Position 6 depends on the order of the seeded list, so the next line makes sure that it
        // is an Anota AI order.
        const Json seeded = m_server.get("/api/orders", m_token).json[6]; // an Anota AI order
        JCOMPARE(seeded["provider"]["provider"], Json("anotaai"));
        // The order's own id is sent along, so the map must find the existing order. The "created"
        // in here gives way to the outer "cancelled".
        const Json data{{"id", seeded["id"]}, {"provider_order_id", seeded["provider_order_id"]},
                        {"provider_id", 13}, {"status", "created"}, {"products", Json::array()},
                        {"cancellation_reason", "Sem entregador"}};
        const auto r = m_server.json("POST", "/api/orders", {{"data", data}, {"status", "cancelled"}, {"provider_id", 13}}, m_token);
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json["id"], seeded["id"]);
        JCOMPARE(r.json["status"], Json("cancelled"));
        JCOMPARE(r.json["cancellation_reason"], Json("Sem entregador"));
        QCOMPARE(r.json["products"].size(), seeded["products"].size());
    }

    // Each map breaks one rule and is refused with 422, an unknown connection included.
    void relayMapRefusals_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::newRow("no data") << QByteArray(R"({"status":"created","provider_id":13})");
        QTest::newRow("unknown status") << QByteArray(R"({"data":{},"status":"preparing","provider_id":13})");
        QTest::newRow("no status") << QByteArray(R"({"data":{},"provider_id":13})");
        QTest::newRow("unknown connection") << QByteArray(R"({"data":{},"status":"created","provider_id":999})");
        QTest::newRow("iFood document without id") << QByteArray(R"({"data":{"displayId":"1"},"status":"created","provider_id":11})");
    }
    void relayMapRefusals()
    {
        QFETCH(QByteArray, map);
        const auto r = m_server.request("POST", "/api/orders", map,
                                        {{"content-type", "application/json"}, {"authorization", "Bearer " + m_token.toUtf8()}});
        QCOMPARE(r.status, 422);
        QVERIFY(r.json["message"].is_string());
    }

    void storefrontStatusChange()
    {
        // Both start as null and take the first match, which is what the is_null() tests in the
        // loop are for.
        Json storefront;
        Json relayed;
        for (const Json &o : m_server.get("/api/orders", m_token).json) {
            if (o["provider"].is_null() && storefront.is_null())
                storefront = o;
            if (!o["provider"].is_null() && relayed.is_null())
                relayed = o;
        }
        const QString path = QString("/api/orders/%1/status").arg(storefront["id"].get<int>());
        const auto r = m_server.json("PUT", path, {{"status", "cancelled"}, {"cancellation_reason", "Fechamos mais cedo"}}, m_token);
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json["status"], Json("cancelled"));
        JCOMPARE(r.json["cancellation_reason"], Json("Fechamos mais cedo"));
        // This route refuses the spelling "readyPickup", though the relay map on POST /api/orders
        // accepts it.
        QCOMPARE(m_server.json("PUT", path, {{"status", "readyPickup"}}, m_token).status, 422); // API names only
        // A relayed order can't be moved through this route, even to a status that exists. Its
        // changes come in as a relay map.
        QCOMPARE(m_server.json("PUT", QString("/api/orders/%1/status").arg(relayed["id"].get<int>()),
                               {{"status", "confirmed"}}, m_token).status, 422);
        QCOMPARE(m_server.json("PUT", "/api/orders/999999/status", {{"status", "confirmed"}}, m_token).status, 404);
    }

    void liveOrdersOfTheDemo()
    {
        const Json orders = m_server.get("/api/orders", m_token).json;
        QSet<QString> marketplaces;
        QSet<QString> statuses;
        bool scheduled = false;
        for (const Json &o : orders) {
            // A null provider marks a storefront order, so it is named here before the provider's
            // own name is read.
            marketplaces << QString::fromStdString(o["provider"].is_null() ? "storefront" : o["provider"]["provider"].get<std::string>());
            statuses << QString::fromStdString(o["status"].get<std::string>());
            scheduled = scheduled || o["is_scheduled"] == true;
        }
        QVERIFY(marketplaces.contains("ifood") && marketplaces.contains("storefront") && marketplaces.contains("anotaai"));
        // The set drops duplicates, so this counts different statuses rather than orders.
        QVERIFY(statuses.size() >= 4);
        QVERIFY(scheduled);
    }

    // Follows next_page_url until it is null. Twenty customers on the first page and some on a
    // last second page mean a total of 21 to 40.
    void customerSearchPages()
    {
        const auto first = m_server.get("/api/customers?page=1&per_page=20", m_token);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json["data"].size(), size_t(20));
        QVERIFY(first.json["next_page_url"].is_string());
        const QUrl next(QString::fromStdString(first.json["next_page_url"].get<std::string>()));
        // Just the path and query of the link are used, because get() adds this server's address
        // itself.
        const auto second = m_server.get(next.path() + "?" + next.query(), m_token);
        QVERIFY(!second.json["data"].empty());
        QVERIFY(second.json["next_page_url"].is_null());

        // The search ignores case: "rafael" must find Rafael Pires and nobody else.
        const auto found = m_server.get("/api/customers?page=1&per_page=20&search=rafael", m_token);
        QCOMPARE(found.json["data"].size(), size_t(1));
        JCOMPARE(found.json["data"][0]["name"], Json("Rafael Pires"));
        // Pages count from 1, so page 0 is refused rather than treated as the first.
        QCOMPARE(m_server.get("/api/customers?page=0", m_token).status, 422);
        QCOMPARE(m_server.get("/api/customers?provider=rappi", m_token).status, 422);
    }

    // The background colour in the page's text shows which theme was used. Without a theme word
    // the page comes out light.
    void counterLinkOpensAPage_data()
    {
        QTest::addColumn<QString>("tema"); // empty: no theme word
        QTest::addColumn<QByteArray>("background");
        QTest::newRow("dark, as the app says it") << "escuro" << QByteArray("#1E1B1A");
        QTest::newRow("light") << "claro" << QByteArray("#FFFFFF");
        QTest::newRow("following the system") << "" << QByteArray("#FFFFFF");
    }
    void counterLinkOpensAPage()
    {
        QFETCH(QString, tema);
        QFETCH(QByteArray, background);
        // An empty theme leaves the key out altogether instead of sending an empty word.
        const Json body = tema.isEmpty() ? Json::object() : Json{{"tema", tema.toStdString()}};
        const auto link = m_server.json("POST", "/api/balcao/link", body, m_token);
        QCOMPARE(link.status, 201);
        const QUrl url(QString::fromStdString(link.json["url"].get<std::string>()));
        QCOMPARE(url.port(), int(m_server.port()));
        // No bearer is sent, so the link alone has to open the page. The session in its query does
        // that, and an unknown session gets 404.
        const auto page = m_server.request("GET", url.path() + "?" + url.query());
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Pedido no balcão"));
        QVERIFY(page.body.contains(background));
        QCOMPARE(m_server.request("GET", "/balcao?sessao=velha").status, 404);
    }
};

// The class is defined in this .cpp, so the moc output has to be included at the end, after the
// full definition.
RIDODOR_TEST_GUILESS_MAIN(TestDevServerBackend)
#include "tst_devserver_backend.moc"
