/*
 * Checks how JSON from iFood and Delivery Much is turned into the program's own records, without
 * any server or queue. Most tests parse a small JSON text, patch it, hand it to a fromJson
 * function and compare the fields, so they pin down which inputs are accepted loosely and which
 * must fail. The dispute tests share one complete sample payload and change a single part of it
 * for each row. Failures are expected as JsonParseError carrying the name of the offending key.
 * The remaining tests cover the colours of dispute alternatives and the mapping of Delivery Much
 * states to order statuses.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "models/deliverymuch/delivery_much_company.h"
#include "models/enums/order_status_enum.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "test_env.h"

#include <QTest>

// Lets QVariant carry the type, which addColumn and QFETCH rely on. The macro has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Returns a full, valid dispute event, optionally patched. The patch applies to the outer
// "metadata" object one level deep: a patch with its own "metadata" key replaces the whole inner
// object, so {"metadata":{"evidences":[{}]}} leaves no items or garnishes behind.
Json disputePayload(const Json &metadataPatch = Json::object())
{
    Json metadata = Json::parse(R"({
        "disputeId": "d-1", "action": "PARTIAL_CANCELLATION", "message": "Faltou o refrigerante",
        "expiresAt": "2026-12-14T19:15:00Z", "createdAt": "2026-12-14T19:10:00.123Z",
        "alternatives": [{"id": "a-1", "type": "REFUND", "maxAmount": {"value": 1550, "currency": "BRL"}}],
        "metadata": {
            "items": [{"id": "i-1", "uniqueId": null, "externalCode": "X9", "index": 0, "quantity": 2,
                       "amount": {"value": "1290"}, "reason": "Veio frio"}],
            "garnishItems": [{"id": "g-1", "parentUniqueId": "u-1", "externalCode": null, "index": 1, "quantity": 1,
                              "amount": {"value": 250}, "reason": null}],
            "evidences": [{"url": "EVIDENCE"}],
            "acceptCancellationReasons": ["Pedido atrasado"]
        }})");
    // Kept out of the raw text above: moc reads "//" there as a comment.
    metadata["metadata"]["evidences"][0]["url"] = std::string("https:") + "//ifood.example/evidences/1.png";
    for (const auto &[key, value] : metadataPatch.items()) {
        // JSON has no way to say "remove this key", so a null under "drop:createdAt" does it: the
        // five characters of the prefix are cut off and "createdAt" is erased. A null without the
        // prefix is stored as a real null, which is a different case for the parser.
        if (value.is_null() && key.rfind("drop:", 0) == 0)
            metadata.erase(key.substr(5));
        else
            metadata[key] = value;
    }
    Json payload = Json::object();
    // These fields sit beside "metadata", out of the patch's reach. A test that wants to change
    // them has to edit the returned payload.
    payload["id"] = "e-1";
    payload["code"] = "HSD";
    payload["orderId"] = "o-1";
    payload["metadata"] = metadata;
    return payload;
}
} // namespace

class TestMovingRecords : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    // Reads the unpatched sample and follows each part into the record. Amounts arrive in centavos
    // and are kept in reais: 1550 becomes 15.5, the text "1290" becomes 12.9 and 250 becomes 2.5.
    void disputeReadsEveryPart()
    {
        const auto d = IfoodHandshakeDispute::fromJson(disputePayload());
        QCOMPARE(d.disputeId, QStringLiteral("d-1"));
        QCOMPARE(d.action, QStringLiteral("PARTIAL_CANCELLATION"));
        QCOMPARE(d.message, std::optional<QString>(QStringLiteral("Faltou o refrigerante")));
        // Both dates are converted to UTC before comparing, so the test doesn't depend on the time
        // zone the parser keeps.
        QCOMPARE(d.expiresAt.toUTC(), QDateTime(QDate(2026, 12, 14), QTime(19, 15), Qt::UTC));
        // The fraction ".123" must survive as 123 ms.
        QCOMPARE(d.createdAt.toUTC(), QDateTime(QDate(2026, 12, 14), QTime(19, 10, 0, 123), Qt::UTC));
        QCOMPARE(d.alternatives.size(), 1);
        QCOMPARE(d.alternatives[0].maxAmount, std::optional<double>(15.5));
        QCOMPARE(d.items.size(), 1);
        QCOMPARE(d.items[0].quantity, 2);
        QCOMPARE(d.items[0].amount, 12.9);
        QCOMPARE(d.items[0].reason, std::optional<QString>(QStringLiteral("Veio frio")));
        QCOMPARE(d.garnishItems.size(), 1);
        QCOMPARE(d.garnishItems[0].amount, 2.5);
        // The sample has an explicit null here, which must read as "no reason" and not as an empty
        // text.
        QVERIFY(!d.garnishItems[0].reason);
        QCOMPARE(d.evidences.size(), 1);
        QCOMPARE(d.evidences[0].url, QStringLiteral("https://ifood.example/evidences/1.png"));
        QCOMPARE(d.acceptCancellationReasons, QStringList{QStringLiteral("Pedido atrasado")});
    }

    // The inner metadata and the alternatives are optional: without them the lists are empty and
    // nothing is thrown.
    void disputeWithoutInnerMetadataHasEmptyLists()
    {
        auto payload = disputePayload();
        payload["metadata"].erase("metadata");
        payload["metadata"].erase("alternatives");
        // Set to null rather than erased, to show that a null message is accepted and leaves the
        // optional unset.
        payload["metadata"]["message"] = nullptr;
        const auto d = IfoodHandshakeDispute::fromJson(payload);
        QVERIFY(d.alternatives.isEmpty());
        QVERIFY(d.items.isEmpty());
        QVERIFY(d.garnishItems.isEmpty());
        QVERIFY(d.evidences.isEmpty());
        QVERIFY(d.acceptCancellationReasons.isEmpty());
        QVERIFY(!d.message);
    }

    // Each row breaks one thing in the valid sample and names the key the error must carry. That
    // key is the innermost field, not a path: an alternative without a type reports "type", not
    // "alternatives".
    void badDisputeFailsNamingTheKey_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("key");
        QTest::newRow("expiresAt not a date") << QByteArray(R"({"expiresAt":"amanhã"})") << "expiresAt";
        QTest::newRow("createdAt missing") << QByteArray(R"({"drop:createdAt":null})") << "createdAt";
        // A number is refused even though it could be read as a timestamp. Dates must be text.
        QTest::newRow("expiresAt a number") << QByteArray(R"({"expiresAt":1734200000})") << "expiresAt";
        QTest::newRow("disputeId missing") << QByteArray(R"({"drop:disputeId":null})") << "disputeId";
        QTest::newRow("action not text") << QByteArray(R"({"action":3})") << "action";
        QTest::newRow("alternatives not a list") << QByteArray(R"({"alternatives":{"id":"a"}})") << "alternatives";
        QTest::newRow("alternative without type") << QByteArray(R"({"alternatives":[{"id":"a"}]})") << "type";
        // Indexes are strict: the text "0" isn't converted, unlike amounts, which may come as
        // text.
        QTest::newRow("item index as text")
            << QByteArray(R"({"metadata":{"items":[{"id":"i","quantity":1,"index":"0"}]}})") << "index";
        QTest::newRow("item quantity missing") << QByteArray(R"({"metadata":{"items":[{"id":"i","index":0}]}})")
                                               << "quantity";
        // The sample itself has a null uniqueId, which is fine. Only a value of the wrong type is
        // an error.
        QTest::newRow("item uniqueId a number")
            << QByteArray(R"({"metadata":{"items":[{"id":"i","quantity":1,"index":0,"uniqueId":5}]}})") << "uniqueId";
        // An item may do without a parent, but a garnish must name the one it belongs to.
        QTest::newRow("garnish without parent")
            << QByteArray(R"({"metadata":{"garnishItems":[{"id":"g","quantity":1,"index":0}]}})") << "parentUniqueId";
        QTest::newRow("evidence without url") << QByteArray(R"({"metadata":{"evidences":[{}]}})") << "url";
    }
    void badDisputeFailsNamingTheKey()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QString, key);
        try {
            // The result is dropped on purpose, since only the exception matters. If parsing
            // succeeds, QFAIL on the next line ends the row.
            IfoodHandshakeDispute::fromJson(disputePayload(Json::parse(patch.toStdString())));
            QFAIL("read a broken dispute");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    // Kept apart from the table above because orderId lies in the event around the metadata, where
    // the patch can't remove it.
    void disputeNeedsTheOrderId()
    {
        auto payload = disputePayload();
        payload.erase("orderId");
        QVERIFY_THROWS_EXCEPTION(JsonParseError, IfoodHandshakeDispute::fromJson(payload));
    }

    // Rows hold only the part under test, since the test adds the required id and type itself. An
    // unset optional as the expected amount means "no usable maximum", not zero.
    void alternativeAmountsAndLists_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<double>>("maxAmount");
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<QStringList>("reasons");
        const QList<int> none;
        QTest::newRow("centavos as a number") << QByteArray(R"({"maxAmount":{"value":1550}})")
                                              << std::optional<double>(15.5) << none << QStringList{};
        QTest::newRow("centavos as text") << QByteArray(R"({"maxAmount":{"value":"1550"}})")
                                          << std::optional<double>(15.5) << none << QStringList{};
        // Only whole centavos count. "15.50" and, in the next row, 15.5 look like reais, and
        // reading them as centavos would give a wrong maximum, so both leave the amount unset
        // without an error.
        QTest::newRow("decimal text") << QByteArray(R"({"maxAmount":{"value":"15.50"}})") << std::optional<double>()
                                      << none << QStringList{};
        QTest::newRow("decimal number") << QByteArray(R"({"maxAmount":{"value":15.5}})") << std::optional<double>()
                                        << none << QStringList{};
        QTest::newRow("no value") << QByteArray(R"({"maxAmount":{}})") << std::optional<double>() << none << QStringList{};
        // List entries are converted one by one: the text "20" becomes the minute 20, and the
        // number 7 becomes the reason "7".
        QTest::newRow("times and reasons")
            << QByteArray(R"({"metadata":{"allowedsAdditionalTimeInMinutes":[10,"20"],
                                         "allowedsAdditionalTimeReasons":["HIGH_STORE_DEMAND",7]}})")
            << std::optional<double>() << QList<int>{10, 20} << QStringList{"HIGH_STORE_DEMAND", "7"};
    }
    void alternativeAmountsAndLists()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<double>, maxAmount);
        QFETCH(QList<int>, minutes);
        QFETCH(QStringList, reasons);
        Json alt = Json::parse(json.toStdString());
        // Both fields are required, so without them each row would fail before its amounts were
        // looked at.
        alt["id"] = "a";
        alt["type"] = "ADDITIONAL_TIME";
        const auto read = IfoodDisputeAlternative::fromJson(alt);
        QCOMPARE(read.maxAmount, maxAmount);
        QCOMPARE(read.allowedsAdditionalTimeInMinutes, minutes);
        QCOMPARE(read.allowedsAdditionalTimeReasons, reasons);
    }

    // One light and one dark colour for each type. The hex values carry no alpha, and QColor
    // ignores it in this constructor, so they compare as opaque colours.
    void alternativeColours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("refund") << "REFUND" << QColor(0x0277BD) << QColor(0x64B5F6);
        QTest::newRow("time") << "ADDITIONAL_TIME" << QColor(0x1B873F) << QColor(0x4ADE80);
        QTest::newRow("benefit") << "BENEFIT" << QColor(0xC4441F) << QColor(0xFF8A5C);
    }
    void alternativeColours()
    {
        QFETCH(QString, type);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        IfoodDisputeAlternative alt;
        alt.type = type;
        // The argument selects the theme: false gives the light colour, true the dark one.
        QCOMPARE(alt.color(false), light);
        QCOMPARE(alt.color(true), dark);
    }

    // An item's amount is a plain double, so it has no way to say "missing". Unreadable text and
    // null both become 0.0 here, whereas an alternative's maxAmount stays unset.
    void itemAmountIsLenient_data()
    {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<double>("reais");
        QTest::newRow("number") << QByteArray(R"({"value":990})") << 9.9;
        QTest::newRow("text") << QByteArray(R"({"value":"990"})") << 9.9;
        QTest::newRow("garbage") << QByteArray(R"({"value":"muito"})") << 0.0;
        QTest::newRow("absent") << QByteArray("null") << 0.0;
    }
    void itemAmountIsLenient()
    {
        QFETCH(QByteArray, amount);
        QFETCH(double, reais);
        // Holds just the fields an item can't do without, so the amount is the only thing that
        // varies.
        Json item = Json::parse(R"({"id":"i","quantity":1,"index":0})");
        item["amount"] = Json::parse(amount.toStdString());
        QCOMPARE(IfoodItem::fromJson(item).amount, reais);
    }

    // The names differ by direction: cancelCodeId and description are read, cancellationCode and
    // reason are written back. The dump is compared as text, so an extra field would fail the
    // test. A reason without a description is refused.
    void cancelReasonRoundTrip()
    {
        const auto reason = IfoodCancelReason::fromJson(Json::parse(R"({"cancelCodeId":"501","description":"Sem entregador"})"));
        QCOMPARE(reason.toIfoodJson().dump(), std::string(R"({"cancellationCode":"501","reason":"Sem entregador"})"));
        QVERIFY_THROWS_EXCEPTION(JsonParseError, IfoodCancelReason::fromJson(Json::parse(R"({"cancelCodeId":"501"})")));
    }

    // The "typed" row is a well-formed company; the "loose" row shows what is tolerated. A null
    // name turns into the text "null", a null is_online into false, and "45 min" into 0 because it
    // isn't a whole number, just like the missing pickup_time.
    void deliveryMuchCompany_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<int>("pickup");
        QTest::addColumn<QString>("cnpj");
        QTest::newRow("typed") << QByteArray(R"({"uuid":"c1","name":"Cantina","is_online":true,"delivery_time":45,
                                                 "pickup_time":"20","cnpj":"12345678000199","image":"x"})")
                               << "Cantina" << true << 45 << 20 << "12345678000199";
        // The numeric cnpj must come out with all 14 digits. It doesn't fit in 32 bits, and going
        // through such an integer would mangle it.
        QTest::newRow("loose") << QByteArray(R"({"uuid":7,"name":null,"is_online":null,"delivery_time":"45 min",
                                                 "cnpj":12345678000199})")
                               << "null" << false << 0 << 0 << "12345678000199";
    }
    void deliveryMuchCompany()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(bool, online);
        QFETCH(int, delivery);
        QFETCH(int, pickup);
        QFETCH(QString, cnpj);
        const auto c = DeliveryMuchCompany::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(c.name, name);
        QCOMPARE(c.isOnline, online);
        QCOMPARE(c.deliveryTime, delivery);
        QCOMPARE(c.pickupTime, pickup);
        QCOMPARE(c.cnpj, cnpj);
        // The uuid is "c1" in one row and the number 7 in the other. The check asks only that
        // neither is lost.
        QVERIFY(!c.uuid.isEmpty());
    }

    // The status is looked at first: CANCELED and CLOSED decide the result whatever the stage
    // says. For an OPEN order the stage decides, and the delivery flag matters for READY, which
    // means dispatched for a delivery and readyPickup otherwise.
    void deliveryMuchState_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<int>("expected");
        QTest::newRow("canceled wins over stage") << "CANCELED" << "CONFIRMED" << true << int(OrderStatusEnum::cancelled);
        QTest::newRow("closed") << "CLOSED" << "READY" << true << int(OrderStatusEnum::concluded);
        QTest::newRow("waiting") << "OPEN" << "WAITING_COMPANY" << false << int(OrderStatusEnum::created);
        QTest::newRow("confirmed") << "OPEN" << "CONFIRMED" << false << int(OrderStatusEnum::confirmed);
        QTest::newRow("ready delivery") << "OPEN" << "READY" << true << int(OrderStatusEnum::dispatched);
        QTest::newRow("ready pickup") << "OPEN" << "READY" << false << int(OrderStatusEnum::readyPickup);
        QTest::newRow("delivered") << "OPEN" << "DELIVERED" << true << int(OrderStatusEnum::concluded);
        // A stage the mapping doesn't know falls back to created instead of failing.
        QTest::newRow("unknown stage") << "OPEN" << "ON_THE_WAY" << true << int(OrderStatusEnum::created);
    }
    void deliveryMuchState()
    {
        QFETCH(QString, status);
        QFETCH(QString, stage);
        QFETCH(bool, delivery);
        QFETCH(int, expected);
        // Compares plain ints, since the expected status was stored as an int in the table.
        QCOMPARE(OrderStatusEnum::fromDeliveryMuchEvent(status, stage, delivery).index(), expected);
    }
};

// No widget is created here and QColor is a plain value type, so the test runs without a GUI
// application.
RIDODOR_TEST_GUILESS_MAIN(TestMovingRecords)
#include "test_moving_records.moc"
