// Every storefront call as the fake server reads it: method, path, query, JSON or multipart body,
// which statuses count as success, and what a reply becomes.
#include "test_registry.h"
#include "core/errors.h"
#include "fake_http_server.h"
#include "multipart_form.h"
#include "repositories/global_state.h"
#include "run_task.h"
#include "services/catalog_service.h"
#include "test_env.h"

#include <QTest>
#include <functional>

namespace {

// Short replies with just enough for the service to read each kind of record. The table tests look
// at the request and at whether the call succeeds, not at these values.
const QByteArray kWireProduct = R"({"id":100,"category_id":10,"name":"X-Burger"})";
const QByteArray kWireCategory = R"({"id":10,"name":"Lanches"})";
const QByteArray kWireGroup = R"({"id":5,"name":"Molhos","options":[]})";
const QByteArray kWireAvailability = R"({"id":3,"name":"Almoço"})";
const QByteArray kWireCoupon = R"({"id":4,"code":"OI"})";
const QByteArray kWireCatalog = R"({"catalog":{"id":1,"categories":[]},"merchant":{"id":9}})";
// The store reply needs its sections and lists present even when they are empty; storeForm reads
// the name back from it.
const QByteArray kWireStore = R"({"merchant":{"name":"Loja"},"profile":{},"channel":{},"takeout":{},"hours":[],
  "delivery_areas":[],"payment_methods":[],"available_payment_methods":[]})";

using WireCall = std::function<QCoro::Task<>(CatalogService &)>;

// Takes the call by value and keeps the service in its own frame. A coroutine lambda reads its
// captures from the closure, not from its own frame, so the closure has to live until the call
// ends, and this copy makes sure it does. The call's result is dropped, which lets operations with
// different return types share one column.
QCoro::Task<> wireRun(WireCall call)
{
    CatalogService service;
    co_await call(service);
}

// Mixes the kinds of value a form has to carry: text, numbers, null, false, and lists of numbers
// and of strings.
Json wireProductPayload()
{
    return Json::parse(R"({"category_id":10,"name":"X","description":null,"price_cents":1990,"original_price_cents":null,
        "option_group_ids":[5,6],"tags":["vegano","picante"],"serving":null,"suggested":false,"availability_id":null})");
}

// Builds three options of which only the last has a picture. The picture's field must then carry
// index 2, which tells an index by option from an index by picture, where it would be 0.
CatalogOptionGroup wireGroup(std::optional<qint64> id)
{
    CatalogOptionGroup g;
    g.id = id;
    g.name = QStringLiteral("Molhos");
    for (const char *name : {"A", "B", "C"}) {
        CatalogOption o;
        o.name = QString::fromLatin1(name);
        g.options << o;
    }
    g.options[2].imageBytes = QByteArray("\x89PNG\r\n\x1a\nbytes", 12);
    return g;
}

} // namespace

class TestCatalogWire : public QObject
{
    Q_OBJECT
    TestEnv m_env;
    FakeHttpServer m_server;

    // Checks that exactly one request was made and hands it out, so a test using it also proves
    // there was no retry or extra call. Use the reference before the next server reset clears the
    // recorded requests.
    const FakeHttpServer::Request &only()
    {
        // QCOMPARE leaves the enclosing function with a plain return on failure, which does not
        // compile in a function that returns a reference. The small lambda gives it a void
        // function to return from.
        [&] { QCOMPARE(m_server.requests().size(), 1); }();
        return m_server.requests().first();
    }
    // The content type header is needed as well as the body, because the boundary is found only
    // there.
    static MultipartForm formOf(const FakeHttpServer::Request &r) { return MultipartForm::parse(r.header("content-type"), r.body); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("RIDODOR_BACKEND_URL", m_server.url(QStringLiteral("/api/")).toUtf8());
        // One signed-in user serves the whole class. The token tok-9 is what the tests expect to
        // find in the authorization header as "Bearer tok-9".
        auto user = std::make_shared<User>(
            User::fromJson(Json::parse(R"({"id":1,"name":"A","email":"e","role":"user","api_token":"tok-9"})")));
        user->authenticated = true;
        currentUser().setValue(user);
    }
    void init() { m_server.reset(); }

