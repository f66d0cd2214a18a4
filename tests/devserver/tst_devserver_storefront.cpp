// The storefront switch (pause, resume, open out of hours) as the board's banner relies on it:
// every answer is the new status, and the heartbeat reads the same status back.
#include "test_registry.h"
#include "devserver_process.h"

#include <QDateTime>
#include <QTest>

namespace {

// Builds a complete storefront status for one of three named forms; a test installs it through the
// control route, calls the pause or open route, and checks the answer and the next heartbeat
// against what that form should lead to. The forms are "open", "outside_hours" and "unpublished";
// other text would give a closed status without a reason. Because whole objects are compared, a
// key added here must come back from the server too. setStorefront() has to run before call(), and
// init() resets the server before each data row.
Json storefrontState(const std::string &form)
{
    // Both arms of the conditional need one type, so null is written Json() beside Json("18:00").
    // For "outside_hours" delivery gets aberta false and abre_em "18:00", while takeout keeps a
    // null abre_em.
    const Json modes{{"delivery", {{"aberta", form == "open"}, {"abre_em", form == "open" ? Json() : Json("18:00")}}},
                     {"takeout", {{"aberta", form == "open"}, {"abre_em", nullptr}}}};
    Json s{{"open", form == "open"}, {"no_ar", form != "unpublished"}, {"reason", nullptr},
           {"reason_label", nullptr}, {"next_opening_at", nullptr}, {"paused_until", nullptr},
           {"open_until", nullptr}, {"modalidades", modes}};
    if (form == "outside_hours") {
        s["reason"] = "outside_hours";
        s["reason_label"] = "Fora do horário";
        s["next_opening_at"] = "2099-01-01T18:00:00";
    } else if (form == "unpublished") {
        s["reason"] = "offline";
        s["activation"] = {{"pendentes", 2}, {"proximo", "Cadastre o endereço"}, {"aba", "endereco"}, {"no_ar", false}};
    }
    return s;
}

} // namespace

