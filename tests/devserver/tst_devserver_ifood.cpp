// iFood's merchant API as the client relies on it: tokens, polling with acknowledgment, status
// actions whose events come later, cancellation and disputes.
#include "test_registry.h"
#include "devserver_process.h"

#include <QTest>

// Exercises the devserver's iFood routes over HTTP and checks statuses, bodies and the events that
// follow. init() resets the server before a test or data row and logs in again for a fresh access
// token, which most requests then carry. Actions are answered at once but take effect through
// events, so tests post, then call waitForEvent(), which polls, acknowledges and stores what
// arrives in m_seen. Tests that need a clean queue call drain() before acting, so that an event
// found later stems from the action.
class TestDevServerIfood : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    // Refilled by init() after the reset; ack(), drain() and waitForEvent() send it, so they work
    // only while it is valid.
    QString m_token; // the demo iFood connection's access token
    // An acknowledged event does not come back in a later poll, so this list is the one place
    // where a second waitForEvent() can still find it. init() empties it.
    std::vector<Json> m_seen; // events taken in by waitForEvent

    // Hands back the whole response, since callers also check the 401 of a bad token and the 204
    // of an empty queue.
    DevServerProcess::Response poll(const QString &token)
    {
        return m_server.get("/ifood/events/v1.0/events:polling", token);
    }
    // Sends the ids as [{"id": ...}, ...] and returns the bare status: 202 when accepted.
    int ack(const Json &events)
    {
        // Made an array up front, so that an empty event list still goes out as [] and not as
        // null.
        Json ids = Json::array();
        for (const Json &e : events)
            ids.push_back({{"id", e["id"]}});
        return m_server.json("POST", "/ifood/events/v1.0/events/acknowledgment", ids, m_token).status;
    }
    // Acknowledges what one poll brings and throws it away. Nothing goes into m_seen, so
    // waitForEvent() cannot match these events afterwards; events queued after this poll still
    // arrive.
    void drain()
    {
        const auto r = poll(m_token);
        if (r.status == 200)
            ack(r.json);
    }
    // Waits until a poll brings an event of `code` for the order; acknowledges what came.
    std::optional<Json> waitForEvent(const std::string &orderId, const std::string &code)
    {
        // Stays empty when 3000 ms pass without a match, which callers see as a missing value.
        std::optional<Json> found;
        (void)QTest::qWaitFor([&] {
            // Stored events are searched before polling, because an earlier wait may have taken
            // this one in along with its own: HSS and CAN can arrive in the same poll. Without a
            // break, the latest match wins.
            for (const Json &e : m_seen)
                if (e["orderId"] == orderId && e["code"] == code)
                    found = e;
            if (found)
                return true;
            const auto r = poll(m_token);
            // An empty queue answers 204 without a body, so there is an array to read only on 200.
            if (r.status == 200) {
                // Without the acknowledgment the next poll would bring the same events again and
                // m_seen would hold them twice, which upsets tests that compare the exact
                // sequence.
                ack(r.json);
                m_seen.insert(m_seen.end(), r.json.begin(), r.json.end());
            }
            // New events are examined on the next pass, which qWaitFor starts after a short pause.
            return false;
        }, 3000);
        return found;
    }
    // Finds the order through the store's own API but returns the provider's id, the one the iFood
    // routes take. Empty when no confirmed iFood order exists.
    std::string confirmedOrderId()
    {
        const auto owner = m_server.ownerToken();
        // The loop binds to a member of the returned temporary, which keeps the response alive
        // until the loop ends. The null test comes first because orders without a provider have
        // nothing to index.
        for (const Json &o : m_server.get("/api/orders", owner).json)
            if (!o["provider"].is_null() && o["provider"]["provider"] == "ifood" && o["status"] == "confirmed")
                return o["provider_order_id"].get<std::string>();
        return {};
    }
    // Empty means the status was not the expected one. A match gives the new access token, or "ok"
    // when the reply has none, so an expected refusal also counts as non-empty.
    QString refresh(const QByteArray &form, int expectStatus)
    {
        const auto r = m_server.request("POST", "/ifood/authentication/v1.0/oauth/token", form,
                                        {{"content-type", "application/x-www-form-urlencoded"}});
        if (r.status != expectStatus)
            return {};
        return r.json.contains("accessToken") ? QString::fromStdString(r.json["accessToken"].get<std::string>()) : "ok";
    }

