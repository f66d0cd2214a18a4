/*
 * Checks how order records are read from backend JSON and written back, with the fallbacks for odd
 * values and the error for missing required ones. Tests take JSON from a fixture or from a small
 * base text with a fragment merged or spliced in, pass it through fromJson, and compare single
 * fields or the result of toJson. Where a method has a partner ending in _data, that partner
 * supplies the rows and the method runs once per row. AppClock is shared between tests: edgeCases
 * pins it and cleanup releases it after each run.
 */
#include "test_registry.h"
#include "core/errors.h"
#include "core/timing.h"
#include "models/order.h"

#include <QFile>
#include <QTest>

namespace {
// A fixture that cannot be opened ends the whole run through qFatal, so callers never see an empty
// document. The directory macro must expand to a string literal, as it is joined to the slash at
// compile time.
Json readOrderFixture(const QString &name)
{
    QFile file(QStringLiteral(RIDODOR_ORDERS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return Json::parse(file.readAll().toStdString());
}

// The smallest order the backend may send, with `extra` merged over it.
Order minimalOrderWith(const QString &extra)
{
    // These five keys are the ones missingRequiredKeyFailsNamingIt removes one by one, so a new
    // required key has to be added here as well.
    Json json = Json::parse(R"({"display_id":"10","status":"created","provider_created_at":"2026-01-02T10:00:00Z",
                                "order_type":"takeout","is_scheduled":false})");
    // The merge is shallow: a key in `extra` replaces the whole value of the same key, and new
    // keys are added beside the five.
    if (!extra.isEmpty())
        json.update(Json::parse(extra.toStdString()));
    return Order::fromJson(json);
}

// Keeps an absent amount apart from a zero one, which a plain number could not show.
QString optNumberText(const std::optional<double> &n) { return n ? QString::number(*n) : QStringLiteral("absent"); }

// What a test row asks of an order, as text.
QString orderField(const Order &o, const QString &field)
{
    // Enum fields are compared by name(), which can differ from the API text: "ready_pickup" reads
    // back as "readyPickup".
    if (field == QLatin1String("customer")) return o.customer.name;
    if (field == QLatin1String("status")) return o.status.name();
    if (field == QLatin1String("orderType")) return o.orderType.name();
    if (field == QLatin1String("subTotal")) return QString::number(o.subTotal);
    if (field == QLatin1String("benefits")) return QString::number(o.benefits);
    if (field == QLatin1String("troco")) return optNumberText(o.troco);
    if (field == QLatin1String("ordersCount")) return QString::number(o.ordersCount);
    if (field == QLatin1String("canChangeStatus"))
        return o.canChangeStatus ? QVariant(*o.canChangeStatus).toString() : QStringLiteral("absent");
    // Turned to UTC so that the expected text does not depend on the time zone of the machine
    // running the test.
    if (field == QLatin1String("scheduleStartAt"))
        return o.scheduleStartAt ? o.scheduleStartAt->toUTC().toString(Qt::ISODate) : QStringLiteral("absent");
    // value(0) gives a default item when the list is empty, where operator[] would be out of
    // range.
    if (field == QLatin1String("unitPrice")) return QString::number(o.products.value(0).unitPrice);
    // Positive when the creation time lies before the clock's now.
    if (field == QLatin1String("createdSecsAgo"))
        return QString::number(o.providerCreatedAt.secsTo(AppClock::now()));
    // A misspelt field name in a row stops the run instead of passing as an empty string. The
    // return below only satisfies the compiler.
    qFatal("unknown field %s", qPrintable(field));
    return {};
}

// %1 sits inside quotes and is always JSON text, while %2 is bare, so a row chooses its type and
// must bring its own quotes for text.
const char *kOrderItemJson = R"({"products":[{"product":{"name":"X","price":"%1"},"quantity":1,"unit_price":%2}]})";
} // namespace

class TestOrdersRecords : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each row too, so a pinned time cannot leak into the next test.
    void cleanup() { AppClock::unpin(); }

