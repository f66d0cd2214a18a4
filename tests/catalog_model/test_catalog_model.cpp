// Reading the storefront replies into the catalog records: what fails and names its key, the
// defaults, the derived values the screens share, and the save bodies.
#include "test_registry.h"
#include "core/errors.h"
#include "models/catalog/catalog.h"
#include "models/catalog/store_coupon.h"
#include "models/catalog/store_settings.h"
#include "test_env.h"

#include <QTest>
#include <functional>

namespace {

// Malformed text throws here, so a typing error in a fixture surfaces as an exception rather than
// a failed comparison.
Json modelParse(const char *text) { return Json::parse(text); }

// Categories nest three deep (10, 11, 12) to test how far products are collected. One tag is a
// number, "vegano" is listed twice, and the first product has two pictures. The failure rows start
// from this same reply and break it in one place each, so it must read without error as it stands.
const char *kModelCatalog = R"({
  "catalog": {"id": 1, "uuid": "u", "name": "Cardápio", "categories": [
    {"id": 10, "name": "Lanches", "index": 0, "items": [
       {"id": 100, "category_id": 10, "name": "X-Burger", "price_cents": 2500, "images": [{"url": "http:\/\/img/1.png"}, {"url": "http:\/\/img/2.png"}],
        "tags": ["vegano", 7], "suggested": true, "option_groups": [{"id": 5, "name": "Molhos", "options": [{"id": 50, "name": "Barbecue"}]}]}],
     "children": [
       {"id": 11, "name": "Artesanais", "items": [{"id": 110, "category_id": 11, "name": "Smash"}],
        "children": [{"id": 12, "name": "Neto", "items": [{"id": 120, "category_id": 12}]}]}]},
    {"id": 20, "name": "Bebidas", "status": "unavailable", "availability_id": 3, "items": [{"id": 200, "category_id": 20, "name": "Suco"}]}],
   "option_groups": [{"id": 5, "name": "Molhos"}]},
  "merchant": {"id": 9, "name": "Loja", "storefront_url": "https:\/\/loja.example/x"},
  "available_tags": [{"value": "vegano", "label": "Vegano"}, {"value": "picante", "label": "Picante"}, {"value": "vegano", "label": "Vegano!"}],
  "availabilities": [{"id": 3, "name": "Almoço", "hours": [{"day_of_week": "monday", "start_time": "11:00", "end_time": "15:00"}]}]
})";

// Values come in mixed forms: latitude is text while longitude is a number, accepts_scheduling is
// 1 instead of true, and notice_until is not a date. Pickup hours, the store's timezone and the
// fee mode are left out, so the defaults can be checked. The distance bands include one that is
// inactive.
const char *kModelStore = R"({
  "merchant": {"name": "Loja", "slug": "loja"},
  "profile": {"notice": "Fechado amanhã", "notice_active": true, "latitude": "-23.55", "longitude": -46.6, "notice_until": "não é data"},
  "channel": {"min_order_cents": 1500, "accepts_scheduling": 1},
  "takeout": {"enabled": true},
  "activation": {"published": true, "steps": [{"key": "logo", "label": "Envie o logo", "done": true}, {"key": "hours", "label": "Horários"}]},
  "hours": [{"day_of_week": "friday", "start_time": "22:00", "end_time": "02:00"}],
  "delivery_areas": [{"id": 1, "kind": "radius", "max_distance_km": "3"}, {"neighborhood": "Centro", "fee_cents": 500}, {"kind": "radius", "max_distance_km": 5.5, "active": false}],
  "payment_methods": [{"method": "pix"}],
  "available_payment_methods": [{"value": "pix", "label": "Pix"}, {"value": "cash", "label": "Dinheiro"}],
  "available_timezones": [{"value": "America/Sao_Paulo", "label": "Brasília"}]
})";

// Goes one level down and returns a pointer into the same tree, so a write through it changes that
// tree. In a list the key is read as a position, "0" being the first element. In an object,
// indexing adds a key that is not there, so paths have to be spelled exactly.
Json *modelStep(Json *node, const QString &key)
{
    return node->is_array() ? &(*node)[key.toUInt()] : &(*node)[key.toStdString()];
}