private slots:
    // This list replaces start()'s default arguments, so the time scale has to be repeated. The
    // lifetime of 600 comes back as expiresIn in tokensExpireAndRefresh().
    void initTestCase() { QVERIFY(m_server.start({"--time-scale", "0.002", "--token-lifetime", "600"})); }
    void init()
    {
        m_server.reset();
        m_seen.clear();
        // The login must follow the reset, so that the token belongs to the state the test will
        // run on. The iFood connection is read as the first provider of the user.
        const auto user = m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}});
        m_token = QString::fromStdString(user.json["data"]["providers"][0]["token"].get<std::string>());
    }

    // The ids named x stand for no real order or dispute. A valid token gets 404 for an unknown
    // one, so expecting 401 here also shows that the token is checked before the lookup.
    void noBearerIsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("polling") << QByteArray("GET") << "/ifood/events/v1.0/events:polling";
        QTest::newRow("acknowledgment") << QByteArray("POST") << "/ifood/events/v1.0/events/acknowledgment";
        QTest::newRow("order") << QByteArray("GET") << "/ifood/order/v1.0/orders/x";
        QTest::newRow("confirm") << QByteArray("POST") << "/ifood/order/v1.0/orders/x/confirm";
        QTest::newRow("dispute") << QByteArray("POST") << "/ifood/order/v1.0/disputes/x/accept";
    }
    void noBearerIsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // First no token at all, then one that looks plausible but was not issued; both must end
        // in 401.
        QCOMPARE(m_server.json(method, path, Json::array()).status, 401);
        QCOMPARE(m_server.json(method, path, Json::array(), "ifood-at-forged").status, 401);
    }

    // Acknowledges in two steps, one event and then the rest, to show that a poll alone removes
    // nothing from the queue.
    void unacknowledgedEventsComeBack()
    {
        const auto first = poll(m_token);
        QCOMPARE(first.status, 200);
        // A set, since the order in which the two events arrive does not matter here.
        QSet<QString> codes;
        for (const Json &e : first.json)
            codes << QString::fromStdString(e["code"].get<std::string>());
        QCOMPARE(codes, (QSet<QString>{"PLC", "HSD"})); // the seed's new order and its dispute

        QCOMPARE(ack(Json::array({first.json[0]})), 202);
        const auto second = poll(m_token);
        QCOMPARE(second.status, 200);
        // Exactly the acknowledged event is gone: with two waiting, 2 - 1 = 1 comes back, and the
        // loop below checks that it is not the acknowledged one.
        QCOMPARE(second.json.size(), first.json.size() - 1);
        for (const Json &e : second.json)
            QVERIFY(e["id"] != first.json[0]["id"]);

        QCOMPARE(ack(second.json), 202);
        const auto empty = poll(m_token);
        QCOMPARE(empty.status, 204);
        QVERIFY(empty.body.isEmpty());
    }

    // Three ways to be wrong: valid JSON that is no array, an array whose id is no string, and
    // text that does not parse.
    void acknowledgmentRefusesBadBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << QByteArray(R"({"id":"x"})");
        QTest::newRow("ids as numbers") << QByteArray(R"([{"id":5}])");
        QTest::newRow("not JSON") << QByteArray("id=x");
    }
    void acknowledgmentRefusesBadBodies()
    {
        QFETCH(QByteArray, body);
        // Uses request() because the body must reach the server byte for byte, even when it is not
        // JSON.
        const auto r = m_server.request("POST", "/ifood/events/v1.0/events/acknowledgment", body,
                                        {{"authorization", "Bearer " + m_token.toUtf8()}, {"content-type", "application/json"}});
        QCOMPARE(r.status, 400);
        QVERIFY(r.json["message"].is_string());
        QCOMPARE(poll(m_token).status, 200); // nothing was dropped
    }

    void tokensExpireAndRefresh()
    {
        // Shows that the token works beforehand, so the 401 below can be put down to the expiry.
        QCOMPARE(poll(m_token).status, 200);
        m_server.json("POST", "/__control/ifood/expire-tokens", Json::object());
        const auto expired = poll(m_token);
        QCOMPARE(expired.status, 401);
        QVERIFY(expired.json["message"].is_string());

        // init() keeps only the access token, so a second login is needed to learn the refresh
        // token.
        const auto user = m_server.json("POST", "/api/login", {{"token", "demo-handover-5c1e2a"}});
        const QByteArray refreshToken = QByteArray::fromStdString(user.json["data"]["providers"][0]["refresh_token"].get<std::string>());
        const auto r = m_server.request("POST", "/ifood/authentication/v1.0/oauth/token",
                                        "grantType=refresh_token&clientId=c&clientSecret=s&refreshToken=" + refreshToken,
                                        {{"content-type", "application/x-www-form-urlencoded"}});
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json["type"], "bearer");
        JCOMPARE(r.json["expiresIn"], 600);
        // The refresh token is not replaced: the reply repeats the one that was sent, and the
        // client can go on using it.
        JCOMPARE(r.json["refreshToken"], refreshToken.toStdString());
        QCOMPARE(poll(QString::fromStdString(r.json["accessToken"].get<std::string>())).status, 200);
        // A connection without a refresh token refreshes with its access token.
        QVERIFY(!refresh("grantType=refresh_token&clientId=c&clientSecret=s&refreshToken=" + m_token.toUtf8(), 200).isEmpty());
    }

    // A wrong grant type is a bad request, 400; missing client credentials or an unknown refresh
    // token are failed authentication, 401.
    void refreshRefusals_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("status");
        QTest::newRow("other grant") << QByteArray("grantType=client_credentials&clientId=c&clientSecret=s") << 400;
        QTest::newRow("no client") << QByteArray("grantType=refresh_token&refreshToken=x") << 401;
        QTest::newRow("unknown refresh token") << QByteArray("grantType=refresh_token&clientId=c&clientSecret=s&refreshToken=x") << 401;
    }
    void refreshRefusals()
    {
        QFETCH(QByteArray, form);
        QFETCH(int, status);
        // refresh() returns "ok" for a refusal with the expected status and an empty string for
        // any other status.
        QVERIFY(!refresh(form, status).isEmpty());
    }

    void statusActionsQueueTheirEvent_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("code");
        QTest::newRow("confirm") << "confirm" << "CFM";
        QTest::newRow("startPreparation") << "startPreparation" << "PRS";
        QTest::newRow("readyToPickup") << "readyToPickup" << "RTP";
        QTest::newRow("dispatch") << "dispatch" << "DSP";
    }
    void statusActionsQueueTheirEvent()
    {
        QFETCH(QString, action);
        QFETCH(QString, code);
        // The order is already confirmed, so the confirm row also shows that confirming again is
        // accepted and still queues CFM.
        const std::string orderId = confirmedOrderId();
        QVERIFY(!orderId.empty());
        // Clears events that were waiting before the action; a leftover with the same code would
        // otherwise pass for its result.
        drain();
        const auto r = m_server.json("POST", QString::fromStdString("/ifood/order/v1.0/orders/" + orderId + "/") + action, Json(), m_token);
        QCOMPARE(r.status, 202);
        QVERIFY(waitForEvent(orderId, code.toStdString()).has_value());
    }

    // What iFood sends after an action until the order closes, in order: the action's own event,
    // then on its own the conclusion once the order has left; nothing moves a cancelled order.
    void actionsBringTheRestOfTheDay_data()
    {
        // The rows differ in whether the order is delivered, which actions are posted, which codes
        // must follow in that order, and the state the order ends in.
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("state");
        QTest::newRow("delivery dispatched") << true << QStringList{"dispatch"} << QStringList{"DSP", "CON"} << "CONCLUDED";
        QTest::newRow("takeout ready") << false << QStringList{"readyToPickup"} << QStringList{"RTP", "CON"} << "CONCLUDED";
        // Unlike takeout, a delivery does not conclude from being ready: RTP comes and no CON may
        // follow.
        QTest::newRow("delivery ready waits for its courier")
            << true << QStringList{"readyToPickup"} << QStringList{"RTP"} << "READY_TO_PICKUP";
        QTest::newRow("preparation") << true << QStringList{"startPreparation"} << QStringList{"PRS"} << "PREPARATION_STARTED";
        QTest::newRow("cancellation is requested first")
            << true << QStringList{"requestCancellation"} << QStringList{"CAR", "CAN"} << "CANCELLED";
        // Dispatch alone would end in CON, as in the first row. Here the cancellation overtakes
        // it, so CON must be missing from the list.
        QTest::newRow("no conclusion after a cancellation")
            << true << QStringList{"dispatch", "requestCancellation"} << QStringList{"DSP", "CAR", "CAN"} << "CANCELLED";
    }
    void actionsBringTheRestOfTheDay()
    {
        QFETCH(bool, delivery);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, codes);
        QFETCH(QString, state);
        const auto created = m_server.json("POST", "/__control/orders", {{"provider", "ifood"}, {"delivery", delivery}});
        // Integer division accepts the whole 2xx range, as 201 / 100 is 2; on failure the reply's
        // body is printed.
        QVERIFY2(created.status / 100 == 2, created.body.constData());
        const std::string orderId = created.json["order_id"].get<std::string>();
        // The new order must have been announced before anything is done to it.
        QVERIFY(waitForEvent(orderId, "PLC"));
        const QString base = QString::fromStdString("/ifood/order/v1.0/orders/" + orderId + "/");
        // Actions go out back to back without waiting for their events, so that a cancellation
        // arrives before the delayed conclusion of a dispatch.
        for (const QString &action : actions) {
            const Json body = action == "requestCancellation" ? Json{{"cancellationCode", "501"}, {"reason", "Problemas de sistema"}} : Json();
            QCOMPARE(m_server.json("POST", base + action, body, m_token).status, 202);
        }
        QVERIFY(waitForEvent(orderId, codes.last().toStdString()));
        // The wait for "none" after this pause matches no event, so it keeps polling for its full
        // 3000 ms and moves any late event into m_seen for the comparison below.
        QTest::qWait(200); // ten times the conclusion's delay at this scale: anything later is not coming
        (void)waitForEvent(orderId, "none");
        QStringList seen;
        // at() throws for a code that is not listed, so an unexpected event fails the test.
        const std::map<std::string, std::string> fullCodes{{"DSP", "DISPATCHED"}, {"CON", "CONCLUDED"}, {"RTP", "READY_TO_PICKUP"},
                                                           {"PRS", "PREPARATION_STARTED"}, {"CAR", "CANCELLATION_REQUESTED"},
                                                           {"CAN", "CANCELLED"}};
        // m_seen also holds the seed's events for other orders, and PLC belongs to the creation,
        // not to the actions.
        for (const Json &e : m_seen) {
            if (e["orderId"] != orderId || e["code"] == "PLC")
                continue;
            const std::string code = e["code"].get<std::string>();
            seen << QString::fromStdString(code);
            QCOMPARE(QString::fromStdString(e["fullCode"].get<std::string>()), QString::fromStdString(fullCodes.at(code)));
        }
        // Compares order and number too: a second conclusion would give DSP, CON, CON and fail.
        QCOMPARE(seen, codes);
        // A reply without a state yields an empty string, which fails the comparison with a
        // readable message.
        QCOMPARE(QString::fromStdString(m_server.get("/__control/ifood/orders/" + QString::fromStdString(orderId)).json.value("state", std::string())), state);
    }

    void orderDocumentAndCancellation()
    {
        const std::string orderId = confirmedOrderId();
        const auto doc = m_server.get(QString::fromStdString("/ifood/order/v1.0/orders/" + orderId), m_token);
        QCOMPARE(doc.status, 200);
        JCOMPARE(doc.json["id"], orderId);
        QVERIFY(doc.json["items"].is_array() && doc.json["total"].contains("orderAmount"));
        QCOMPARE(m_server.get("/ifood/order/v1.0/orders/nao-existe", m_token).status, 404);

        const QString base = QString::fromStdString("/ifood/order/v1.0/orders/" + orderId);
        // A cancellation must name a code from this list; the field is called cancelCodeId here
        // but cancellationCode in the request.
        const auto reasons = m_server.get(base + "/cancellationReasons", m_token);
        QCOMPARE(reasons.status, 200);
        QVERIFY(reasons.json[0]["cancelCodeId"].is_string() && reasons.json[0]["description"].is_string());
        drain();
        // A code outside the list is refused and changes nothing: the next request can still
        // cancel the order.
        QCOMPARE(m_server.json("POST", base + "/requestCancellation", {{"cancellationCode", "999"}, {"reason", "x"}}, m_token).status, 400);
        QCOMPARE(m_server.json("POST", base + "/requestCancellation",
                               {{"cancellationCode", reasons.json[0]["cancelCodeId"]}, {"reason", reasons.json[0]["description"]}},
                               m_token).status, 202);
        // The 202 merely accepts the request. Waiting for CAN makes sure the order is cancelled
        // before confirm is expected to conflict with 409.
        QVERIFY(waitForEvent(orderId, "CAN").has_value());
        QCOMPARE(m_server.json("POST", base + "/confirm", Json(), m_token).status, 409);
    }

    void disputesSettleWithAnHssEvent_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cancels");
        // Accepting a dispute cancels the order, so CAN must follow HSS; the other two answers
        // have no such event to wait for.
        QTest::newRow("accept") << "accept" << QByteArray("{}") << true;
        QTest::newRow("reject") << "reject" << QByteArray(R"({"reason":"Pedido já saiu"})") << false;
        QTest::newRow("alternative") << "alternatives/ALT" << QByteArray(R"({"type":"ADDITIONAL_TIME","metadata":{"additionalTimeInMinutes":10,"additionalTimeReason":"HIGH_STORE_DEMAND"}})") << false;
    }
    void disputesSettleWithAnHssEvent()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, body);
        QFETCH(bool, cancels);
        Json dispute;
        for (const Json &e : poll(m_token).json)
            if (e["code"] == "HSD")
                dispute = e;
        // Json starts as null, so this fails when the poll brought no HSD event.
        QVERIFY(dispute.is_object());
        const Json &m = dispute["metadata"];
        QVERIFY(m["disputeId"].is_string() && m["action"].is_string() && m["expiresAt"].is_string());
        QVERIFY(m["alternatives"].is_array() && m["metadata"]["acceptCancellationReasons"].is_array());
        // Safe for the dispute's data, which was copied out above; the queue is emptied so that
        // HSS can only come from the answer.
        drain();
        const std::string disputeId = m["disputeId"].get<std::string>();
        // The id of an alternative is known only at run time, so the row's ALT is swapped for the
        // id of the second one offered.
        if (answer.startsWith("alternatives/"))
            answer = "alternatives/" + QString::fromStdString(m["alternatives"][1]["id"].get<std::string>());
        const QString path = QString::fromStdString("/ifood/order/v1.0/disputes/" + disputeId + "/") + answer;
        // Sent twice below: the first answer settles the dispute with 201, the same answer again
        // conflicts with 409.
        auto send = [&] {
            return m_server.request("POST", path, body, {{"authorization", "Bearer " + m_token.toUtf8()},
                                                         {"content-type", "application/json"}}).status;
        };
        QCOMPARE(send(), 201);
        const std::string orderId = dispute["orderId"].get<std::string>();
        const auto settled = waitForEvent(orderId, "HSS");
        QVERIFY(settled.has_value());
        JCOMPARE((*settled)["metadata"]["disputeId"], disputeId);
        if (cancels)
            QVERIFY(waitForEvent(orderId, "CAN").has_value());
        QCOMPARE(send(), 409); // settled once
    }

    void evidencePicturesTakeTheMerchantsToken()
    {
        Json dispute;
        for (const Json &e : poll(m_token).json)
            if (e["code"] == "HSD")
                dispute = e;
        const Json &evidences = dispute["metadata"]["metadata"]["evidences"];
        QCOMPARE(evidences.size(), size_t(2));
        const QUrl url(QString::fromStdString(evidences[0]["url"].get<std::string>()));
        // The picture's address must point at this very server, since get() takes just the path
        // and adds the server's own port.
        QCOMPARE(url.port(), int(m_server.port()));
        QVERIFY(url.path().startsWith(QStringLiteral("/ifood/evidences/")));

        const auto picture = m_server.get(url.path(), m_token);
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.header("content-type"), QByteArray("image/png"));
        // The eight-byte PNG signature; it contains no zero byte, so a plain string literal can
        // hold it.
        QVERIFY(picture.body.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(m_server.get(url.path()).status, 401);
        QCOMPARE(m_server.get(QStringLiteral("/ifood/evidences/nao-existe-1.png"), m_token).status, 404);
        // Two pictures of a dispute differ; the same address gives the same bytes.
        const QUrl second(QString::fromStdString(evidences[1]["url"].get<std::string>()));
        QVERIFY(m_server.get(second.path(), m_token).body != picture.body);
        QCOMPARE(m_server.get(url.path(), m_token).body, picture.body);
    }

    // An empty object is valid JSON, so the 400 is about the missing reason. The unknown dispute
    // is tried with accept, which needs none, and gives 404.
    void rejectNeedsAReason()
    {
        Json dispute;
        for (const Json &e : poll(m_token).json)
            if (e["code"] == "HSD")
                dispute = e;
        const std::string path = "/ifood/order/v1.0/disputes/" + dispute["metadata"]["disputeId"].get<std::string>() + "/reject";
        QCOMPARE(m_server.json("POST", QString::fromStdString(path), Json::object(), m_token).status, 400);
        QCOMPARE(m_server.json("POST", "/ifood/order/v1.0/disputes/nao-existe/accept", Json::object(), m_token).status, 404);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so moc's output for it has to be included after
// it.
RIDODOR_TEST_GUILESS_MAIN(TestDevServerIfood)
#include "tst_devserver_ifood.moc"