    void writtenFormMatchesFixtureKeyForKey()
    {
        const Order order = Order::fromJson(readOrderFixture(QStringLiteral("order_delivery.json")));
        const Json expected = readOrderFixture(QStringLiteral("order_delivery_written.json"));
        // dump() compares the key order too: the backend reads these inside relay maps.
        QCOMPARE(QString::fromStdString(order.toJson().dump()), QString::fromStdString(expected.dump()));
    }

    void readsEveryPartOfTheFixture()
    {
        const Order o = Order::fromJson(readOrderFixture(QStringLiteral("order_delivery.json")));
        QCOMPARE(o.id, std::optional<qint64>(501));
        QCOMPARE(o.displayId, QStringLiteral("7321"));
        QCOMPARE(o.status, OrderStatusEnum(OrderStatusEnum::confirmed));
        QCOMPARE(o.providerEnum(), ProviderEnum(ProviderEnum::ifood));
        QCOMPARE(o.customer.name, QStringLiteral("João da Silva"));
        QCOMPARE(o.customer.document, std::optional<QString>(QStringLiteral("123.456.789-00")));
        QCOMPARE(o.deliveryFee, 7.0);
        QCOMPARE(o.additionalFees, 0.99);
        QCOMPARE(o.total, 122.79);
        QCOMPARE(o.troco, std::optional<double>(150));
        QCOMPARE(o.ordersCount, 4);
        QCOMPARE(o.canChangeStatus, std::optional<bool>(true));
        QVERIFY(!o.cancellationReason);
        // Compared as an instant in UTC; the next check then requires that the stored value itself
        // is in local time.
        QCOMPARE(o.providerCreatedAt.toUTC(), QDateTime(QDate(2026, 3, 14), QTime(18, 42, 7), Qt::UTC));
        QCOMPARE(o.providerCreatedAt.timeSpec(), Qt::LocalTime);
        QVERIFY(o.deliveryAddress);
        QCOMPARE(o.deliveryAddress->latitude, std::optional<double>(-22.0087));
        QCOMPARE(o.deliveryAddress->city, std::optional<QString>(QStringLiteral("São Carlos")));
        QCOMPARE(o.products.size(), 1);
        const ProductOrder &item = o.products.first();
        QCOMPARE(item.product.imageUrl, std::optional<QString>(QStringLiteral("https://img.example/pizza.png")));
        QCOMPARE(item.options.size(), 2);
        QCOMPARE(item.options[0].group->name, QStringLiteral("Bordas"));
        // The second option comes without a group, so code that reads group must test it first,
        // unlike the line above, which relies on the fixture.
        QVERIFY(!item.options[1].group);
        QCOMPARE(item.options[0].subOptions.first().subOption.name, QStringLiteral("Catupiry"));
        // 2×49.90 + 8.50×2 + 2.00×2 + 1.50×2
        QCOMPARE(item.totalPrice(), 123.8);
        // Neither of these is set by reading an order; both start out empty.
        QVERIFY(!o.backendSaveFailed);
        QVERIFY(!o.statusChangeStartedAt);
    }