// Takes the named key out of an object found by a path of keys (list positions as numbers).
Json modelWithout(Json json, const QStringList &path)
{
    // The document was passed by value, so the edit touches a copy and the caller's base reply
    // stays whole for the next row.
    Json *node = &json;
    // Stops one key early, because erasing needs the parent. For {"merchant", "id"} it steps into
    // merchant once and then removes id; for {"catalog"} it takes no step and erases from the
    // root.
    for (qsizetype i = 0; i + 1 < path.size(); ++i)
        node = modelStep(node, path[i]);
    node->erase(path.last().toStdString());
    return json;
}

// Puts a value at the end of the path, replacing what is there or adding the key. Unlike
// modelWithout(), it walks the whole path, since it assigns to the node itself and needs no
// parent.
Json modelWith(Json json, const QStringList &path, Json value)
{
    Json *node = &json;
    for (const QString &key : path)
        node = modelStep(node, key);
    *node = std::move(value);
    return json;
}

} // namespace

// The tests go from JSON text to records and back without a server or a screen. Several have a
// _data slot that supplies rows; Qt Test runs the slot of the same name once for each row.
class TestCatalogModel : public QObject
{
    Q_OBJECT
    TestEnv m_env;

private slots:
    void catalogReads()
    {
        const Catalog c = Catalog::fromJson(modelParse(kModelCatalog));
        QCOMPARE(c.name, QStringLiteral("Cardápio"));
        QCOMPARE(c.merchant.name, QStringLiteral("Loja"));
        // The fixture writes slashes as \/, which JSON reads as a plain slash.
        QCOMPARE(c.merchant.storefrontUrl, QStringLiteral("https://loja.example/x"));
        // A later duplicate replaces the label where the value first stood.
        const QList<QPair<QString, QString>> tags{{"vegano", "Vegano!"}, {"picante", "Picante"}};
        QCOMPARE(c.availableTags, tags);
        QCOMPARE(c.availabilities.size(), 1);
        const CatalogProduct &p = c.categories[0].items[0];
        // Only the first of the two pictures becomes the product's image.
        QCOMPARE(p.imageUrl, QStringLiteral("http://img/1.png"));
        // A tag that is not text is kept as text, so the number 7 becomes "7".
        QCOMPARE(p.tags, QStringList({"vegano", "7"}));
        QVERIFY(p.suggested);
        QCOMPARE(p.optionGroups[0].options[0].name, QStringLiteral("Barbecue"));
        QCOMPARE(c.categories[1].status, CatalogStatusEnum::unavailable);
        QCOMPARE(c.categories[1].availabilityId, 3);

        // One level of children; grandchildren stay out.
        QList<qint64> ids;
        for (const CatalogProduct &x : c.allProducts())
            ids << x.id;
        // A category's own products come first, then those of its children, then the next
        // category. Product 120 sits in a grandchild and is missing.
        QCOMPARE(ids, QList<qint64>({100, 110, 200}));
    }