class TestDevServerStorefront : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    QString m_token;

    // A failed QCOMPARE marks the test as failed but returns only from this helper, so the calling
    // test still runs on.
    void setStorefront(const std::string &form)
    {
        const auto r = m_server.json("PUT", "/__control/storefront", {{"storefront", storefrontState(form)}});
        QCOMPARE(r.status, 200);
    }
    // Takes body and content type as raw bytes so that a test can send a form or a mismatched
    // type. With bearer false the authorization header is left out altogether, not sent empty.
    DevServerProcess::Response call(const QByteArray &path, const QByteArray &body, const QByteArray &type,
                                    bool bearer = true)
    {
        QList<QPair<QByteArray, QByteArray>> headers{{"content-type", type}};
        if (bearer)
            headers.append({"authorization", "Bearer " + m_token.toUtf8()});
        return m_server.request("POST", QString::fromLatin1(path), body, headers);
    }
    Json heartbeatStorefront()
    {
        const auto beat = m_server.json("POST", "/api/heartbeat", Json::object(), m_token);
        return beat.json.value("storefront", Json());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
        QVERIFY(!m_token.isEmpty());
    }
    void init() { m_server.reset(); }

    void switchTable_data()
    {
        QTest::addColumn<QByteArray>("start"); // storefront form set before the call
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
        // This and the reason are what the heartbeat shows after the call; for a refused call that
        // is the starting status.
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("reason"); // "-" for null
        const QByteArray json = "application/json";
        const QByteArray form = "application/x-www-form-urlencoded";
        QTest::newRow("pause an open store") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":true})") << json << 200 << false << QByteArray("paused");
        QTest::newRow("pause as a form") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray("paused=1") << form << 200 << false << QByteArray("paused");
        QTest::newRow("pause outside the hours") << QByteArray("outside_hours") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":true})") << json << 200 << false << QByteArray("paused");
        QTest::newRow("resume a store that is not paused") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":false})") << json << 200 << true << QByteArray("-");
        QTest::newRow("paused as text") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":"sim"})") << json << 422 << true << QByteArray("-");
        QTest::newRow("paused missing") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray("{}") << json << 422 << true << QByteArray("-");
        // The body is the same valid JSON as in the first row, so the 415 can come only from the
        // content type.
        QTest::newRow("JSON sent as plain text") << QByteArray("open") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":true})") << QByteArray("text/plain") << 415 << true << QByteArray("-");
        QTest::newRow("pause a menu not yet published") << QByteArray("unpublished") << QByteArray("/api/catalog/store/pause") << QByteArray(R"({"paused":true})") << json << 422 << false << QByteArray("offline");
        QTest::newRow("open outside the hours") << QByteArray("outside_hours") << QByteArray("/api/catalog/store/open") << QByteArray("{}") << json << 200 << true << QByteArray("-");
        // Opening twice is refused, unlike resuming a store that is not paused, which answers 200
        // with the store open.
        QTest::newRow("open an open store") << QByteArray("open") << QByteArray("/api/catalog/store/open") << QByteArray("{}") << json << 422 << true << QByteArray("-");
        QTest::newRow("open a menu not yet published") << QByteArray("unpublished") << QByteArray("/api/catalog/store/open") << QByteArray("{}") << json << 422 << false << QByteArray("offline");
    }
    void switchTable()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        QFETCH(bool, open);
        QFETCH(QByteArray, reason);
        setStorefront(start.toStdString());
        const auto r = call(path, body, type);
        QCOMPARE(r.status, status);
        const Json after = heartbeatStorefront();
        if (status == 200) {
            JCOMPARE(r.json, after);
        } else {
            QVERIFY(r.json["message"].is_string());
            // A refusal must leave everything as it was, not just the two fields in the table.
            JCOMPARE(after, storefrontState(start.toStdString()));
        }
        JCOMPARE(after["open"], open);
        JCOMPARE(after["reason"], reason == "-" ? Json() : Json(reason.toStdString()));
        // After a success each mode must agree with the store as a whole: pausing an open store
        // has to turn aberta false for delivery and takeout alike. Refused rows pass here since
        // the full comparison above covers them.
        for (const auto &[key, mode] : after["modalidades"].items())
            QVERIFY2(mode["aberta"] == open || status != 200, key.c_str());
    }

    void openOutOfHoursSaysUntilWhen()
    {
        setStorefront("outside_hours");
        const auto r = call("/api/catalog/store/open", "{}", "application/json");
        QCOMPARE(r.status, 200);
        // get throws if open_until is still null, and text that is not a date gives an invalid
        // QDateTime, caught on the next line.
        const QDateTime until = QDateTime::fromString(QString::fromStdString(r.json["open_until"].get<std::string>()), Qt::ISODate);
        QVERIFY(until.isValid());
        QCOMPARE(until.date(), QDate::currentDate());
        // Started out as the 2099 date; opening by hand has to clear it.
        JCOMPARE(r.json["next_opening_at"], Json());
    }

    void resumeGivesBackWhatTheHoursSaid_data()
    {
        // No unpublished row: pausing such a menu is refused, so there would be nothing to resume.
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("open before the pause") << QByteArray("open");
        QTest::newRow("closed by the hours before the pause") << QByteArray("outside_hours");
    }
    void resumeGivesBackWhatTheHoursSaid()
    {
        QFETCH(QByteArray, start);
        setStorefront(start.toStdString());
        QCOMPARE(call("/api/catalog/store/pause", R"({"paused":true})", "application/json").status, 200);
        // A second pause keeps the first one's memory of the hours.
        QCOMPARE(call("/api/catalog/store/pause", R"({"paused":true})", "application/json").status, 200);
        // Sent as a form although the pauses went as JSON, so both encodings have to act on the
        // same pause.
        const auto r = call("/api/catalog/store/pause", "paused=false", "application/x-www-form-urlencoded");
        QCOMPARE(r.status, 200);
        JCOMPARE(r.json, storefrontState(start.toStdString()));
        JCOMPARE(heartbeatStorefront(), storefrontState(start.toStdString()));
    }

    void bearerRequired_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("pause") << QByteArray("/api/catalog/store/pause");
        QTest::newRow("open") << QByteArray("/api/catalog/store/open");
    }
    void bearerRequired()
    {
        QFETCH(QByteArray, path);
        // From this form both routes would succeed with a valid token, as the table above shows,
        // so an unchanged status proves that the missing token stopped the call before it took
        // effect.
        setStorefront("outside_hours");
        QCOMPARE(call(path, R"({"paused":true})", "application/json", false).status, 401);
        JCOMPARE(heartbeatStorefront(), storefrontState("outside_hours"));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerStorefront)
#include "tst_devserver_storefront.moc"