    void edgeCases_data()
    {
        // Each row gives a JSON fragment to merge, the field to ask orderField for, and that
        // field's expected text. An empty fragment means the bare minimal order.
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no customer") << "" << "customer" << "Consumidor";
        // A status the table does not know is not an error: it falls back to concluded. The next
        // row shows that the enum's own identifier counts as unknown as well, since only API names
        // are matched.
        QTest::newRow("status outside the table") << R"({"status":"preparing"})" << "status" << "concluded";
        QTest::newRow("status by identifier is not an API name") << R"({"status":"readyPickup"})" << "status" << "concluded";
        QTest::newRow("status by API name") << R"({"status":"ready_pickup"})" << "status" << "readyPickup";
        // The address decides only when the type is unknown: with one the order becomes delivery,
        // without one takeout. The "dine_in" row shows that a known type is kept even when an
        // address is present.
        QTest::newRow("unknown type with address")
            << R"({"order_type":"balcao","delivery_address":{"id":1,"customer_id":2,"street_name":"Rua A"}})"
            << "orderType" << "delivery";
        QTest::newRow("unknown type without address") << R"({"order_type":"balcao"})" << "orderType" << "takeout";
        QTest::newRow("known type wins over address")
            << R"({"order_type":"dine_in","delivery_address":{"id":1,"customer_id":2,"street_name":"Rua A"}})"
            << "orderType" << "dine_in";
        QTest::newRow("sub_total as text") << R"({"sub_total":"12.5"})" << "subTotal" << "12.5";
        QTest::newRow("sub_total as number") << R"({"sub_total":12.5})" << "subTotal" << "12.5";
        // A null sub_total becomes 0, while a null troco further down stays absent, because troco
        // is optional and 0 is a real value for it.
        QTest::newRow("sub_total null") << R"({"sub_total":null})" << "subTotal" << "0";
        QTest::newRow("money text that does not parse") << R"({"benefits":"cinco"})" << "benefits" << "0";
        QTest::newRow("troco null stays absent") << R"({"troco":null})" << "troco" << "absent";
        QTest::newRow("troco zero is present") << R"({"troco":"0"})" << "troco" << "0";
        QTest::newRow("orders_count text") << R"({"orders_count":"3"})" << "ordersCount" << "3";
        QTest::newRow("orders_count number") << R"({"orders_count":3})" << "ordersCount" << "3";
        QTest::newRow("orders_count not numeric") << R"({"orders_count":"três"})" << "ordersCount" << "0";
        // Text is not converted to a boolean here, so "true" in quotes leaves the field absent
        // rather than true.
        QTest::newRow("can_change_status as text") << R"({"can_change_status":"true"})" << "canChangeStatus" << "absent";
        QTest::newRow("can_change_status false") << R"({"can_change_status":false})" << "canChangeStatus" << "false";
        QTest::newRow("schedule unparseable") << R"({"schedule_start_at":"amanhã"})" << "scheduleStartAt" << "absent";
        // 19:30 at three hours behind UTC is 22:30 UTC.
        QTest::newRow("schedule with offset")
            << R"({"schedule_start_at":"2026-01-02T19:30:00-03:00"})" << "scheduleStartAt" << "2026-01-02T22:30:00Z";
        // An unreadable creation time does not fail. With the clock pinned at 12:00:00 the order
        // is dated 11:59:30, thirty seconds before now.
        QTest::newRow("creation time unparseable") << R"({"provider_created_at":"ontem"})" << "createdSecsAgo" << "30";
        // The two-argument arg() fills %1 and %2 in one pass. The raw string carries its own
        // quotes, so unit_price arrives as text.
        QTest::newRow("unit price text unparseable") << QString(kOrderItemJson).arg("1", R"("dez")") << "unitPrice" << "0";
        // A decimal comma is accepted, so "10,5" reads as 10.5.
        QTest::newRow("unit price comma text") << QString(kOrderItemJson).arg("1", R"("10,5")") << "unitPrice" << "10.5";
    }
    void edgeCases()
    {
        QFETCH(QString, extra);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Pinned before the order is parsed, because the fallback creation time is taken from the
        // clock during parsing. orderField then measures against the same instant.
        AppClock::pin(QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
        QCOMPARE(orderField(minimalOrderWith(extra), field), expected);
    }

    void missingRequiredKeyFailsNamingIt_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        // The %1 before the closing brace is where rows splice in extra keys. It must always be
        // replaced, by an empty string if nothing is added, or the text is not valid JSON.
        const QString base = R"({"display_id":"1","status":"created","provider_created_at":"2026-01-02T10:00:00Z","order_type":"takeout","is_scheduled":false%1})";
        // Starts from the complete order and erases one key, so the missing key is the only reason
        // for the failure.
        const auto without = [&](const char *key) {
            Json json = Json::parse(base.arg("").toStdString());
            json.erase(key);
            return QString::fromStdString(json.dump());
        };
        QTest::newRow("display_id") << without("display_id") << "display_id";
        QTest::newRow("status") << without("status") << "status";
        QTest::newRow("provider_created_at") << without("provider_created_at") << "provider_created_at";
        QTest::newRow("order_type") << without("order_type") << "order_type";
        QTest::newRow("is_scheduled") << without("is_scheduled") << "is_scheduled";
        // The key is present but has the wrong type, which must be reported in the same way as a
        // missing key. The row below does this for display_id by taking the quotes off its value.
        QTest::newRow("is_scheduled as text") << base.arg("").replace("false", "\"false\"") << "is_scheduled";
        QTest::newRow("display_id a number") << base.arg("").replace(R"("1")", "1") << "display_id";
        // For nested records the error names the key missing inside the item, not "products".
        QTest::newRow("item without product") << base.arg(R"(,"products":[{"quantity":1,"unit_price":"1"}])") << "product";
        QTest::newRow("item without quantity") << base.arg(R"(,"products":[{"product":{"name":"A","price":"1"},"unit_price":"1"}])") << "quantity";
        QTest::newRow("item without unit_price") << base.arg(R"(,"products":[{"product":{"name":"A","price":"1"},"quantity":1}])") << "unit_price";
        QTest::newRow("product without name") << base.arg(R"(,"products":[{"product":{"price":"1"},"quantity":1,"unit_price":"1"}])") << "name";
        QTest::newRow("product without price") << base.arg(R"(,"products":[{"product":{"name":"A"},"quantity":1,"unit_price":"1"}])") << "price";
        QTest::newRow("option without option")
            << base.arg(R"(,"products":[{"product":{"name":"A","price":"1"},"quantity":1,"unit_price":"1","options":[{"quantity":1,"unit_price":"1"}]}])")
            << "option";
        // The product and the option both have names here, so the reported "name" can only be the
        // group's.
        QTest::newRow("group without name")
            << base.arg(R"(,"products":[{"product":{"name":"A","price":"1"},"quantity":1,"unit_price":"1","options":[{"option":{"name":"B","price":"1"},"group":{"id":1},"quantity":1,"unit_price":"1"}]}])")
            << "name";
        QTest::newRow("sub-option without sub_option")
            << base.arg(R"(,"products":[{"product":{"name":"A","price":"1"},"quantity":1,"unit_price":"1","options":[{"option":{"name":"B","price":"1"},"quantity":1,"unit_price":"1","sub_options":[{"quantity":1,"unit_price":"1"}]}]}])")
            << "sub_option";
        QTest::newRow("customer without name") << base.arg(R"(,"customer":{"id":3})") << "name";
        // customer_id and id are given, so street_name is the one key left to complain about; the
        // next row swaps the roles.
        QTest::newRow("address without street") << base.arg(R"(,"delivery_address":{"id":1,"customer_id":2})") << "street_name";
        QTest::newRow("address without customer_id") << base.arg(R"(,"delivery_address":{"id":1,"street_name":"R"})") << "customer_id";
    }
    void missingRequiredKeyFailsNamingIt()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        try {
            // The result is dropped because only the exception matters. Any other exception type
            // is not caught here and so does not count as a pass.
            Order::fromJson(Json::parse(json.toStdString()));
            QFAIL("expected a parse error");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    void itemTotalCountsOptionsPerUnit()
    {
        // Option quantity 2 takes no part: 2×10 + 3×2 + 1×2.
        const Order o = minimalOrderWith(R"({"products":[{"product":{"name":"A","price":"10"},"quantity":2,"unit_price":"10",
            "options":[{"option":{"name":"B","price":"3"},"quantity":2,"unit_price":"3",
            "sub_options":[{"sub_option":{"name":"C","price":"1"},"quantity":5,"unit_price":"1"}]}]}]})");
        // The sub-option's quantity of 5 is ignored as well: it adds 1×2 = 2, not 1×5×2 = 10,
        // giving 20 + 6 + 2 = 28.
        QCOMPARE(o.products.first().totalPrice(), 28.0);
    }

    void cancellationReasonWrittenOnlyWhenPresent()
    {
        Order o = minimalOrderWith(R"({"status":"cancelled","cancellation_reason":"Cliente desistiu"})");
        Json out = o.toJson();
        // back() is the last value written, so this also fixes the place of cancellation_reason at
        // the end of the object.
        QCOMPARE(QString::fromStdString(out.back().get<std::string>()), QStringLiteral("Cliente desistiu"));
        QCOMPARE(QString::fromStdString(out["status"].get<std::string>()), QStringLiteral("cancelled"));
        o.cancellationReason.reset();
        out = o.toJson();
        QVERIFY(!out.contains("cancellation_reason"));
        // Absence is written in two ways: provider_id stays as a null, while an empty
        // cancellation_reason leaves no key at all. Both count in the size checked below.
        QVERIFY(out["provider_id"].is_null()); // storefront order, no connection
        QCOMPARE(out.size(), std::size_t(5));
    }

    void writingBackTurnsPriceTextIntoNumberAndDropsImage()
    {
        const Order o = minimalOrderWith(R"({"products":[{"product":{"name":"A","price":"7.25","image_url":"y.png"},"quantity":1,"unit_price":"7.25"}]})");
        const Json item = o.toJson()["products"][0];
        // The item is written with its amount under "price", though it was read from "unit_price",
        // so the written form is not a copy of what came in.
        QVERIFY(!item.contains("unit_price"));
        QVERIFY(item["price"].is_number());
        QCOMPARE(item["price"].get<double>(), 7.25);
        QVERIFY(!item["product"].contains("image_url"));
        QVERIFY(item["product"]["price"].is_number());
    }

    void addressDescription_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // Only the required keys are fixed; each row adds its optional parts through %1, with a
        // leading comma.
        const QString base = R"({"id":1,"customer_id":2,"street_name":"Rua das Flores"%1})";
        QTest::newRow("everything") << base.arg(R"(,"street_number":"120","neighborhood":"Centro","complement":"Apto 3","reference":"Praça")")
                                    << "Rua das Flores, 120 - Centro - Apto 3 - Praça";
        QTest::newRow("no complement nor reference") << base.arg(R"(,"street_number":"120","neighborhood":"Centro")")
                                                     << "Rua das Flores, 120 - Centro";
        // The comma belongs to the number and disappears with it; the other parts are joined by "
        // - ".
        QTest::newRow("no number") << base.arg(R"(,"neighborhood":"Centro")") << "Rua das Flores - Centro";
        QTest::newRow("null number, no neighbourhood") << base.arg(R"(,"street_number":null,"complement":"Casa 2")")
                                                       << "Rua das Flores - Casa 2";
        // A single space is treated like an empty string, so no separator is left behind for a
        // blank part.
        QTest::newRow("blank pieces") << base.arg(R"(,"street_number":" ","neighborhood":"","complement":"")") << "Rua das Flores";
        // The backend may send the street number bare; 45 is read as the text "45".
        QTest::newRow("number sent as a number") << base.arg(R"(,"street_number":45)") << "Rua das Flores, 45";
    }
    void addressDescription()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(DeliveryAddress::fromJson(Json::parse(json.toStdString())).description(), expected);
    }

    void addressWritesAllFifteenKeysInOrder()
    {
        const DeliveryAddress a = DeliveryAddress::fromJson(Json::parse(R"({"id":1,"customer_id":2,"street_name":"R","latitude":"-1.5"})"));
        QStringList keys;
        // Kept in a named variable because items() refers to the object it is called on, and a
        // temporary would be gone before the loop body ran.
        const Json written = a.toJson();
        for (const auto &[key, value] : written.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, QStringList({"id", "provider_id", "customer_id", "formatted_address", "street_name", "street_number",
                                    "neighborhood", "complement", "postal_code", "city", "state", "country", "reference",
                                    "latitude", "longitude"}));
        // The latitude came in as text and goes out as a number. The longitude was never given,
        // yet its key is still written, as null.
        QCOMPARE(a.toJson()["latitude"].get<double>(), -1.5);
        QVERIFY(a.toJson()["longitude"].is_null());
    }

    void customerWrittenInOrder()
    {
        // The keys arrive in another order and the id as text. The expected output has its own
        // fixed order, a numeric id, and null for each part not given.
        const Customer c = Customer::fromJson(Json::parse(R"({"provider":null,"name":"Ana","id":"3"})"));
        const QString expected = QString::fromUtf8(
            R"({"id":3,"provider_id":null,"name":"Ana","phone":null,"phone_localizer":null,"document":null,"data":null,"provider":null})");
        QCOMPARE(QString::fromStdString(c.toJson().dump()), expected);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestOrdersRecords)
#include "test_orders_records.moc"