    // JSON calls: the request on the wire and each call's success statuses.
    void jsonCalls_data()
    {
        QTest::addColumn<WireCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // empty: no body expected
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("ok");

        // Two rules cover the table: loads, deletes, reorders, the status toggle and the store
        // save accept 200 alone, while the other saves accept 200 and 201.
        const QList<int> only200{200};
        const QList<int> created{200, 201};
        auto row = [](const char *name, WireCall call, const char *method, const char *path, QByteArray body,
                      QByteArray reply, QList<int> ok) {
            QTest::newRow(name) << call << QByteArray(method) << QString::fromLatin1(path) << body << reply << ok;
        };
        row("catalog", [](CatalogService &s) -> QCoro::Task<> { co_await s.getCatalog(); }, "GET", "/api/catalog", {},
            kWireCatalog, only200);
        row("store", [](CatalogService &s) -> QCoro::Task<> { co_await s.getStore(); }, "GET", "/api/catalog/store", {},
            kWireStore, only200);
        // The null slug must stay in the body as null; leaving the key out would not tell the
        // server to clear it.
        row("save store", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveStore(Json::parse(R"({"name":"L","slug":null})")); },
            "POST", "/api/catalog/store", R"({"name":"L","slug":null})", kWireStore, only200);
        row("new product", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveProduct(Json::parse(R"({"name":"X","suggested":false})")); },
            "POST", "/api/catalog/items", R"({"name":"X","suggested":false})", kWireProduct, created);
        // An edit accepts 201 as well as 200, the same as a new record; the id changes only the
        // method and the path.
        row("edit product", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveProduct(Json::parse(R"({"name":"X"})"), 100); },
            "PUT", "/api/catalog/items/100", R"({"name":"X"})", kWireProduct, created);
        // A picture without a file name is not sent: the product goes as JSON.
        row("picture without name", [](CatalogService &s) -> QCoro::Task<> {
                co_await s.saveProduct(Json::parse(R"({"name":"X"})"), 100, QByteArray("img"), std::nullopt);
            }, "PUT", "/api/catalog/items/100", R"({"name":"X"})", kWireProduct, created);
        // Changing the status sends just that field with PATCH, and unlike a full save it does not
        // accept 201.
        row("toggle product", [](CatalogService &s) -> QCoro::Task<> { co_await s.patchProduct(100, Json::parse(R"({"status":"unavailable"})")); },
            "PATCH", "/api/catalog/items/100", R"({"status":"unavailable"})", kWireProduct, only200);
        row("delete product", [](CatalogService &s) -> QCoro::Task<> { co_await s.deleteProduct(100); }, "DELETE",
            "/api/catalog/items/100", {}, "{}", only200);
        row("reorder products", [](CatalogService &s) -> QCoro::Task<> {
                // The ids are out of numeric order on purpose: they must go out in the order
                // given, since that order is the data.
                const QList<qint64> ids{3, 1, 2};
                co_await s.reorderProducts(10, ids);
            }, "POST",
            "/api/catalog/items/reorder", R"({"category_id":10,"ids":[3,1,2]})", "{}", only200);
        // A missing description is sent as null rather than left out. The edit row below swaps the
        // cases, with a description and no schedule.
        row("new category", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveCategory("Lanches", std::nullopt, 3); }, "POST",
            "/api/catalog/categories", R"({"name":"Lanches","description":null,"availability_id":3})", kWireCategory, created);
        row("edit category", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveCategory("Lanches", "d", std::nullopt, 10); }, "PUT",
            "/api/catalog/categories/10", R"({"name":"Lanches","description":"d","availability_id":null})", kWireCategory, created);
        row("delete category", [](CatalogService &s) -> QCoro::Task<> { co_await s.deleteCategory(10); }, "DELETE",
            "/api/catalog/categories/10", {}, "{}", only200);
        row("reorder categories", [](CatalogService &s) -> QCoro::Task<> {
                const QList<qint64> ids{20, 10};
                co_await s.reorderCategories(ids);
            }, "POST",
            "/api/catalog/categories/reorder", R"({"ids":[20,10]})", "{}", only200);
        // Only the name is set, so the expected body spells out the defaults of a new group, such
        // as at most one choice and a price method of sum. With no picture in the options, the
        // group goes as JSON.
        row("new group", [](CatalogService &s) -> QCoro::Task<> {
                CatalogOptionGroup g;
                g.name = "M";
                co_await s.saveOptionGroup(g);
            }, "POST", "/api/catalog/option-groups",
            R"({"name":"M","description":null,"min_permitted":0,"max_permitted":1,"price_method":"sum","group_type":"default","status":"available","options":[]})",
            kWireGroup, created);
        // The id goes into the path only; the body is the same as for the new group above.
        row("edit group", [](CatalogService &s) -> QCoro::Task<> {
                CatalogOptionGroup g;
                g.id = 5;
                g.name = "M";
                co_await s.saveOptionGroup(g);
            }, "PUT", "/api/catalog/option-groups/5",
            R"({"name":"M","description":null,"min_permitted":0,"max_permitted":1,"price_method":"sum","group_type":"default","status":"available","options":[]})",
            kWireGroup, created);
        row("delete group", [](CatalogService &s) -> QCoro::Task<> { co_await s.deleteOptionGroup(5); }, "DELETE",
            "/api/catalog/option-groups/5", {}, "{}", only200);
        row("schedules", [](CatalogService &s) -> QCoro::Task<> { co_await s.getAvailabilities(); }, "GET",
            "/api/catalog/availabilities", {}, R"({"availabilities":[]})", only200);
        row("new schedule", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveAvailability(Json::parse(R"({"name":"A"})")); },
            "POST", "/api/catalog/availabilities", R"({"name":"A"})", kWireAvailability, created);
        row("edit schedule", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveAvailability(Json::parse(R"({"name":"A"})"), 3); },
            "PUT", "/api/catalog/availabilities/3", R"({"name":"A"})", kWireAvailability, created);
        row("delete schedule", [](CatalogService &s) -> QCoro::Task<> { co_await s.deleteAvailability(3); }, "DELETE",
            "/api/catalog/availabilities/3", {}, "{}", only200);
        row("coupons", [](CatalogService &s) -> QCoro::Task<> { co_await s.getCoupons(); }, "GET", "/api/catalog/coupons", {},
            R"({"coupons":[],"available_types":[]})", only200);
        row("new coupon", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveCoupon(Json::parse(R"({"code":"OI"})")); }, "POST",
            "/api/catalog/coupons", R"({"code":"OI"})", kWireCoupon, created);
        row("edit coupon", [](CatalogService &s) -> QCoro::Task<> { co_await s.saveCoupon(Json::parse(R"({"code":"OI"})"), 4); }, "PUT",
            "/api/catalog/coupons/4", R"({"code":"OI"})", kWireCoupon, created);
        row("delete coupon", [](CatalogService &s) -> QCoro::Task<> { co_await s.deleteCoupon(4); }, "DELETE",
            "/api/catalog/coupons/4", {}, "{}", only200);
        // This row checks the method, the path and the reply handling. The query that carries the
        // place and the token is not compared here.
        row("place details", [](CatalogService &s) -> QCoro::Task<> { co_await s.placeDetails("p1", "t1"); }, "GET",
            "/api/catalog/places/details", {}, R"({"street":"Rua"})", only200);
    }
    void jsonCalls()
    {
        QFETCH(WireCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, ok);
        // Every row runs under each of these. For a new product 200 and 201 must succeed, while
        // 204 and 422 must fail; for a delete only 200 may succeed.
        for (int status : {200, 201, 204, 422}) {
            m_server.reset();
            // The fallback answers whatever the call sends, so a wrong method or path shows up in
            // the comparisons below rather than as a failed call. It refers to the loop's
            // variables and is removed before the iteration ends.
            m_server.setFallback([&](const FakeHttpServer::Request &) {
                return FakeHttpServer::Response{status, status == 422 ? QByteArray(R"({"message":"Nome já usado."})") : reply};
            });
            bool succeeded = true;
            QString message;
            // Two kinds of failure are expected: CustomException for a status the call does not
            // accept, and JsonParseError for a reply it cannot read. Another exception type is not
            // caught here and fails the test.
            try {
                TestTasks::run(wireRun(call));
            } catch (const CustomException &e) {
                succeeded = false;
                message = e.message;
            } catch (const JsonParseError &) {
                succeeded = false; // a 204 carries no body to read
            }
            m_server.setFallback({});
            // Holds both ways: a status in the list must succeed, and one outside it must throw.
            QCOMPARE(succeeded, ok.contains(status));
            if (status == 422)
                QCOMPARE(message, QStringLiteral("Nome já usado."));
            // The request itself is checked for the failing statuses too, because what is sent
            // must not depend on the answer.
            const auto &r = only();
            QCOMPARE(r.method, method);
            QCOMPARE(r.path, path);
            QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-9"));
            // JSON bodies are compared byte for byte, so key order and spacing count, not just the
            // values. With an empty column a GET must have no body, while for a DELETE nothing is
            // checked about it.
            if (!body.isEmpty()) {
                QCOMPARE(r.header("content-type"), QByteArray("application/json"));
                QCOMPARE(r.body, body);
            } else if (method != "DELETE") {
                QVERIFY(r.body.isEmpty());
            }
        }
    }

    void readsReplies()
    {
        m_server.onJson("GET", "/api/catalog/coupons", 200,
                        R"({"coupons":[{"id":4,"code":"OI","type":"percent","percent":10}],"available_types":[{"value":"fixed","label":"Valor"},{"value":"percent","label":"Porcentagem"}]})");
        // The lambda is called at once and its closure is gone before the task finishes, so it
        // must not capture anything. Later tests that need a value pass it as a parameter, which
        // is kept in the coroutine's frame.
        const CouponList coupons = TestTasks::run([]() -> QCoro::Task<CouponList> {
            CatalogService s;
            co_return co_await s.getCoupons();
        }());
        QCOMPARE(coupons.cupons.size(), 1);
        // A percent coupon of 10 sums itself up as "10%".
        QCOMPARE(coupons.cupons[0].resumo(), QStringLiteral("10%"));
        // Each type is a pair of value and label; index 1 is the second entry and second is its
        // label.
        QCOMPARE(coupons.tipos.value(1).second, QStringLiteral("Porcentagem"));

        // Both keys are required.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/coupons", 200, R"({"coupons":[]})");
        // A reply without available_types is refused as a whole instead of giving a list with no
        // types.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run([]() -> QCoro::Task<CouponList> {
            CatalogService s;
            co_return co_await s.getCoupons();
        }()));
        m_server.reset();
        // The list is under the wrong key. That must be an error, since an empty result would look
        // like a store without schedules.
        m_server.onJson("GET", "/api/catalog/availabilities", 200, R"({"items":[]})");
        QVERIFY_THROWS_EXCEPTION(JsonParseError, TestTasks::run([]() -> QCoro::Task<QList<StoreAvailability>> {
            CatalogService s;
            co_return co_await s.getAvailabilities();
        }()));
    }

    // Shows which text the user gets from a 422. A message wins even when errors are present,
    // errors alone are shown as compact JSON text, and a reply that is not an object or not JSON
    // gives the default message.
    void storeErrors_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("message") << QByteArray(R"({"message":"Slug em uso","errors":{"slug":["x"]}})") << "Slug em uso";
        QTest::newRow("errors only") << QByteArray(R"({"errors":{"slug":["já em uso"]}})") << R"({"slug":["já em uso"]})";
        QTest::newRow("not an object") << QByteArray(R"(["x"])") << kDefaultErrorMessage;
        QTest::newRow("not JSON") << QByteArray("<html>") << kDefaultErrorMessage;
    }
    void storeErrors()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        m_server.onJson("POST", "/api/catalog/store", 422, reply);
        try {
            TestTasks::run(wireRun([](CatalogService &s) -> QCoro::Task<> { co_await s.saveStore(Json::object()); }));
            // Reached only when the save did not throw; it ends the test, so a missing exception
            // cannot pass unnoticed.
            QFAIL("saved");
        } catch (const CustomException &e) {
            QCOMPARE(e.message, message);
        }
    }

    // Text typed by the user goes in the query, fully encoded; the path stays ours.
    void placeLookups()
    {
        // Holds characters that have a meaning in a URL, plus accented letters. An unencoded &
        // would end the value after "Rua A ", an unencoded # would cut off the rest, and a bare +
        // could be read back as a space.
        const QString typed = QStringLiteral("Rua A & B #12 + 1/2 ?x=1 ção");
        m_server.onJson("GET", "/api/catalog/places/search", 200,
                        R"({"results":[{"place_id":"p1","description":"Rua A, 12"}]})");
        // The typed text is passed as an argument, not captured, so the coroutine keeps its own
        // copy.
        const auto hits = TestTasks::run([](QString q) -> QCoro::Task<QList<PlaceSuggestion>> {
            CatalogService s;
            co_return co_await s.searchPlaces(q, QStringLiteral("tok&1"));
        }(typed));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].placeId, QStringLiteral("p1"));
        const auto &r = only();
        QCOMPARE(r.path, QStringLiteral("/api/catalog/places/search"));
        // Exactly two items: an & that slipped through from the text or from the token "tok&1"
        // would add a third.
        QCOMPARE(r.query.items().size(), 2);
        QCOMPARE(r.query.value("q"), typed);
        QCOMPARE(r.query.value("session_token"), QStringLiteral("tok&1"));

        // A refused search is no suggestions, never an error.
        m_server.reset();
        m_server.onJson("GET", "/api/catalog/places/search", 500, R"({"message":"quota"})");
        // A 500 gives an empty list without an exception, and the server's message is not passed
        // on.
        QVERIFY(TestTasks::run([]() -> QCoro::Task<QList<PlaceSuggestion>> {
                    CatalogService s;
                    co_return co_await s.searchPlaces(QStringLiteral("Rua"), QStringLiteral("t"));
                }()).isEmpty());

        // Geocoding: the typed address names its number; a refusal gives nothing.
        m_server.reset();
        // The reply says has_number is false although it returns number 12. The typed text
        // contains "#12", so the result must still count as having a number.
        m_server.onJson("GET", "/api/catalog/places/geocode", 200, R"({"street":"Rua A","number":"12","has_number":false,"latitude":-23.5})");
        const auto found = TestTasks::run([](QString q) -> QCoro::Task<std::optional<PlaceDetails>> {
            CatalogService s;
            co_return co_await s.geocode(q);
        }(typed));
        // The pointer-like test comes first, so the member is read only when a place was found.
        QVERIFY(found && found->hasNumber);
        QCOMPARE(found->latitude, -23.5);
        QCOMPARE(only().query.value("address"), typed);
        m_server.reset();
        // A refused geocode gives an empty optional, which keeps "nothing found" apart from a
        // place with empty fields.
        m_server.onJson("GET", "/api/catalog/places/geocode", 404, "{}");
        QVERIFY(!TestTasks::run([]() -> QCoro::Task<std::optional<PlaceDetails>> {
                     CatalogService s;
                     co_return co_await s.geocode(QStringLiteral("x"));
                 }()));
    }

    void flatteningRule()
    {
        // One value of each kind to fix how JSON becomes form fields. True and false become 1 and
        // 0, null becomes an empty text, and 3 and 3.0 keep their different spelling. List items
        // get their index and object members their key in brackets, so the first day in takeout
        // ends up as takeout[hours][0][day_of_week].
        const Json payload = Json::parse(R"({"name":"X","n":3,"km":3.0,"half":2.5,"on":true,"off":false,"none":null,
            "tags":[],"ids":[5,6],"takeout":{"enabled":true,"hours":[{"day_of_week":"monday"}],"min":null},"empty":{}})");
        // An empty list still sends one field, tags[], so the server can see it was emptied. An
        // empty object sends nothing, which is why "empty" is absent here.
        const CatalogService::FormFields expected{
            {"name", "X"}, {"n", "3"}, {"km", "3.0"}, {"half", "2.5"}, {"on", "1"}, {"off", "0"}, {"none", ""},
            {"tags[]", ""}, {"ids[0]", "5"}, {"ids[1]", "6"}, {"takeout[enabled]", "1"},
            {"takeout[hours][0][day_of_week]", "monday"}, {"takeout[min]", ""}};
        QCOMPARE(CatalogService::multipartFields(payload), expected);
    }

    // Pictures turn the save into a form: new records POST to the collection, updates POST to the
    // record with _method=PUT.
    void productForms_data()
    {
        // An empty id stands for a new product; the path is where the form has to arrive.
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("new") << std::optional<qint64>() << "/api/catalog/items";
        QTest::newRow("edit") << std::optional<qint64>(100) << "/api/catalog/items/100";
    }
    void productForms()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, path);
        // Only POST is set up, for the edit row too, since the form never travels as a PUT.
        m_server.onJson("POST", path, 201, kWireProduct);
        // Contains raw bytes, a line break and two dashes, so it looks like the start of a
        // delimiter. It must come back unchanged, because only a CRLF followed by the full
        // boundary ends a part.
        const QByteArray picture("\xff\xd8\xff\xe0jpeg\r\n--not-a-boundary", 21);
        const CatalogProduct saved = TestTasks::run([](std::optional<qint64> id, QByteArray picture) -> QCoro::Task<CatalogProduct> {
            CatalogService s;
            // The quotes in the file name would close the quoted header value early if sent as
            // they are; further down the name is expected with %22 in their place.
            co_return co_await s.saveProduct(wireProductPayload(), id, picture, QStringLiteral("foto \"1\".jpg"));
        }(id, picture));
        // The id comes from the reply: the row for a new product passes none and still gets 100.
        QCOMPARE(saved.id, 100);
        const auto &r = only();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, path);
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-9"));
        const MultipartForm form = formOf(r);
        // On failure the content type is printed, since a boundary missing there would explain a
        // form that cannot be read.
        QVERIFY2(form.valid, r.header("content-type").constData());
        const auto fields = form.fields();
        // Returns an empty optional for an absent field and an empty string for a field sent
        // without content. The checks below depend on that difference: a cleared price must be
        // present and empty, and _method must be absent for a new product.
        auto value = [&](const char *key) -> std::optional<QString> {
            for (const auto &[k, v] : fields)
                if (k == QLatin1String(key))
                    return v;
            return std::nullopt;
        };
        QCOMPARE(value("suggested"), QStringLiteral("0"));
        QCOMPARE(value("tags[0]"), QStringLiteral("vegano"));
        QCOMPARE(value("tags[1]"), QStringLiteral("picante"));
        QCOMPARE(value("option_group_ids[1]"), QStringLiteral("6"));
        QCOMPARE(value("price_cents"), QStringLiteral("1990"));
        // Cleared values travel as empty fields, so clearing is saved.
        QCOMPARE(value("original_price_cents"), QString());
        // The edit row needs the override to tell the server that this POST stands for a PUT.
        QCOMPARE(value("_method"), id ? std::optional<QString>(QStringLiteral("PUT")) : std::nullopt);
        const auto images = form.named("image");
        QCOMPARE(images.size(), 1);
        // Compared as bytes, which a conversion to text on the way would have changed.
        QCOMPARE(images[0].body, picture);
        QCOMPARE(images[0].filename, QStringLiteral("foto %221%22.jpg"));
        // The type follows from the .jpg ending of the file name; the call passes no type.
        QCOMPARE(images[0].contentType, QByteArray("image/jpeg"));
    }

    // Clearing a list has to survive the move from JSON to a form, where a list without items
    // would otherwise leave no trace.
    void emptyListsInForms()
    {
        m_server.onJson("POST", "/api/catalog/items/7", 200, kWireProduct);
        Json payload = wireProductPayload();
        // Replaces the filled lists of the shared payload; the other fields stay as they are.
        payload["tags"] = Json::array();
        payload["option_group_ids"] = Json::array();
        // Capturing the payload works here because wireRun holds the closure until the save is
        // done.
        TestTasks::run(wireRun([payload](CatalogService &s) -> QCoro::Task<> {
            co_await s.saveProduct(payload, 7, QByteArray("x"), QStringLiteral("a.png"));
        }));
        const auto fields = formOf(only()).fields();
        // The brackets without an index, paired with an empty value, are the sign of an emptied
        // list.
        QVERIFY(fields.contains(qMakePair(QStringLiteral("tags[]"), QString())));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("option_group_ids[]"), QString())));
        // No indexed tag may be left beside the empty marker, or the server would read a list with
        // an item in it. The key is printed when one is found.
        for (const auto &[k, v] : fields)
            QVERIFY2(!k.startsWith(QLatin1String("tags[0")), qPrintable(k));
    }

    // The same two cases as for products: without an id the form goes to the collection, with one
    // it goes to the record.
    void groupForm_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("new") << std::optional<qint64>() << "/api/catalog/option-groups";
        QTest::newRow("edit") << std::optional<qint64>(5) << "/api/catalog/option-groups/5";
    }
    void groupForm()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, path);
        m_server.onJson("POST", path, 200, kWireGroup);
        // The id is captured by value and lives in the closure that wireRun keeps, so it is still
        // there when the coroutine reads it.
        TestTasks::run(wireRun([id](CatalogService &s) -> QCoro::Task<> { co_await s.saveOptionGroup(wireGroup(id)); }));
        const MultipartForm form = formOf(only());
        QVERIFY(form.valid);
        QList<MultipartForm::Part> files;
        // A part counts as a file when it has a file name, whatever its field is called, so an
        // extra upload under another name would be caught by the count.
        for (const auto &p : form.parts)
            if (p.filename)
                files << p;
        QCOMPARE(files.size(), 1);
        // The index is the option's place in the group, 2 for the third option, which lets the
        // server match the picture to its option.
        QCOMPARE(files[0].name, QStringLiteral("options[2][image]"));
        // wireGroup sets no file name, so this one comes from the service.
        QCOMPARE(files[0].filename, QStringLiteral("foto.jpg"));
        const auto fields = form.fields();
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[0][name]"), QStringLiteral("A"))));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[1][name]"), QStringLiteral("B"))));
        // The option with the picture still sends its ordinary fields, and a status that was never
        // set goes out as available.
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[2][status]"), QStringLiteral("available"))));
        // An option without a picture sends an empty image_url instead of leaving the field out.
        QVERIFY(fields.contains(qMakePair(QStringLiteral("options[0][image_url]"), QString())));
        // One comparison covers both rows: the override must be there for an edit and missing for
        // a new group.
        QCOMPARE(fields.contains(qMakePair(QStringLiteral("_method"), QStringLiteral("PUT"))), id.has_value());
    }

    // A store save with two pictures, which checks that each one keeps its own field, name and
    // content.
    void storeForm()
    {
        m_server.onJson("POST", "/api/catalog/store", 200, kWireStore);
        // The distance is written as 3.0 and must arrive as "3.0", even from inside an object
        // within a list.
        const Json payload = Json::parse(R"({"name":"Loja","delivery_areas":[{"kind":"radius","max_distance_km":3.0}]})");
        const StoreSettings saved = TestTasks::run([](Json payload) -> QCoro::Task<StoreSettings> {
            CatalogService s;
            // The cover and its name come before the logo and its name. All four are of matching
            // types, so a swapped pair would compile; the file names compared below would reveal
            // it.
            co_return co_await s.saveStore(payload, QByteArray("cover"), QStringLiteral("capa.png"), QByteArray("logo"),
                                           QStringLiteral("logo.webp"));
        }(payload));
        QCOMPARE(saved.name, QStringLiteral("Loja"));
        const auto &r = only();
        QCOMPARE(r.path, QStringLiteral("/api/catalog/store"));
        const MultipartForm form = formOf(r);
        QVERIFY(form.valid);
        // If the part is missing, value(0) gives an empty one, and the comparison fails without
        // reading past the end of the list.
        QCOMPARE(form.named("logo").value(0).filename, QStringLiteral("logo.webp"));
        QCOMPARE(form.named("logo").value(0).body, QByteArray("logo"));
        QCOMPARE(form.named("cover").value(0).filename, QStringLiteral("capa.png"));
        QVERIFY(form.fields().contains(qMakePair(QStringLiteral("delivery_areas[0][max_distance_km]"), QStringLiteral("3.0"))));
        // Saving the store is a POST with or without pictures, so there is no other method to
        // name.
        QVERIFY(form.named("_method").isEmpty());
    }
};

// These tests talk to the service directly and build no window, unlike the controller's tests.
RIDODOR_TEST_GUILESS_MAIN(TestCatalogWire)
#include "test_catalog_wire.moc"
