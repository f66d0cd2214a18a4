// Training: the simulator the app starts as its child signs in with the token the app gave it,
// and paces its first moments from when the app starts listening.
#include "test_registry.h"
#include "devserver_process.h"

#include <QCoreApplication>
#include <QTest>

class TestDevServerTraining : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    const QByteArray m_token = QByteArray(64, 'f');

    int waitingDisputes()
    {
        int count = 0;
        for (const Json &event : m_server.get("/__control/ifood/events").json)
            count += event.value("code", "") == "HSD" ? 1 : 0;
        return count;
    }
    size_t storeOrders() { return m_server.get("/__control/orders?user_id=1").json.size(); }

private slots:
    void initTestCase()
    {
        qputenv("RIDODOR_TRAINING_TOKEN", m_token);
        qputenv("RIDODOR_TRAINING_PARENT", QByteArray::number(QCoreApplication::applicationPid()));
        QVERIFY(m_server.start({"--time-scale", "0.01", "--training"}));
        qunsetenv("RIDODOR_TRAINING_TOKEN");
        qunsetenv("RIDODOR_TRAINING_PARENT");
    }

    void theGivenTokenSignsInTheOwner()
    {
        const auto in = m_server.json("POST", "/api/login", {{"token", m_token.toStdString()}});
        QCOMPARE(in.status, 200);
        JCOMPARE(in.json["data"]["email"], "marta@cantinadamarta.com.br");
        const auto other = m_server.json("POST", "/api/login", {{"token", std::string(64, 'e')}});
        QCOMPARE(other.status, 401);
    }

    void guidedStartWaitsForTheAppThenBringsAnOrderAndADispute()
    {
        // Nobody listens yet: nothing happens, and the seed's dispute is held back.
        const size_t seeded = storeOrders();
        QTest::qWait(800); // past the order (30 ms) and the dispute (200 ms), were they counted from start
        QCOMPARE(storeOrders(), seeded);
        QCOMPARE(waitingDisputes(), 0);

        PhoenixTestClient client;
        QUrl url = m_server.url("/realtime/v1/websocket?apikey=demo&vsn=1.0.0");
        url.setScheme("ws");
        QVERIFY(client.open(url));
        client.send("realtime:orders-1", "phx_join", {{"access_token", "demo"}});
        const auto order = client.waitFor([](const Json &f) {
            return f["event"] == "broadcast" && f["payload"]["event"] == "order_update";
        }, 5000);
        QVERIFY(order);
        QTRY_COMPARE_WITH_TIMEOUT(waitingDisputes(), 1, 5000);
    }
};

RIDODOR_TEST_MAIN(TestDevServerTraining)
#include "tst_devserver_training.moc"
