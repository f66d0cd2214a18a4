/*
 * Checks, without opening a window, the lookups and conversions that order handling rests on:
 * statuses, order types, courier colours, and the events built from iFood and Delivery Much JSON.
 * Qt Test pairs a slot with the `_data` slot of the same name and runs it once for each row, so
 * most cases are table rows. The event tests go further along the path, from the provider's JSON
 * to an event type, then to an order status, and at last to the buttons on the order's card. Two
 * pieces of state outlive a single test, the application clock and the tally of iFood codes, and
 * both are put back so that the tests do not depend on their order.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "core/timing.h"
#include "models/entregas_express_data.h"
#include "models/enums/order_status_enum.h"
#include "models/enums/order_type_enum.h"
#include "models/event.h"
#include "models/ifood/ifood_event_codes.h"
#include "models/order.h"
#include "models/user.h"

#include <QTest>
#include <algorithm>

Q_DECLARE_METATYPE(OrderStatusEnum)

class TestOrdersEnums : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and every row, also when a check failed and left early, so a clock
    // pinned by one test cannot reach the next.
    void cleanup() { AppClock::unpin(); }

    // Rows are numbered by position in `values()`. `name` is camelCase and `api` is snake_case;
    // they differ for the three statuses of two words, such as finishingPreparation and
    // finishing_preparation.
    void statusTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("colour");
        QTest::newRow("created") << 0 << "created" << "created" << "Recebido" << "Criar" << "#0277bd";
        QTest::newRow("confirmed") << 1 << "confirmed" << "confirmed" << "Confirmado" << "Confirmar" << "#1b873f";
        QTest::newRow("finishingPreparation") << 2 << "finishingPreparation" << "finishing_preparation" << "Em preparo" << "Preparar" << "#b26a00";
        QTest::newRow("findingDeliveryman") << 3 << "findingDeliveryman" << "finding_deliveryman" << "Buscar entregador" << "Buscar Entregador" << "#c2410c";
        QTest::newRow("readyPickup") << 4 << "readyPickup" << "ready_pickup" << "Aguardando Retirada" << "Pronto P/ Coleta" << "#00695c";
        QTest::newRow("dispatched") << 5 << "dispatched" << "dispatched" << "Enviado" << "Enviar" << "#4a4fbf";
        QTest::newRow("concluded") << 6 << "concluded" << "concluded" << "Concluído" << "Finalizar" << "#6a3fa0";
        QTest::newRow("cancelled") << 7 << "cancelled" << "cancelled" << "Cancelado" << "Cancelar" << "#c62828";
    }
    void statusTable()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, api);
        QFETCH(QString, label);
        QFETCH(QString, action);
        QFETCH(QString, colour);
        // Taking the status by position makes a reordered list fail here, even if each status kept
        // its own texts.
        const OrderStatusEnum status = OrderStatusEnum::values().at(index);
        QCOMPARE(status.index(), index);
        QCOMPARE(status.name(), name);
        QCOMPARE(status.apiValue(), api);
        QCOMPARE(status.label(), label);
        QCOMPARE(status.actionLabel(), action);
        QCOMPARE(status.color().name(), colour);
        // Despite its name, `fromName` reads the API spelling: "ready_pickup" finds the status
        // whose `name()` is readyPickup.
        QCOMPARE(OrderStatusEnum::fromName(api), std::optional<OrderStatusEnum>(status));
    }

    // A near miss gives an empty result instead of a guess: wrong capital, camelCase spelling and
    // leading space are all refused. The comparison operators follow the index, which the
    // stale-event and cancellation rules further down depend on.
    void statusNamesAreExactAndOrdered()
    {
        // A ninth status would pass the table above unnoticed, as that table visits just the
        // indexes it lists; this count makes the addition show up.
        QCOMPARE(OrderStatusEnum::values().size(), 8);
        QVERIFY(!OrderStatusEnum::fromName(QStringLiteral("Confirmed")));
        QVERIFY(!OrderStatusEnum::fromName(QStringLiteral("finishingPreparation")));
        QVERIFY(!OrderStatusEnum::fromName(QStringLiteral(" created")));
        QVERIFY(OrderStatusEnum(OrderStatusEnum::confirmed) < OrderStatusEnum(OrderStatusEnum::dispatched));
        QVERIFY(OrderStatusEnum(OrderStatusEnum::cancelled) > OrderStatusEnum(OrderStatusEnum::concluded));
    }

    void deliveryMuchStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<QString>("expected");
        // The status is read before the stage, so a cancelled order stays cancelled even at READY.
        // The provider writes CANCELED with one L, our own status has two.
        QTest::newRow("canceled wins over stage") << "CANCELED" << "READY" << true << "cancelled";
        QTest::newRow("closed") << "CLOSED" << "CONFIRMED" << false << "concluded";
        QTest::newRow("waiting company") << "OPEN" << "WAITING_COMPANY" << false << "created";
        QTest::newRow("confirmed") << "OPEN" << "CONFIRMED" << true << "confirmed";
        // READY is the stage where the delivery flag decides: with a delivery the order counts as
        // dispatched, without one it waits for pickup.
        QTest::newRow("ready delivery") << "OPEN" << "READY" << true << "dispatched";
        QTest::newRow("ready pickup") << "OPEN" << "READY" << false << "readyPickup";
        QTest::newRow("delivered") << "OPEN" << "DELIVERED" << true << "concluded";
        // An unknown stage falls back to created here, while building an event from the same stage
        // gives no event at all (see deliveryMuchEvents). The status alone therefore cannot tell a
        // new order from an unknown stage.
        QTest::newRow("anything else") << "OPEN" << "ON_THE_WAY" << true << "created";
    }
    void deliveryMuchStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, stage);
        QFETCH(bool, delivery);
        QFETCH(QString, expected);
        QCOMPARE(OrderStatusEnum::fromDeliveryMuchEvent(status, stage, delivery).name(), expected);
    }

    // The names are the wire spelling and must survive the round trip through `fromName`. The two
    // list comparisons also fix the order of the types, not just their texts.
    void orderTypes()
    {
        QStringList names, labels;
        for (const OrderTypeEnum type : OrderTypeEnum::values()) {
            names << type.name();
            labels << type.label();
            QCOMPARE(OrderTypeEnum::fromName(type.name()), std::optional<OrderTypeEnum>(type));
        }
        QCOMPARE(names, QStringList({"delivery", "indoor", "takeout", "dine_in"}));
        QCOMPARE(labels, QStringList({"Delivery", "Área interna", "Retirada", "Consumo no local"}));
        QVERIFY(!OrderTypeEnum::fromName(QStringLiteral("DELIVERY")));
        QVERIFY(!OrderTypeEnum::fromName(QStringLiteral("dineIn")));
    }

    void expressDeliveryColoursAndCancellation_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::addColumn<bool>("cancelled");
        // Waiting shares its red with cancelled, so the colour says nothing about cancellation;
        // that has its own column.
        QTest::newRow("waiting") << R"({"order_status":"waiting"})" << "#c62828" << "#ff6b6b" << false;
        QTest::newRow("cancelled code") << R"({"order_status":"cancelled","status":"Cancelada"})" << "#c62828" << "#ff6b6b" << true;
        // The colour comes from the code and the cancellation from either field: "x" is unknown
        // and gets the neutral grey, yet the label "Cancelado" is enough to count as cancelled.
        QTest::newRow("cancelled label only") << R"({"order_status":"x","status":"Cancelado"})" << "#6b6869" << "#9a9899" << true;
        QTest::newRow("scheduled") << R"({"order_status":"scheduled"})" << "#b26a00" << "#b26a00" << false;
        QTest::newRow("pending") << R"({"order_status":"pending"})" << "#c2410c" << "#c2410c" << false;
        QTest::newRow("accepted") << R"({"order_status":"accepted"})" << "#1b873f" << "#4ade80" << false;
        QTest::newRow("collected") << R"({"order_status":"collected"})" << "#6a3fa0" << "#6a3fa0" << false;
        QTest::newRow("delivered") << R"({"order_status":"delivered"})" << "#0277bd" << "#64b5f6" << false;
        // A label does not stand in for a missing code: "Aceito" stays grey instead of taking the
        // green of accepted.
        QTest::newRow("no code") << R"({"status":"Aceito"})" << "#6b6869" << "#9a9899" << false;
    }
    void expressDeliveryColoursAndCancellation()
    {
        QFETCH(QString, json);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QFETCH(bool, cancelled);
        // Rows carry one or two keys, so reading must also tolerate the absence of all the other
        // fields.
        const auto data = EntregasExpressData::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(data.statusColor(false).name(), light);
        QCOMPARE(data.statusColor(true).name(), dark);
        QCOMPARE(data.isCancelled(), cancelled);
    }

    // A number may arrive as text with a decimal comma, "12,90" becoming 12.9. A null distance
    // stays empty and is not turned into 0, which would read as a real distance.
    void expressDeliveryNumbersAreLenient()
    {
        const auto data = EntregasExpressData::fromJson(Json::parse(R"({"total_value":"12,90","distance":null,"courier":"Zé"})"));
        QCOMPARE(data.totalValue, std::optional<double>(12.9));
        QVERIFY(!data.distance);
        QCOMPARE(data.courier, std::optional<QString>(QStringLiteral("Zé")));
    }

    void ifoodEvents_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type"); // empty: no event
        QTest::newRow("PLC") << "PLC" << "created";
        QTest::newRow("CFM") << "CFM" << "confirmed";
        QTest::newRow("PRS") << "PRS" << "finishingPreparation";
        QTest::newRow("SPS, separation started") << "SPS" << "finishingPreparation";
        QTest::newRow("SPE, separation ended: still to be made ready") << "SPE" << "finishingPreparation";
        QTest::newRow("RTP") << "RTP" << "readyPickup";
        QTest::newRow("DSP") << "DSP" << "dispatched";
        QTest::newRow("CON") << "CON" << "concluded";
        QTest::newRow("CAN") << "CAN" << "cancelled";
        QTest::newRow("HSD") << "HSD" << "handshakeDispute";
        QTest::newRow("HSS") << "HSS" << "handshakeSettlement";
        // The cancellation-request family reports on a request; only CAN cancels.
        for (const char *code : {"CAR", "CARF", "CCR", "CCA", "CCD"})
            QTest::addRow("%s moves nothing", code) << code << "";
        QTest::newRow("unknown code") << "XYZ" << "";
        // Codes are matched with their case, so "plc" is as unknown as "XYZ".
        QTest::newRow("lower case") << "plc" << "";
    }
    void ifoodEvents()
    {
        QFETCH(QString, code);
        QFETCH(QString, type);
        Provider provider;
        provider.id = 12;
        // `fullCode` is the same "X" in each row, so the event type can come from `code` alone.
        const Json json = {{"id", "ev-1"}, {"code", code.toStdString()}, {"fullCode", "X"}, {"orderId", "ord-9"},
                           {"createdAt", "2026-03-14T18:42:07.123Z"}};
        const auto event = Event::fromIfoodEvent(json, provider);
        QCOMPARE(event.has_value(), !type.isEmpty());
        // Rows with an empty type end here; reading on would dereference an empty optional.
        if (!event)
            return;
        QCOMPARE(event->type.name(), type);
        QCOMPARE(event->id, QStringLiteral("ev-1"));
        QCOMPARE(event->orderId, QStringLiteral("ord-9"));
        QCOMPARE(event->provider.id, 12);
        // Compared in UTC down to the millisecond, so a conversion that dropped the .123 would
        // fail.
        QCOMPARE(event->createdAt.toUTC(), QDateTime(QDate(2026, 3, 14), QTime(18, 42, 7, 123), Qt::UTC));
        // The payload is the whole document as received, including keys with no field checked
        // here, such as `fullCode`.
        QVERIFY(event->payload == json);
        QVERIFY(!event->handled);
        QCOMPARE(event->tries, 0);
    }

    // The board after each iFood event: the card offers the move that comes next, never the one
    // just made (after PRS "Pronto"/"Enviar", not "Preparar" again).
    void ifoodCardAfterEachEvent_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("takeout");  // the card's buttons without an address
        QTest::addColumn<QStringList>("delivery"); // and with one
        QTest::newRow("PLC") << "PLC" << QStringList{"Confirmar"} << QStringList{"Confirmar"};
        QTest::newRow("CFM") << "CFM" << QStringList{"Preparar"} << QStringList{"Preparar"};
        for (const char *code : {"PRS", "SPS", "SPE"})
            QTest::newRow(code) << code << QStringList{"Pronto P/ Coleta"} << QStringList{"Enviar"};
        // A ready order has no move left on its card but is not closed: cancelling must still be
        // offered in its own view.
        QTest::newRow("RTP") << "RTP" << QStringList{} << QStringList{};
        QTest::newRow("DSP") << "DSP" << QStringList{} << QStringList{};
        QTest::newRow("CON") << "CON" << QStringList{} << QStringList{};
        QTest::newRow("CAN") << "CAN" << QStringList{} << QStringList{};
    }
    void ifoodCardAfterEachEvent()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, takeout);
        QFETCH(QStringList, delivery);
        Provider provider;
        provider.id = 3;
        provider.provider = ProviderEnum::ifood;
        const auto event = Event::fromIfoodEvent({{"id", "e"}, {"code", code.toStdString()}, {"orderId", "o"},
                                                  {"createdAt", "2026-03-14T18:42:07Z"}}, provider);
        // Both optionals are checked before the loop dereferences them; a failed QVERIFY leaves
        // the function.
        QVERIFY(event && event->type.status());
        User owner;
        owner.id = 1;
        owner.role = RoleEnum::user;
        for (const bool address : {false, true}) {
            Order order;
            order.id = 7;
            order.provider = provider;
            order.status = *event->type.status();
            // The presence of an address is what turns the button after preparation from "Pronto
            // P/ Coleta" into "Enviar"; its fields may be blank.
            if (address)
                order.deliveryAddress = DeliveryAddress{};
            QStringList labels;
            for (const auto status : order.statusesNoCard(&owner))
                labels << status.actionLabel();
            QCOMPARE(labels, address ? delivery : takeout);
            // Every status but the closed ones can still be cancelled in the order's own view.
            const bool open = order.status < OrderStatusEnum::concluded;
            // Checked in both directions: dispatched, index 5, is below concluded, index 6, and
            // must offer cancelling; concluded and cancelled, 6 and 7, must not.
            QCOMPARE(order.statusesAvailable(&owner).contains(OrderStatusEnum::cancelled), open);
        }
    }

    // An event behind the order's place in its day is stale and must not be saved over it;
    // the negotiation events never are.
    void staleEvents_data()
    {
        // Stale means that the event's status has a lower index than the current one. Created (0)
        // over confirmed (1) is stale, while equal indexes are not, so a repeated event passes.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("stale");
        QTest::newRow("created after confirmed") << "created" << "confirmed" << true;
        QTest::newRow("created again") << "created" << "created" << false;
        QTest::newRow("confirmed twice") << "confirmed" << "confirmed" << false;
        QTest::newRow("preparation after confirmed") << "finishingPreparation" << "confirmed" << false;
        QTest::newRow("confirmed after preparation") << "confirmed" << "finishingPreparation" << true;
        QTest::newRow("dispatched after ready") << "dispatched" << "readyPickup" << false;
        QTest::newRow("ready after dispatched") << "readyPickup" << "dispatched" << true;
        QTest::newRow("dispatched after its conclusion") << "dispatched" << "concluded" << true;
        // Cancelled has the highest index, so it can still replace concluded, but nothing that
        // carries another status can replace it.
        QTest::newRow("cancelled after concluded (a dispute after delivery)") << "cancelled" << "concluded" << false;
        QTest::newRow("concluded after cancelled") << "concluded" << "cancelled" << true;
        QTest::newRow("dispute over a concluded order") << "handshakeDispute" << "concluded" << false;
        QTest::newRow("settlement over a cancelled order") << "handshakeSettlement" << "cancelled" << false;
    }
    void staleEvents()
    {
        QFETCH(QString, event);
        QFETCH(QString, current);
        QFETCH(bool, stale);
        const auto &types = EventTypeEnum::values();
        const auto type = std::find_if(types.begin(), types.end(), [&](const EventTypeEnum &t) { return t.name() == event; });
        QVERIFY(type != types.end());
        std::optional<OrderStatusEnum> standing;
        // Searched by `name()` because the rows use camelCase; `fromName` would find nothing for
        // "finishingPreparation".
        for (const auto status : OrderStatusEnum::values())
            if (status.name() == current)
                standing = status;
        QVERIFY(standing);
        QCOMPARE(type->isStaleFor(*standing), stale);
        // The status an event brings is the order status of the same name, which the backend reads.
        if (const auto brings = type->status())
            QCOMPARE(brings->name(), type->name());
    }

    // Codes that move nothing are counted per code, whatever the peer put in them.
    void ifoodCodesWithoutMoveAreCounted()
    {
        // The tally is shared by the process, so it is emptied first; the clearing at the end is
        // skipped when a check fails.
        IfoodEventCodes::clearTally();
        for (const char *code : {"CAR", "CARF", "CAR", "XYZ", "bad code\nINJECTED", "", "PLC"})
            IfoodEventCodes::noteAcknowledgedWithoutMove(QString::fromUtf8(code));
        // Seven notes in, seven counted: CAR twice, and the malformed code and the empty one
        // together under "?". XYZ is unknown but well formed, so it keeps its own key.
        const QMap<QString, int> expected{{"CAR", 2}, {"CARF", 1}, {"XYZ", 1}, {"?", 2}, {"PLC", 1}};
        QCOMPARE(IfoodEventCodes::acknowledgedWithoutMove(), expected);
        QVERIFY(!IfoodEventCodes::meaningOf("CARF").isEmpty());
        QVERIFY(IfoodEventCodes::meaningOf("XYZ").isEmpty());
        IfoodEventCodes::clearTally();
    }

    void ifoodEventEdges()
    {
        // Pinned so that "now" is the same instant when the event is built and when it is
        // compared.
        AppClock::pin(QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
        const Provider provider;
        // A null order id gives no event and no error, whereas an unreadable date, in the next
        // case, falls back to the current time.
        QVERIFY(!Event::fromIfoodEvent(Json::parse(R"({"id":"1","code":"PLC","orderId":null,"createdAt":"x"})"), provider));
        const auto late = Event::fromIfoodEvent(Json::parse(R"({"id":"1","code":"PLC","orderId":"o","createdAt":"x"})"), provider);
        QCOMPARE(late->createdAt, AppClock::now());
        // A key that is absent, unlike a date that is merely unreadable, raises a parse error that
        // names it.
        for (const char *key : {"id", "code", "createdAt"}) {
            Json json = Json::parse(R"({"id":"1","code":"PLC","orderId":"o","createdAt":"2026-01-01T00:00:00Z"})");
            json.erase(key);
            try {
                Event::fromIfoodEvent(json, provider);
                QFAIL("expected a parse error");
            } catch (const JsonParseError &e) {
                QCOMPARE(e.key, QString::fromUtf8(key));
            }
        }
    }

    void deliveryMuchEvents_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type"); // empty: no event; "!key": parse error naming key
        // The third placeholder takes extra members, so its text must begin with a comma or be
        // empty.
        const QString base = R"({"id":"dm-7","status":"%1","stage":"%2","created_at":"2026-02-01T12:00:00-03:00","updated_at":"2026-02-01T12:01:00-03:00"%3})";
        QTest::newRow("new") << base.arg("OPEN", "WAITING_COMPANY", "") << "created";
        QTest::newRow("canceled") << base.arg("CANCELED", "CONFIRMED", "") << "cancelled";
        QTest::newRow("closed") << base.arg("CLOSED", "READY", "") << "concluded";
        QTest::newRow("ready by delivery") << base.arg("OPEN", "READY", R"(,"delivery_form":{"method":"DELIVERY"})") << "dispatched";
        QTest::newRow("ready, no form means pickup") << base.arg("OPEN", "READY", "") << "readyPickup";
        QTest::newRow("ready, null method means pickup") << base.arg("OPEN", "READY", R"(,"delivery_form":{"method":null})") << "readyPickup";
        QTest::newRow("delivered") << base.arg("OPEN", "DELIVERED", "") << "concluded";
        QTest::newRow("unknown stage gives no event") << base.arg("OPEN", "ON_THE_WAY", "") << "";
        // The removed text must match the template character for character; otherwise the key
        // stays and the row no longer tests its absence.
        QTest::newRow("no updated_at") << QString(base.arg("OPEN", "CONFIRMED", "")).replace(R"(,"updated_at":"2026-02-01T12:01:00-03:00")", "") << "!updated_at";
        QTest::newRow("no stage") << QString(base.arg("OPEN", "X", "")).replace(R"("stage":"X",)", "") << "!stage";
    }
    void deliveryMuchEvents()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        const Json doc = Json::parse(json.toStdString());
        try {
            const auto event = Event::fromDeliveryMuchEvent(doc, Provider{});
            // Reaching this point means nothing was thrown, so a row that expects a parse error
            // fails here.
            QVERIFY(!type.startsWith('!'));
            QCOMPARE(event.has_value(), !type.isEmpty());
            if (!event)
                return;
            QCOMPARE(event->type.name(), type);
            QCOMPARE(event->id, QStringLiteral("dm-7"));
            QCOMPARE(event->orderId, QStringLiteral("dm-7"));
            // 12:00 at -03:00 is 15:00 UTC. The time is that of `created_at`; `updated_at`, one
            // minute later, is required but not used for it.
            QCOMPARE(event->createdAt.toUTC(), QDateTime(QDate(2026, 2, 1), QTime(15, 0), Qt::UTC));
            QVERIFY(event->payload == doc);
        } catch (const JsonParseError &e) {
            // An unexpected parse error fails too: "!stage" cannot equal a plain type such as
            // "created" or an empty one.
            QCOMPARE(QStringLiteral("!") + e.key, type);
        }
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestOrdersEnums)
#include "test_orders_enums.moc"