    // Required keys and typed values fail the whole reply, naming the key.
    void replyFailures_data()
    {
        // The reader column chooses which record parses the reply, and key is the name the error
        // must carry.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        // Both bases are parsed once; the edit helpers work on copies, so the rows do not affect
        // each other.
        const Json cat = modelParse(kModelCatalog);
        const Json store = modelParse(kModelStore);
        auto row = [](const char *name, const char *reader, const Json &json, const char *key) {
            // The reply travels as bytes, a type Qt's test tables already know, and is parsed
            // again in the test.
            QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray::fromStdString(json.dump()) << QString::fromLatin1(key);
        };
        row("catalog without catalog", "catalog", modelWithout(cat, {"catalog"}), "catalog");
        row("catalog without merchant", "catalog", modelWithout(cat, {"merchant"}), "merchant");
        // The error names only the innermost key, without its path, so bad ids in the catalog, the
        // merchant and a category all report "id".
        row("catalog id as text", "catalog", modelWith(cat, {"catalog", "id"}, "1"), "id");
        row("merchant without id", "catalog", modelWithout(cat, {"merchant", "id"}), "id");
        row("category id as text", "catalog", modelWith(cat, {"catalog", "categories", "0", "id"}, "10"), "id");
        row("product without category_id", "catalog",
            modelWithout(cat, {"catalog", "categories", "1", "items", "0", "category_id"}), "category_id");
        row("tag without label", "catalog", modelWith(cat, {"available_tags"}, modelParse(R"([{"value":"x"}])")), "label");
        // A reply that is not an object fails in the same way as one that lacks its first required
        // key.
        row("reply is a list", "catalog", modelParse("[]"), "catalog");
        row("store without hours", "store", modelWithout(store, {"hours"}), "hours");
        row("store without delivery_areas", "store", modelWithout(store, {"delivery_areas"}), "delivery_areas");
        row("store without payment_methods", "store", modelWithout(store, {"payment_methods"}), "payment_methods");
        row("store without available_payment_methods", "store", modelWithout(store, {"available_payment_methods"}),
            "available_payment_methods");
        row("store without profile", "store", modelWithout(store, {"profile"}), "profile");
        row("store without takeout", "store", modelWithout(store, {"takeout"}), "takeout");
        row("payment method without method", "store", modelWith(store, {"payment_methods"}, modelParse(R"([{"label":"x"}])")),
            "method");
        // An activation that is present but empty is an error; it is not treated as absent.
        row("activation without steps", "store", modelWith(store, {"activation"}, Json::object()), "steps");
        row("hour without end", "store",
            modelWith(store, {"hours"}, modelParse(R"([{"day_of_week":"monday","start_time":"10:00"}])")), "end_time");
        // Amounts in cents must be numbers. Latitude and max_distance_km, by contrast, are also
        // accepted as text in kModelStore.
        row("min_order_cents as text", "store", modelWith(store, {"channel", "min_order_cents"}, "15"), "min_order_cents");
    }
    void replyFailures()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        const Json body = Json::parse(json.toStdString());
        try {
            // Any reader name other than "catalog" goes to the store reader.
            if (reader == QLatin1String("catalog"))
                Catalog::fromJson(body);
            else
                StoreSettings::fromJson(body);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here, so it cannot pass for the expected one.
            QFAIL("the reply was read");
        } catch (const JsonParseError &e) {
            QCOMPARE(e.key, key);
        }
    }

    void defaultsAndLenientValues()
    {
        // "paused" and "median" are not known values. They fall back to available and sum instead
        // of failing the reply, unlike a missing required key.
        const CatalogOptionGroup g = CatalogOptionGroup::fromJson(modelParse(R"({"status":"paused","price_method":"median","options":[{"status":null}]})"));
        QCOMPARE(g.id, std::nullopt);
        QCOMPARE(g.minPermitted, 0);
        QCOMPARE(g.maxPermitted, 1);
        QCOMPARE(g.status, CatalogStatusEnum::available);
        QCOMPARE(g.priceMethod, OptionGroupPriceMethodEnum::sum);
        QCOMPARE(g.groupType, QStringLiteral("default"));
        QCOMPARE(g.options[0].maxPermitted, 1);
        QVERIFY(!g.options[0].removeImage);
        // A known method is still read, which shows that sum above came from the fallback and not
        // from ignoring the key.
        QCOMPARE(CatalogOptionGroup::fromJson(modelParse(R"({"price_method":"avg"})")).priceMethod, OptionGroupPriceMethodEnum::avg);

        // One product reply with the picture and the flag it must give.
        struct Row {
            const char *json;
            std::optional<QString> image;
            bool suggested;
        };
        // An empty list, an object where a list belongs and a null url each mean no picture. The
        // last two rows show that suggested is strict: neither the text "true" nor the number 1
        // counts as true.
        const QList<Row> products{
            {R"({"id":1,"category_id":2,"images":[]})", std::nullopt, false},
            {R"({"id":1,"category_id":2,"images":{"url":"http:\/\/x"}})", std::nullopt, false},
            {R"({"id":1,"category_id":2,"images":[{"url":null}],"suggested":"true"})", std::nullopt, false},
            {R"({"id":1,"category_id":2,"images":[{"url":"http:\/\/a"}],"suggested":1})", QStringLiteral("http://a"), false},
        };
        for (const Row &r : products) {
            const CatalogProduct p = CatalogProduct::fromJson(modelParse(r.json));
            QCOMPARE(p.imageUrl, r.image);
            QCOMPARE(p.suggested, r.suggested);
        }

        const StoreSettings s = StoreSettings::fromJson(modelParse(kModelStore));
        // Sent as the text "-23.55" and read as a number.
        QCOMPARE(s.latitude, -23.55);
        QCOMPARE(s.longitude, -46.6);
        QCOMPARE(s.noticeUntil, std::nullopt); // a date that does not parse is no date, never a failure
        QVERIFY(!s.acceptsScheduling); // strict: 1 is not true
        // The reply lists the timezones on offer but names none for the store, so the reader fills
        // this in. The storefront domain and the fee mode below are absent from it too.
        QCOMPARE(s.timezone, QStringLiteral("America/Sao_Paulo"));
        QVERIFY(!s.storefrontDomain.isEmpty());
        QCOMPARE(s.deliveryFeeMode, QStringLiteral("neighborhood"));
        QVERIFY(s.takeoutHours.isEmpty()); // missing pickup hours: none, not a failure
        QCOMPARE(s.minOrderCents, 1500);
        QCOMPARE(s.availablePaymentMethods.size(), 2);
        QCOMPARE(s.deliveryAreas[0].maxDistanceKm, 3.0);
        // The second area gives neither active nor kind, so it counts as active and as a
        // neighborhood.
        QVERIFY(s.deliveryAreas[1].active);
        QCOMPARE(s.deliveryAreas[1].kind, QStringLiteral("neighborhood"));
        // The 5.5 km band is inactive but still counted: the list is split by kind, not by whether
        // an area is in use.
        QCOMPARE(s.distanceBands().size(), 2);
        QCOMPARE(s.neighborhoods().size(), 1);
        QCOMPARE(s.neighborhoods()[0].neighborhood, QStringLiteral("Centro"));
        QVERIFY(s.hasNotice());
        // The notice is switched on and its end date did not parse, so nothing makes it expired.
        QVERIFY(!s.hasExpiredNotice());
        // 22:00 to 02:00 ends earlier on the clock than it starts.
        QVERIFY(s.hours[0].crossesMidnight());

        const Activation &a = *s.activation;
        // The "hours" step has no done key, which reads as not done.
        QCOMPARE(a.pending().size(), 1);
        QCOMPARE(a.pending()[0].key, QStringLiteral("hours"));
        QVERIFY(a.publishedIncomplete());
        QVERIFY(a.shouldShow());
        // The panel stays up while a step is open or the store is unpublished. With both steps
        // done and the store published it goes away, and unpublishing alone brings it back.
        Activation done = a;
        done.steps[1].done = true;
        QVERIFY(!done.shouldShow());
        done.published = false;
        QVERIFY(done.shouldShow());

        StoreSettings expired = s;
        expired.noticeActive = false;
        // A notice that still has its text but is switched off counts as expired, even without an
        // end date.
        QVERIFY(expired.hasExpiredNotice());
        expired.notice = QString();
        QVERIFY(!expired.hasNotice());
    }

    // A minimum above zero makes the group required. Equal limits give "Escolha", a zero minimum
    // gives "Até", and other pairs give the "De ... a" range.
    void ruleLabel_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("label");
        QTest::newRow("exact") << 2 << 2 << "Escolha 2, obrigatório";
        QTest::newRow("optional") << 0 << 3 << "Até 3, opcional";
        QTest::newRow("range") << 1 << 3 << "De 1 a 3, obrigatório";
        QTest::newRow("exact one") << 1 << 1 << "Escolha 1, obrigatório";
        // The limits are equal here too, but the zero minimum decides first, so this is not
        // "Escolha 0".
        QTest::newRow("optional zero max") << 0 << 0 << "Até 0, opcional";
    }
    void ruleLabel()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, label);
        CatalogOptionGroup g;
        g.minPermitted = min;
        g.maxPermitted = max;
        QCOMPARE(g.ruleLabel(), label);
    }

    void duplicateAndSaveBody()
    {
        CatalogOptionGroup g = CatalogOptionGroup::fromJson(modelParse(
            R"({"id":5,"used_in":4,"name":"Molhos","description":"d","min_permitted":1,"max_permitted":2,"price_method":"max","group_type":"pizza",
                "options":[{"id":50,"item_id":77,"name":"A","price_cents":150,"default_quantity":1,"max_permitted":3,"status":"unavailable","image_url":"http:\/\/i"}]})"));
        // The option gets both a new picture and a removal request, two pending edits that the
        // duplicate must not inherit.
        g.options[0].imageBytes = QByteArray("png");
        g.options[0].removeImage = true;
        // A duplicate is a new group: it drops its own id, the usage count and the option ids. It
        // keeps what the options refer to, such as item_id and the existing image_url.
        const CatalogOptionGroup copy = g.duplicate();
        QCOMPARE(copy.id, std::nullopt);
        QCOMPARE(copy.usedIn, std::nullopt);
        QCOMPARE(copy.name, QStringLiteral("Molhos (cópia)"));
        // The j delimiter is needed because the name ends in a parenthesis followed by a quote,
        // which would close a plain raw string too early.
        const Json expected = modelParse(
            R"j({"name":"Molhos (cópia)","description":"d","min_permitted":1,"max_permitted":2,"price_method":"max","group_type":"pizza","status":"available",
                "options":[{"item_id":77,"name":"A","price_cents":150,"default_quantity":1,"max_permitted":3,"status":"unavailable","image_url":"http:\/\/i"}]})j");
        // Comparing the dumped text checks the order of the keys as well as their values.
        QCOMPARE(QString::fromStdString(copy.toJson().dump()), QString::fromStdString(expected.dump()));
        QVERIFY(!copy.hasNewPictures());

        // The source keeps its option id and asks for the picture to go.
        const Json option = g.toJson()["options"][0];
        QVERIFY(option["id"] == 50);
        QVERIFY(option["remove_image"] == true);
        // The group's own id stays out of the body even when it has one; only the options carry
        // theirs.
        QVERIFY(!g.toJson().contains("id"));
    }

    void availability_data()
    {
        QTest::addColumn<QByteArray>("hours");
        QTest::addColumn<QString>("resumo");
        // An availability without windows is unrestricted, so an empty list means always and not
        // never.
        QTest::newRow("no windows") << QByteArray("[]") << "Todos os dias, o dia inteiro";
        // Neighbouring days with the same hours are joined, so five equal weekdays become "seg a
        // sex", while Saturday, with other hours, gets its own part.
        QTest::newRow("weekdays and saturday")
            << QByteArray(R"([{"day_of_week":"monday","start_time":"11:00","end_time":"15:00"},{"day_of_week":"tuesday","start_time":"11:00","end_time":"15:00"},
                             {"day_of_week":"wednesday","start_time":"11:00","end_time":"15:00"},{"day_of_week":"thursday","start_time":"11:00","end_time":"15:00"},
                             {"day_of_week":"friday","start_time":"11:00","end_time":"15:00"},{"day_of_week":"saturday","start_time":"18:00","end_time":"23:00"}])")
            << "seg a sex 11:00–15:00 · sáb 18:00–23:00";
        // The reply gives Wednesday first, yet the summary follows the week. Tuesday is missing in
        // between, so the two days are not joined even though their hours are equal.
        QTest::newRow("gap splits the run")
            << QByteArray(R"([{"day_of_week":"wednesday","start_time":"10:00","end_time":"12:00"},{"day_of_week":"monday","start_time":"10:00","end_time":"12:00"}])")
            << "seg 10:00–12:00 · qua 10:00–12:00";
        // Windows within a day keep the order of the reply and are not sorted by time.
        QTest::newRow("two windows a day")
            << QByteArray(R"([{"day_of_week":"sunday","start_time":"18:00","end_time":"23:00"},{"day_of_week":"sunday","start_time":"11:00","end_time":"14:00"}])")
            << "dom 18:00–23:00, 11:00–14:00";
        // The list is not empty, so this is not "all days"; no day is recognised, so there is
        // nothing to show.
        QTest::newRow("unknown day only") << QByteArray(R"([{"day_of_week":"someday","start_time":"10:00","end_time":"12:00"}])")
                                          << "Nenhum dia marcado";
    }
    void availability()
    {
        QFETCH(QByteArray, hours);
        QFETCH(QString, resumo);
        // The padded name must go out trimmed, "nunca" is no date and must go out as null, and
        // used_by gives no count for categories, which must read as zero.
        Json json = modelParse(R"({"id":3,"name":"  Almoço ","start_date":"2026-01-05T03:00:00Z","end_date":"nunca","used_by":{"items":4}})");
        json["hours"] = Json::parse(hours.toStdString());
        const StoreAvailability a = StoreAvailability::fromJson(json);
        QCOMPARE(a.resumo(), resumo);
        QCOMPARE(a.usedByItems, 4);
        QCOMPARE(a.usedByCategories, 0);
        const Json body = a.toJson();
        QVERIFY(body["name"] == "Almoço");
        QVERIFY(body["start_date"] == "2026-01-05"); // the day as written, whatever the local zone
        QVERIFY(body["end_date"].is_null());
        QVERIFY(!body.contains("id") && !body.contains("used_by"));
        // Every window is sent back, including the one with the unknown day that the summary
        // leaves out.
        QCOMPARE(body["hours"].size(), json["hours"].size());
    }

    void coupons_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("resumo");
        // 123456 cents become 1234,56, with a decimal comma and no separator for the thousands.
        QTest::newRow("fixed") << QByteArray(R"({"type":"fixed","value_cents":123456})") << "R$ 1234,56";
        // Without a type the coupon is a fixed one, and without a value it is worth zero.
        QTest::newRow("fixed without value") << QByteArray(R"({})") << "R$ 0,00";
        // The cap is added only when the reply has one; compare the plain 15% row below.
        QTest::newRow("percent with cap") << QByteArray(R"({"type":"percent","percent":10,"max_discount_cents":1500})") << "10% até R$ 15,00";
        QTest::newRow("percent") << QByteArray(R"({"type":"percent","percent":15})") << "15%";
        // The value sent along is ignored, because the type alone decides the text.
        QTest::newRow("free delivery") << QByteArray(R"({"type":"free_delivery","value_cents":100})") << "Frete grátis";
    }
    void coupons()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, resumo);
        const StoreCoupon c = StoreCoupon::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(c.resumo(), resumo);
        QCOMPARE(c.report, CouponReport{}); // no report: five zeros
    }

    void couponFields()
    {
        // active is the text "true" and so reads as false, while once_per_customer is a real true.
        // ends_at is not a date and leaves the end open without failing the reply.
        const StoreCoupon c = StoreCoupon::fromJson(modelParse(
            R"({"id":4,"code":"BEMVINDO","active":"true","once_per_customer":true,"starts_at":"2026-01-01","ends_at":"x","uses":3,
                "report":{"usos":2,"desconto_cents":300,"receita_cents":9000,"novos":1}})"));
        QCOMPARE(c.id, 4);
        QVERIFY(!c.active);
        QVERIFY(c.oncePerCustomer);
        QVERIFY(c.startsAt.has_value());
        QCOMPARE(c.endsAt, std::nullopt);
        QCOMPARE(c.report.receitaCents, 9000);
        // The report has no voltaram count, and a missing count is zero.
        QCOMPARE(c.report.voltaram, 0);
        // The reply gives no type, so neither of the special kinds applies.
        QVERIFY(!c.ehPercentual() && !c.ehFreteGratis());
    }

    void storeSaveBodies()
    {
        DeliveryArea band;
        band.kind = QStringLiteral("radius");
        band.maxDistanceKm = 3.0;
        // Fields without a value are sent as null and not left out, while the fee defaults to 0
        // and active to true. The text comparison also fixes the key order and the way 3.0 is
        // written.
        QCOMPARE(QString::fromStdString(band.toJson().dump()),
                 QStringLiteral(R"({"kind":"radius","max_distance_km":3.0,"neighborhood":null,"city":null,"fee_cents":0,"min_order_cents":null,"delivery_minutes":null,"active":true})"));
        StorePaymentMethod pix;
        pix.method = QStringLiteral("pix");
        pix.instructions = QStringLiteral("Chave: CNPJ");
        // The label was never set, so it is sent as null beside the instructions that were.
        QCOMPARE(QString::fromStdString(pix.toJson().dump()),
                 QStringLiteral(R"({"method":"pix","label":null,"instructions":"Chave: CNPJ","active":true})"));
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestCatalogModel)
#include "test_catalog_model.moc"
