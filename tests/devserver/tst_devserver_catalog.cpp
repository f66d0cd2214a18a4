// The storefront menu, settings, schedules, coupons and address look-ups over real sockets: what
// a save sends (JSON, or a multipart form with pictures and cleared values) is what a reload
// shows, and bad input is refused with the right status and a message.
#include "test_registry.h"
#include "devserver_process.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// Used both in the body and in the content-type header, which must agree. Delimiter lines put two
// more dashes in front. The text must not occur inside a part's value, or the part would end
// there; nothing checks for that.
const QByteArray kBoundary = "----ridodor-catalog-7d1f";

// One field of a form. Two values in braces make a text field, and a third one, the file name,
// turns it into a file part.
struct FormPart {
    // The constructor lets the cases write parts as short brace lists. A file is sent as image/png
    // unless a fourth value says otherwise, even when its name ends in .jpg.
    FormPart(QByteArray n, QByteArray v, QByteArray f = {}, QByteArray t = "image/png")
        : name(std::move(n)), value(std::move(v)), filename(std::move(f)), type(std::move(t)) {}
    QByteArray name;
    QByteArray value;
    QByteArray filename; // empty: a text field
    // Written out just for file parts; a text field is sent without a content type.
    QByteArray type;
};

// A multipart/form-data body written out byte by byte, as a browser would send it.
QByteArray multipartBody(const QList<FormPart> &parts)
{
    // Names and file names are put between quotes as they are, so they must not hold quotes or
    // line breaks. Values may hold either, because they run until the next delimiter.
    QByteArray body;
    for (const FormPart &p : parts) {
        body += "--" + kBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + p.name + "\"";
        // A text field such as {"serving", "2"} gets one header line, the empty line and then 2.
        // With a file name, the same header line goes on with it and a Content-Type line follows.
        if (!p.filename.isEmpty())
            body += "; filename=\"" + p.filename + "\"\r\nContent-Type: " + p.type;
        body += "\r\n\r\n" + p.value + "\r\n";
    }
    // The two dashes after the last boundary end the form. A body without them counts as cut
    // short, which one of the refusal rows relies on.
    return body + "--" + kBoundary + "--\r\n";
}

// Returns a pointer into the list, so the list must outlive its use. Callers that pass a temporary
// copy the value within the same statement. Ids are compared as JSON values.
const Json *findById(const Json &list, const Json &id)
{
    for (const Json &item : list)
        if (item["id"] == id)
            return &item;
    // No match gives a null pointer. Cases that expect a record dereference the result directly,
    // and cases that expect it gone test for null.
    return nullptr;
}

} // namespace

// Saves parts of the storefront and reads them back through a fresh GET, so a check covers what
// the server kept and not just what it answered. The helpers send as the owner, while send() takes
// any token or none. init resets the server before each case and data row, which is why cases may
// reorder or delete seeded records. Ids are read from the catalog at run time instead of being
// written into the cases.
class TestDevServerCatalog : public QObject
{
    Q_OBJECT

private:
    DevServerProcess m_server;
    // Taken once in initTestCase and used after each reset, so a reset must not make it invalid.
    QString m_token;

    // An empty type or token leaves its header out completely, so the case for a missing bearer
    // really sends no authorization header.
    DevServerProcess::Response send(const QByteArray &method, const QString &path, const QByteArray &body,
                                    const QByteArray &type, const QString &token)
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!type.isEmpty())
            headers.append({"content-type", type});
        if (!token.isEmpty())
            headers.append({"authorization", "Bearer " + token.toUtf8()});
        return m_server.request(method, path, body, headers);
    }
    // Sends a form as POST with the owner's token. An edit therefore needs a _method=PUT field
    // among its parts.
    DevServerProcess::Response form(const QString &path, const QList<FormPart> &parts)
    {
        return send("POST", path, multipartBody(parts), "multipart/form-data; boundary=" + kBoundary, m_token);
    }
    DevServerProcess::Response call(const QByteArray &method, const QString &path, const Json &body = Json())
    {
        return m_server.json(method, path, body, m_token);
    }
    // Asks the server anew on each call and hands back a copy. An answer other than 200 gives a
    // null value, which can't pass for a menu.
    Json catalog()
    {
        const auto r = m_server.get("/api/catalog", m_token);
        return r.status == 200 ? r.json : Json();
    }
    // Takes the whole catalog answer and joins the products of its categories into one array,
    // keeping their order. These are copies, so the result doesn't depend on the answer staying
    // alive.
    Json productsOf(const Json &body)
    {
        Json all = Json::array();
        for (const Json &c : body["catalog"]["categories"])
            for (const Json &p : c["items"])
                all.push_back(p);
        return all;
    }
    // The first category by position, fetched anew on each call. After a reorder it may be a
    // different one, so cases that move categories work with ids instead.
    Json firstCategory() { return catalog()["catalog"]["categories"][0]; }
    // Fetches a picture by the address the server gave for it.
    QByteArray pictureBytes(const std::string &url)
    {
        const QUrl address(QString::fromStdString(url));
        // An address with another port, or without one (port() is then -1), gives no bytes. The
        // comparison with the uploaded picture then fails, which proves that this server holds the
        // picture.
        if (address.port() != m_server.port())
            return {};
        // Full encoding keeps spaces and special characters in the query as percent codes, so the
        // request line stays valid.
        return m_server.request("GET", address.path() + (address.hasQuery() ? "?" + address.query(QUrl::FullyEncoded) : QString())).body;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_token = m_server.ownerToken();
        QVERIFY(!m_token.isEmpty());
    }
    // The counts and positions that the cases expect belong to the freshly seeded menu, and this
    // brings it back before each row.
    void init() { m_server.reset(); }

    // Guards the breadth of the demo menu: paused, discounted, tagged and picture-less products
    // all have to be present. Most limits are lower bounds, so the seed can grow a little without
    // breaking this.
    void seededMenuIsRealistic()
    {
        const Json body = catalog();
        const Json &categories = body["catalog"]["categories"];
        QCOMPARE(int(categories.size()), 12);
        const Json products = productsOf(body);
        QVERIFY2(products.size() >= 140 && products.size() <= 170, std::to_string(products.size()).c_str());
        int paused = 0, promoted = 0, tagged = 0, suggested = 0, serving = 0, withGroups = 0, pictured = 0;
        for (const Json &p : products) {
            // Each comparison gives true or false and adds 1 or 0, so one pass over the products
            // fills all the counters.
            paused += p["status"] == "unavailable";
            // A discount needs a former price that is a number and higher than the present one,
            // such as 5990 against 5190. A null former price is no discount.
            promoted += p["original_price_cents"].is_number() && p["original_price_cents"] > p["price_cents"];
            tagged += !p["tags"].empty();
            suggested += p["suggested"] == true;
            serving += p["serving"].is_number();
            withGroups += !p["option_groups"].empty();
            pictured += !p["images"].empty();
            QVERIFY(p["price_cents"].get<int>() > 0);
        }
        QVERIFY(paused > 3 && promoted > 5 && tagged > 10 && suggested > 5 && serving > 20 && withGroups > 50);
        // Some products must lack a picture, so that both cases appear in the menu.
        QVERIFY(pictured > 100 && pictured < int(products.size()));
        QVERIFY(body["catalog"]["option_groups"].size() >= 8);
        QVERIFY(!body["available_tags"].empty() && body["available_tags"][0]["label"].is_string());
        QVERIFY(body["availabilities"].size() >= 3);
        QVERIFY(body["merchant"]["storefront_url"].is_string());

        // used_in is the number of products that link the group.
        for (const Json &g : body["catalog"]["option_groups"]) {
            // Counts the links again from the products' side and compares the sum with the number
            // the server reports.
            int linked = 0;
            for (const Json &p : products)
                linked += findById(p["option_groups"], g["id"]) != nullptr;
            JCOMPARE(g["used_in"], linked);
        }

        // The pictures are served by this server, as PNG.
        const std::string url = products[0]["images"][0]["url"].get<std::string>();
        // The address is taken apart because request() wants a path and query, not a full URL.
        const QUrl address(QString::fromStdString(url));
        const auto picture = m_server.request("GET", address.path() + "?" + address.query(QUrl::FullyEncoded));
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.header("content-type"), QByteArray("image/png"));
        // PNG data starts with byte 0x89 and then the letters PNG. The hex escape ends before the
        // P, as P is no hex digit.
        QVERIFY(picture.body.startsWith("\x89PNG"));
    }

    // One row for each kind of route, with reads and writes mixed. The place search is the one
    // that a cashier may use.
    void bearerAndRights_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("catalog") << QByteArray("GET") << QStringLiteral("/api/catalog");
        QTest::newRow("new product") << QByteArray("POST") << QStringLiteral("/api/catalog/items");
        QTest::newRow("delete category") << QByteArray("DELETE") << QStringLiteral("/api/catalog/categories/1");
        QTest::newRow("store") << QByteArray("GET") << QStringLiteral("/api/catalog/store");
        QTest::newRow("save store") << QByteArray("POST") << QStringLiteral("/api/catalog/store");
        QTest::newRow("coupons") << QByteArray("GET") << QStringLiteral("/api/catalog/coupons");
        QTest::newRow("schedules") << QByteArray("POST") << QStringLiteral("/api/catalog/availabilities");
        QTest::newRow("place search") << QByteArray("GET") << QStringLiteral("/api/catalog/places/search?q=rua");
    }
    void bearerAndRights()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // Reads and deletes go without a body; the rest send a small valid object, so that the
        // refusal is about the caller.
        const QByteArray body = method == "GET" || method == "DELETE" ? QByteArray() : QByteArray(R"({"name":"X"})");
        // Three callers in turn: nobody, an unknown token and the cashier. The first two are not
        // signed in and get 401. The cashier is known but lacks the right, which is 403.
        QCOMPARE(send(method, path, body, "application/json", {}).status, 401);
        QCOMPARE(send(method, path, body, "application/json", QStringLiteral("not-a-token")).status, 401);
        // The cashier may not see or change the storefront; anyone signed in may look addresses up.
        const auto cashier = send(method, path, body, "application/json", QStringLiteral("api-demo-cashier-3b07"));
        QCOMPARE(cashier.status, path.contains("places") ? 200 : 403);
        // A refusal must explain itself; the successful place search has no message to check.
        QVERIFY(cashier.status == 200 || cashier.json["message"].is_string());
    }

    // Creates, edits, pauses and deletes one product, with a reload of the menu after each step.
    void productLifecycleOverJson()
    {
        const Json category = firstCategory();
        const Json groupId = catalog()["catalog"]["option_groups"][1]["id"];
        // The two tags stay an array: nlohmann makes an object from a list just when each element
        // is itself a pair led by a string. The spaces around the name must be trimmed by the
        // server.
        const Json payload{{"category_id", category["id"]}, {"name", "  Pizza da Casa "}, {"description", "Molho, queijo e manjericão"},
                           {"price_cents", 5190}, {"original_price_cents", 5990}, {"option_group_ids", {groupId}},
                           {"tags", {"vegetariano", "novidade"}}, {"serving", 3}, {"suggested", true},
                           {"availability_id", nullptr}, {"remove_image", false}};
        const auto created = call("POST", "/api/catalog/items", payload);
        QCOMPARE(created.status, 201);
        const Json id = created.json["id"];
        JCOMPARE(created.json["name"], "Pizza da Casa");
        JCOMPARE(created.json["option_groups"][0]["id"], groupId);

        // A reload shows it last in its category, as saved.
        Json items = firstCategory()["items"];
        JCOMPARE(items.back()["id"], id);
        JCOMPARE(items.back()["tags"], Json({"vegetariano", "novidade"}));
        JCOMPARE(items.back()["original_price_cents"], 5990);
        // Positions count from 0, so the last of n products has index n − 1.
        JCOMPARE(items.back()["index"], int(items.size()) - 1);

        // Null clears the former price and the serving size, and an empty list drops the option
        // groups. The other fields are sent again unchanged.
        Json edit = payload;
        edit["name"] = "Pizza da Casa Grande";
        edit["original_price_cents"] = nullptr;
        edit["option_group_ids"] = Json::array();
        edit["serving"] = nullptr;
        const auto updated = call("PUT", QStringLiteral("/api/catalog/items/%1").arg(id.get<int>()), edit);
        QCOMPARE(updated.status, 200);
        // The copy is made before the temporary menu goes away. A product missing from the
        // category would make this a null dereference.
        const Json reloaded = *findById(firstCategory()["items"], id);
        JCOMPARE(reloaded["name"], "Pizza da Casa Grande");
        JCOMPARE(reloaded["original_price_cents"], Json());
        JCOMPARE(reloaded["option_groups"], Json::array());
        JCOMPARE(reloaded["serving"], Json());

        // PATCH with the status alone must leave the rest as it was, so the name from the edit is
        // checked again below.
        const auto toggled = call("PATCH", QStringLiteral("/api/catalog/items/%1").arg(id.get<int>()), {{"status", "unavailable"}});
        QCOMPARE(toggled.status, 200);
        JCOMPARE((*findById(firstCategory()["items"], id))["status"], "unavailable");
        JCOMPARE((*findById(firstCategory()["items"], id))["name"], "Pizza da Casa Grande");

        QCOMPARE(call("DELETE", QStringLiteral("/api/catalog/items/%1").arg(id.get<int>())).status, 200);
        QVERIFY(!findById(firstCategory()["items"], id));
        // The second delete finds nothing and says so with 404.
        QCOMPARE(call("DELETE", QStringLiteral("/api/catalog/items/%1").arg(id.get<int>())).status, 404);
    }

    // Runs the same product save as a form with a picture: create, clear fields, refuse an edit
    // without _method, and remove the picture.
    void multipartSaveWithPicture()
    {
        const Json category = firstCategory();
        const Json groups = catalog()["catalog"]["option_groups"];
        // The picture comes from this server, so no file is needed beside the test, and the same
        // bytes can later be compared with what is served back.
        const QByteArray png = m_server.request("GET", "/media/catalog/plate.png?label=Teste").body;
        QVERIFY(png.startsWith("\x89PNG"));
        // A form carries text alone, so lists become numbered names, and yes or no becomes 1 or 0.
        // The quotes and ampersand in the description must arrive as written.
        const auto created = form("/api/catalog/items", {
            {"category_id", QByteArray::number(category["id"].get<int>())}, {"name", "Calzone"},
            {"description", "Recheio de \"queijo\" & presunto"}, {"price_cents", "4590"},
            {"original_price_cents", "4990"}, {"option_group_ids[0]", QByteArray::number(groups[0]["id"].get<int>())},
            {"option_group_ids[1]", QByteArray::number(groups[2]["id"].get<int>())}, {"tags[0]", "picante"},
            {"tags[1]", "novidade"}, {"serving", "2"}, {"suggested", "0"}, {"remove_image", "0"},
            {"image", png, "calzone.png"}});
        QCOMPARE(created.status, 201);
        const Json id = created.json["id"];
        JCOMPARE(created.json["description"], "Recheio de \"queijo\" & presunto");
        // "0" has to be read as false and "2" as the number 2, not kept as text.
        JCOMPARE(created.json["suggested"], false);
        JCOMPARE(created.json["serving"], 2);
        JCOMPARE(created.json["tags"], Json({"picante", "novidade"}));
        // Groups 0 and 2 of the menu were linked, one for each numbered field.
        QCOMPARE(int(created.json["option_groups"].size()), 2);
        const std::string picture = created.json["images"][0]["url"].get<std::string>();
        QCOMPARE(pictureBytes(picture), png);

        // An update by form: _method=PUT, and empty fields clear what they name.
        const QString address = QStringLiteral("/api/catalog/items/%1").arg(id.get<int>());
        // A form can't carry an empty array, so one empty field named tags[] stands for no tags,
        // and the same goes for the option groups. An empty description, former price or serving
        // size becomes null on reload.
        const auto cleared = form(address, {{"_method", "PUT"}, {"category_id", QByteArray::number(category["id"].get<int>())},
                                            {"name", "Calzone"}, {"description", ""}, {"price_cents", "4590"},
                                            {"original_price_cents", ""}, {"option_group_ids[]", ""}, {"tags[]", ""},
                                            {"serving", ""}, {"suggested", "1"}, {"availability_id", ""},
                                            {"image", png, "outra.png"}});
        QCOMPARE(cleared.status, 200);
        // The request log shows the form as it came, picture included, and can be read as JSON.
        const auto log = m_server.get("/__control/requests?path=" + address);
        QCOMPARE(log.status, 200);
        // The last entry for this address is the clearing form that was just sent.
        const Json sent = log.json["requests"].back();
        // The log keeps each field as a pair of name and value. Json({"tags[]", ""}) is an array
        // of two strings and so equals such a pair.
        QVERIFY(std::find(sent["form"].begin(), sent["form"].end(), Json({"tags[]", ""})) != sent["form"].end());
        JCOMPARE(sent["files"][0]["name"], "image");
        JCOMPARE(sent["files"][0]["size"], png.size());
        // The log identifies the file by its size and hash instead of repeating its bytes, which
        // keeps the log readable as JSON.
        JCOMPARE(sent["files"][0]["sha1"], QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex().toStdString());
        const Json reloaded = *findById(firstCategory()["items"], id);
        JCOMPARE(reloaded["original_price_cents"], Json());
        JCOMPARE(reloaded["description"], Json());
        JCOMPARE(reloaded["serving"], Json());
        JCOMPARE(reloaded["tags"], Json::array());
        JCOMPARE(reloaded["option_groups"], Json::array());
        JCOMPARE(reloaded["suggested"], true);
        // The same bytes were uploaded under another file name, yet the address must change.
        QVERIFY(reloaded["images"][0]["url"] != picture); // the new picture
        QCOMPARE(pictureBytes(reloaded["images"][0]["url"].get<std::string>()), png);

        // A form sent with POST to the record without _method is not an update.
        QCOMPARE(form(address, {{"name", "Outro"}}).status, 405);
        // A 405 alone doesn't prove that nothing was saved, so the name is read back.
        JCOMPARE((*findById(firstCategory()["items"], id))["name"], "Calzone");

        // Removing the picture.
        QCOMPARE(call("PUT", address, {{"remove_image", true}}).status, 200);
        JCOMPARE((*findById(firstCategory()["items"], id))["images"], Json::array());
    }

    // Follows one option group from its creation by form, through links to two products, to its
    // removal.
    void optionGroupWithOptionPictureAndUnlinkOnDelete()
    {
        const QByteArray png = m_server.request("GET", "/media/catalog/plate.png?label=Borda").body;
        // Options are spelled as options[i][field]. Just the third one brings a picture, named
        // .jpg though it holds PNG data, and it must be accepted all the same. The empty item_id
        // counts as no linked product.
        const auto created = form("/api/catalog/option-groups", {
            {"name", "Bordas especiais"}, {"min_permitted", "0"}, {"max_permitted", "2"}, {"price_method", "sum"},
            {"group_type", "default"}, {"status", "available"},
            {"options[0][name]", "Catupiry"}, {"options[0][price_cents]", "800"},
            {"options[1][name]", "Cheddar"}, {"options[1][price_cents]", "800"}, {"options[1][item_id]", ""},
            {"options[2][name]", "Chocolate"}, {"options[2][price_cents]", "1000"}, {"options[2][max_permitted]", "1"},
            {"options[2][image]", png, "foto.jpg"}});
        QCOMPARE(created.status, 201);
        const Json group = created.json;
        QCOMPARE(int(group["options"].size()), 3);
        // An option without a picture has null here, not an empty address.
        JCOMPARE(group["options"][0]["image_url"], Json());
        QCOMPARE(pictureBytes(group["options"][2]["image_url"].get<std::string>()), png);
        JCOMPARE(group["used_in"], 0);

        // Link it to two products, then edit it keeping one option by id and dropping the others.
        const Json products = firstCategory()["items"];
        // Sending option_group_ids replaces the whole list, so the groups already linked are
        // collected first and the new one is added at the end. Sending the new id alone would drop
        // the rest.
        for (int i : {0, 1}) {
            Json ids = Json::array();
            for (const Json &g : products[i]["option_groups"])
                ids.push_back(g["id"]);
            ids.push_back(group["id"]);
            // PUT takes a body with this one field and doesn't ask for the name or price again.
            QCOMPARE(call("PUT", QStringLiteral("/api/catalog/items/%1").arg(products[i]["id"].get<int>()), {{"option_group_ids", ids}}).status, 200);
        }
        const QString address = QStringLiteral("/api/catalog/option-groups/%1").arg(group["id"].get<int>());
        // The options sent are the new full list: Chocolate stays because its id is given, while
        // Catupiry and Cheddar are left out and go. The extra braces make an array holding one
        // object.
        const auto edited = call("PUT", address, {{"name", "Bordas"}, {"min_permitted", 1}, {"max_permitted", 1},
                                                  {"options", {{{"id", group["options"][2]["id"]}, {"name", "Chocolate branco"}}}}});
        QCOMPARE(edited.status, 200);
        // Two products were linked above, so the count moves from 0 to 2.
        JCOMPARE(edited.json["used_in"], 2);
        QCOMPARE(int(edited.json["options"].size()), 1);
        JCOMPARE(edited.json["options"][0]["id"], group["options"][2]["id"]);
        // The edit says nothing about the picture, so the kept option must still have it.
        JCOMPARE(edited.json["options"][0]["image_url"], group["options"][2]["image_url"]);

        QCOMPARE(call("DELETE", address).status, 200);
        const Json after = catalog();
        QVERIFY(!findById(after["catalog"]["option_groups"], group["id"]));
        // Deleting the group must also remove it from the products that linked it; otherwise they
        // would point to a group that no longer exists.
        for (const Json &p : productsOf(after))
            QVERIFY(!findById(p["option_groups"], group["id"]));
        QCOMPARE(call("DELETE", address).status, 404);
    }

    // Reverses the categories and then the products of one of them, and finally deletes that
    // category to see its products go too.
    void categoriesReorderAndDeleteTheirProducts()
    {
        const Json before = catalog()["catalog"]["categories"];
        // The list holds all the category ids, last one first, so each position is sure to be
        // tested against a known id.
        Json ids = Json::array();
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            ids.push_back((*it)["id"]);
        QCOMPARE(call("POST", "/api/catalog/categories/reorder", {{"ids", ids}}).status, 200);
        Json after = catalog()["catalog"]["categories"];
        for (size_t i = 0; i < after.size(); ++i) {
            JCOMPARE(after[i]["id"], ids[i]);
            // The index must be renumbered from 0 along with the order.
            JCOMPARE(after[i]["index"], int(i));
        }

        // Products of one category, reversed.
        const Json category = after[0];
        // After the reversal, the first category is the one that used to be last. Its products are
        // turned round in the same way.
        Json productIds = Json::array();
        for (auto it = category["items"].rbegin(); it != category["items"].rend(); ++it)
            productIds.push_back((*it)["id"]);
        // The category is named along with the ids, because products are ordered within one
        // category.
        QCOMPARE(call("POST", "/api/catalog/items/reorder", {{"category_id", category["id"]}, {"ids", productIds}}).status, 200);
        const Json reordered = catalog()["catalog"]["categories"][0]["items"];
        for (size_t i = 0; i < reordered.size(); ++i)
            JCOMPARE(reordered[i]["id"], productIds[i]);

        const auto created = call("POST", "/api/catalog/categories", {{"name", "Petiscos"}, {"description", nullptr}, {"availability_id", nullptr}});
        QCOMPARE(created.status, 201);
        // A new category has an empty list rather than null, so a client can loop over it at once.
        JCOMPARE(created.json["items"], Json::array());
        const auto renamed = call("PUT", QStringLiteral("/api/catalog/categories/%1").arg(category["id"].get<int>()),
                                  {{"name", "Bebidas geladas"}, {"description", "Sempre geladas"}, {"availability_id", nullptr}});
        QCOMPARE(renamed.status, 200);
        // Renaming must not lose products, so the number of them is compared with the number
        // before.
        JCOMPARE(renamed.json["items"].size(), category["items"].size());

        QCOMPARE(call("DELETE", QStringLiteral("/api/catalog/categories/%1").arg(category["id"].get<int>())).status, 200);
        const Json remaining = catalog();
        QVERIFY(!findById(remaining["catalog"]["categories"], category["id"]));
        for (const Json &p : productsOf(remaining))
            QVERIFY(p["category_id"] != category["id"]);
        // An edit of each removed product must give 404. This shows that the products are really
        // gone, not merely absent from the menu.
        for (const Json &id : productIds)
            QCOMPARE(call("PUT", QStringLiteral("/api/catalog/items/%1").arg(id.get<int>()), {{"name", "X"}}).status, 404);
    }

    // The status tells what is wrong: 400 for a body that can't be parsed, 415 for a content type
    // that isn't taken, 422 for readable input that breaks a rule, and 404 for a record that
    // doesn't exist. CAT and OTHERITEM stand for ids that are known just at run time; refusals()
    // fills them in.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
        const QByteArray json = "application/json";
        const QByteArray multipart = "multipart/form-data; boundary=" + kBoundary;
        QTest::newRow("product without name") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"price_cents":100})") << json << 422;
        QTest::newRow("product with blank name") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"   ","price_cents":100})") << json << 422;
        QTest::newRow("negative price") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"A","price_cents":-1})") << json << 422;
        QTest::newRow("price as words") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"A","price_cents":"dez"})") << json << 422;
        QTest::newRow("unknown category") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":999999,"name":"A","price_cents":1})") << json << 422;
        QTest::newRow("unknown tag") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"A","tags":["barato"]})") << json << 422;
        QTest::newRow("unknown option group") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"A","option_group_ids":[999999]})") << json << 422;
        QTest::newRow("picture address not on the web") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"category_id":CAT,"name":"A","image_url":"file:/etc/passwd"})") << json << 422;
        QTest::newRow("malformed JSON") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray(R"({"name":)") << json << 400;
        // [1] is valid JSON, so this is 422 and not the 400 of the row before.
        QTest::newRow("JSON that is not an object") << QByteArray("POST") << QStringLiteral("/api/catalog/categories") << QByteArray("[1]") << json << 422;
        // The body would be accepted as JSON. The content type alone is the reason for the
        // refusal.
        QTest::newRow("JSON as plain text") << QByteArray("POST") << QStringLiteral("/api/catalog/categories") << QByteArray(R"({"name":"A"})") << QByteArray("text/plain") << 415;
        QTest::newRow("multipart without boundary") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray("x") << QByteArray("multipart/form-data") << 400;
        // The form stops after the value, without the closing delimiter, as when a connection
        // breaks off.
        QTest::newRow("multipart cut short") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << QByteArray("--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nA") << multipart << 400;
        // The part claims to be image/png and is named foto.png, but its bytes are a shell script.
        // The server has to judge the content, not the label.
        QTest::newRow("a picture that is not one") << QByteArray("POST") << QStringLiteral("/api/catalog/items") << multipartBody({{"category_id", "CAT"}, {"name", "A"}, {"image", "#!/bin/sh\necho hi\n", "foto.png"}}) << multipart << 422;
        QTest::newRow("edit unknown product") << QByteArray("PUT") << QStringLiteral("/api/catalog/items/999999") << QByteArray(R"({"name":"A"})") << json << 404;
        // An id that is no number is treated like one that doesn't exist.
        QTest::newRow("edit product with a text id") << QByteArray("PUT") << QStringLiteral("/api/catalog/items/abc") << QByteArray(R"({"name":"A"})") << json << 404;
        QTest::newRow("delete unknown category") << QByteArray("DELETE") << QStringLiteral("/api/catalog/categories/999999") << QByteArray() << json << 404;
        QTest::newRow("category without name") << QByteArray("POST") << QStringLiteral("/api/catalog/categories") << QByteArray(R"({"description":"x"})") << json << 422;
        QTest::newRow("category on unknown schedule") << QByteArray("POST") << QStringLiteral("/api/catalog/categories") << QByteArray(R"({"name":"A","availability_id":999999})") << json << 422;
        QTest::newRow("reorder with a stranger") << QByteArray("POST") << QStringLiteral("/api/catalog/categories/reorder") << QByteArray(R"({"ids":[999999]})") << json << 422;
        // An id given twice is refused even though it exists, since one category can't have two
        // positions.
        QTest::newRow("reorder with a repeat") << QByteArray("POST") << QStringLiteral("/api/catalog/categories/reorder") << QByteArray(R"({"ids":[CAT,CAT]})") << json << 422;
        // OTHERITEM is the first product of the second category, so it exists but doesn't belong
        // to CAT.
        QTest::newRow("reorder products of another category") << QByteArray("POST") << QStringLiteral("/api/catalog/items/reorder") << QByteArray(R"({"category_id":CAT,"ids":[OTHERITEM]})") << json << 422;
        // At least 3 and at most 2 can't both be met by any choice.
        QTest::newRow("group minimum above maximum") << QByteArray("POST") << QStringLiteral("/api/catalog/option-groups") << QByteArray(R"({"name":"G","min_permitted":3,"max_permitted":2,"options":[]})") << json << 422;
        QTest::newRow("group maximum below zero") << QByteArray("POST") << QStringLiteral("/api/catalog/option-groups") << QByteArray(R"({"name":"G","min_permitted":0,"max_permitted":-1})") << json << 422;
        QTest::newRow("option maximum below zero") << QByteArray("POST") << QStringLiteral("/api/catalog/option-groups") << QByteArray(R"({"name":"G","options":[{"name":"x","max_permitted":-1}]})") << json << 422;
        QTest::newRow("option without name") << QByteArray("POST") << QStringLiteral("/api/catalog/option-groups") << QByteArray(R"({"name":"G","options":[{"price_cents":100}]})") << json << 422;
        // An option id is meant for keeping an option of the group being edited. A new group has
        // none yet, so the id must be refused.
        QTest::newRow("option of another group") << QByteArray("POST") << QStringLiteral("/api/catalog/option-groups") << QByteArray(R"({"name":"G","options":[{"id":1,"name":"x"}]})") << json << 422;
        QTest::newRow("schedule hour 25:00") << QByteArray("POST") << QStringLiteral("/api/catalog/availabilities") << QByteArray(R"({"name":"A","hours":[{"day_of_week":"monday","start_time":"25:00","end_time":"26:00"}]})") << json << 422;
        QTest::newRow("schedule unknown day") << QByteArray("POST") << QStringLiteral("/api/catalog/availabilities") << QByteArray(R"({"name":"A","hours":[{"day_of_week":"segunda","start_time":"10:00","end_time":"12:00"}]})") << json << 422;
        QTest::newRow("schedule season backwards") << QByteArray("POST") << QStringLiteral("/api/catalog/availabilities") << QByteArray(R"({"name":"A","start_date":"2026-05-10","end_date":"2026-05-01"})") << json << 422;
        QTest::newRow("coupon of 150 percent") << QByteArray("POST") << QStringLiteral("/api/catalog/coupons") << QByteArray(R"({"code":"MUITO","type":"percent","percent":150})") << json << 422;
        // Free delivery needs no value, so the code in use is the one thing wrong here.
        QTest::newRow("coupon code taken") << QByteArray("POST") << QStringLiteral("/api/catalog/coupons") << QByteArray(R"({"code":"bemvindo10","type":"free_delivery"})") << json << 422;
        QTest::newRow("fixed coupon without value") << QByteArray("POST") << QStringLiteral("/api/catalog/coupons") << QByteArray(R"({"code":"SEMVALOR","type":"fixed"})") << json << 422;
        QTest::newRow("edit unknown coupon") << QByteArray("PUT") << QStringLiteral("/api/catalog/coupons/999999") << QByteArray(R"({"active":false})") << json << 404;
        QTest::newRow("slug with spaces") << QByteArray("POST") << QStringLiteral("/api/catalog/store") << QByteArray(R"({"slug":"Cantina da Marta"})") << json << 422;
        QTest::newRow("colour by name") << QByteArray("POST") << QStringLiteral("/api/catalog/store") << QByteArray(R"({"brand_color":"red"})") << json << 422;
        QTest::newRow("unknown payment method") << QByteArray("POST") << QStringLiteral("/api/catalog/store") << QByteArray(R"({"payment_methods":[{"method":"cheque"}]})") << json << 422;
        // A radius area is defined by its greatest distance, so a fee alone is not enough.
        QTest::newRow("band without distance") << QByteArray("POST") << QStringLiteral("/api/catalog/store") << QByteArray(R"({"delivery_areas":[{"kind":"radius","fee_cents":500}]})") << json << 422;
        // Latitudes run from -90 to 90. The number is sent as text, which is accepted elsewhere,
        // so it is the range that fails.
        QTest::newRow("latitude off the planet") << QByteArray("POST") << QStringLiteral("/api/catalog/store") << QByteArray(R"({"latitude":"-123.5"})") << json << 422;
        // Two letters are too few to search with. Longer text that matches nothing is no error and
        // gives an empty list.
        QTest::newRow("search of two letters") << QByteArray("GET") << QStringLiteral("/api/catalog/places/search?q=ru") << QByteArray() << json << 422;
        QTest::newRow("details of unknown place") << QByteArray("GET") << QStringLiteral("/api/catalog/places/details?place_id=nada") << QByteArray() << json << 404;
        QTest::newRow("geocode of nowhere") << QByteArray("GET") << QStringLiteral("/api/catalog/places/geocode?address=Rua%20Inexistente%2C%2010") << QByteArray() << json << 404;
        // A missing address is bad input, hence 422, whereas an address that can't be found gives
        // 404.
        QTest::newRow("geocode without address") << QByteArray("GET") << QStringLiteral("/api/catalog/places/geocode") << QByteArray() << json << 422;
    }
    // Sends one bad request and then checks the status, the message and that the menu and store
    // settings are unchanged.
    void refusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        // Taken before the request, so that the whole menu can be compared afterwards.
        const Json before = catalog();
        const Json categories = before["catalog"]["categories"];
        // replace() respects case, so the word "catalog" in the form boundary is left alone. Form
        // parts state no length, so an id longer or shorter than its marker does no harm.
        body.replace("OTHERITEM", QByteArray::number(categories[1]["items"][0]["id"].get<int>()));
        body.replace("CAT", QByteArray::number(categories[0]["id"].get<int>()));
        const auto storeBefore = m_server.get("/api/catalog/store", m_token).json;
        const auto r = send(method, path, body, type, m_token);
        QCOMPARE(r.status, status);
        // The message must hold text. When it doesn't, the raw body is printed to show what came
        // instead.
        QVERIFY2(r.json["message"].is_string() && !r.json["message"].get<std::string>().empty(), r.body.constData());
        // Nothing refused was saved.
        JCOMPARE(catalog(), before);
        // The store settings have an answer of their own, so the menu comparison above would not
        // notice a change in them.
        JCOMPARE(m_server.get("/api/catalog/store", m_token).json, storeBefore);
    }

    // Saves many sections in one request and checks what follows from them: the address, the
    // opening state, the notice and the list of steps before publishing.
    void storeSettingsAreKeptAndDriveTheChecklist()
    {
        // The values are chosen for their effects: no opening hours, a notice that ended in 2001,
        // and a distance given as the text "4.5" that must come back as a number.
        const auto saved = call("POST", "/api/catalog/store", {
            {"name", "Cantina da Marta Savassi"}, {"slug", "cantina-savassi"}, {"brand_color", "#1F7A4D"},
            {"hours", Json::array()}, {"delivery_fee_mode", "distance"}, {"min_order_cents", 3000},
            {"preparation_minutes", nullptr}, {"accepts_scheduling", false},
            {"delivery_areas", {{{"kind", "neighborhood"}, {"neighborhood", "Savassi"}, {"city", "Belo Horizonte"}, {"fee_cents", 400}},
                                {{"kind", "radius"}, {"max_distance_km", "4.5"}, {"fee_cents", 700}, {"active", false}}}},
            {"takeout", {{"enabled", false}, {"min_order_cents", 0}, {"preparation_minutes", 15}, {"hours", Json::array()}}},
            {"payment_methods", {{{"method", "pix_key"}, {"label", nullptr}, {"instructions", "chave@pix.com"}, {"active", true}}}},
            {"notice", "Fechados no feriado"}, {"notice_until", "2001-01-01T10:00:00"}});
        QCOMPARE(saved.status, 200);
        const Json store = m_server.get("/api/catalog/store", m_token).json;
        // The answer to the save must equal a later reload, so a client can use it without asking
        // again. ordered_json compares members in order, so the order of keys counts too.
        JCOMPARE(store, saved.json);
        JCOMPARE(store["merchant"]["slug"], "cantina-savassi");
        // The storefront address is built from the slug, so saving a new slug has to change it.
        JCOMPARE(store["merchant"]["storefront_url"], "https://cantina-savassi.cardapio.localhost");
        JCOMPARE(store["profile"]["brand_color"], "#1F7A4D");
        JCOMPARE(store["profile"]["notice_active"], false); // its end has passed
        JCOMPARE(store["channel"]["delivery_fee_mode"], "distance");
        // Null takes the preparation time away; it must not be read as 0 or ignored.
        JCOMPARE(store["channel"]["preparation_minutes"], Json());
        JCOMPARE(store["delivery_areas"][1]["max_distance_km"], 4.5);
        JCOMPARE(store["delivery_areas"][1]["active"], false);
        JCOMPARE(store["takeout"]["preparation_minutes"], 15);
        JCOMPARE(store["payment_methods"].size(), 1);
        JCOMPARE(store["is_open"], false); // no hours at all
        // Without opening hours there is no next opening to name, so the value is null.
        JCOMPARE(store["next_opening_at"], Json());
        // The menu answer carries the store's name as well and has to follow the change.
        JCOMPARE(catalog()["merchant"]["name"], "Cantina da Marta Savassi");
        // Untouched sections stay as they were.
        JCOMPARE(store["profile"]["formatted_address"], "Rua Pernambuco, 1020 - Savassi, Belo Horizonte - MG, 30130-151, Brasil");
        // Just the step "horario" may be open, since the save emptied the hours. Each other step
        // must be done, and the one open step is enough to forbid publishing.
        for (const Json &step : store["activation"]["steps"])
            JCOMPARE(step["done"], step["key"] != "horario");
        JCOMPARE(store["activation"]["can_publish"], false);

        // A form with the logo: the picture is kept and served.
        const QByteArray png = m_server.request("GET", "/media/catalog/plate.png?label=Logo").body;
        // The form has two fields. A save of this kind need not repeat the settings stored before.
        const auto withLogo = form("/api/catalog/store", {{"name", "Cantina"}, {"logo", png, "logo.png"}});
        QCOMPARE(withLogo.status, 200);
        QCOMPARE(pictureBytes(withLogo.json["profile"]["logo_url"].get<std::string>()), png);
    }

    // Links a schedule to a product and a category, edits and deletes it, then takes a coupon
    // through the same life.
    void schedulesAndCoupons()
    {
        // A null end date leaves the season open. The hours are an array with one object, for
        // Fridays from 17:00 to 20:00.
        const auto created = call("POST", "/api/catalog/availabilities", {
            {"name", "Happy hour"}, {"start_date", "2026-06-01"}, {"end_date", nullptr},
            {"hours", {{{"day_of_week", "friday"}, {"start_time", "17:00"}, {"end_time", "20:00"}}}}});
        QCOMPARE(created.status, 201);
        const Json id = created.json["id"];
        // Products and categories are counted apart. As ordered_json compares members in order,
        // items must come before categories in the answer.
        JCOMPARE(created.json["used_by"], Json({{"items", 0}, {"categories", 0}}));
        const Json product = firstCategory()["items"][0];
        QCOMPARE(call("PUT", QStringLiteral("/api/catalog/items/%1").arg(product["id"].get<int>()), {{"availability_id", id}}).status, 200);
        // The product's own category gets the schedule too, so both counts must rise to 1.
        QCOMPARE(call("PUT", QStringLiteral("/api/catalog/categories/%1").arg(product["category_id"].get<int>()), {{"availability_id", id}}).status, 200);
        const auto listed = m_server.get("/api/catalog/availabilities", m_token);
        QCOMPARE(listed.status, 200);
        JCOMPARE((*findById(listed.json["availabilities"], id))["used_by"], Json({{"items", 1}, {"categories", 1}}));
        // The start date is not sent and must stay, while the empty list clears the hours.
        const auto renamed = call("PUT", QStringLiteral("/api/catalog/availabilities/%1").arg(id.get<int>()), {{"name", "Sextou"}, {"hours", Json::array()}});
        QCOMPARE(renamed.status, 200);
        JCOMPARE(renamed.json["hours"], Json::array());
        JCOMPARE(renamed.json["start_date"], "2026-06-01");

        // Removing the schedule frees what used it.
        QCOMPARE(call("DELETE", QStringLiteral("/api/catalog/availabilities/%1").arg(id.get<int>())).status, 200);
        const Json category = firstCategory();
        // Both links must become null. The category and the product themselves stay, unlike
        // products whose category is deleted.
        JCOMPARE(category["availability_id"], Json());
        JCOMPARE(category["items"][0]["availability_id"], Json());

        const auto coupons = m_server.get("/api/catalog/coupons", m_token);
        QCOMPARE(coupons.status, 200);
        QVERIFY(coupons.json["coupons"].size() >= 3);
        QCOMPARE(int(coupons.json["available_types"].size()), 3);
        // A coupon of 15 percent with a ceiling of 2000 cents: an order of 20000 cents would reach
        // 3000, so the ceiling is what limits it. The minimum order and fixed value are null
        // because neither applies.
        const auto coupon = call("POST", "/api/catalog/coupons", {
            {"code", "PIZZA15"}, {"type", "percent"}, {"value_cents", nullptr}, {"percent", 15}, {"max_discount_cents", 2000},
            {"min_order_cents", nullptr}, {"starts_at", "2026-01-01"}, {"ends_at", "2026-02-01"}, {"max_uses", 50},
            {"once_per_customer", true}, {"first_order_only", false}, {"active", true}});
        QCOMPARE(coupon.status, 201);
        JCOMPARE(coupon.json["type_label"], "Porcentagem");
        // A new coupon starts unused, both in its own count and in its report.
        JCOMPARE(coupon.json["uses"], 0);
        JCOMPARE(coupon.json["report"]["usos"], 0);
        // Turned into free delivery, it keeps no discount value.
        const QString address = QStringLiteral("/api/catalog/coupons/%1").arg(coupon.json["id"].get<int>());
        // The type is the one field sent, and the percentage and ceiling must be cleared by the
        // server. Otherwise old discount values would stay on a free-delivery coupon.
        const auto changed = call("PUT", address, {{"type", "free_delivery"}});
        QCOMPARE(changed.status, 200);
        JCOMPARE(changed.json["percent"], Json());
        JCOMPARE(changed.json["max_discount_cents"], Json());
        QVERIFY(findById(m_server.get("/api/catalog/coupons", m_token).json["coupons"], coupon.json["id"]));
        QCOMPARE(call("DELETE", address).status, 200);
        QVERIFY(!findById(m_server.get("/api/catalog/coupons", m_token).json["coupons"], coupon.json["id"]));
    }

    // The query is written as a person would type it, and the number is how many hits the seeded
    // places must give.
    void placeLookups_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("hits");
        QTest::newRow("street") << QStringLiteral("pernambuco") << 1;
        // "SAO PAULO" has to match "São Paulo", so both accents and capitals are ignored.
        QTest::newRow("accents and case ignored") << QStringLiteral("SAO PAULO") << 3;
        QTest::newRow("a city") << QStringLiteral("Belo Horizonte") << 5; // at most five
        // Unencoded, & would end the value, + could turn into a space and # would start a
        // fragment. The row shows that the search copes with them and finds nothing.
        QTest::newRow("text with & and +") << QStringLiteral("Lima e Silva & + #") << 0;
        QTest::newRow("nothing like it") << QStringLiteral("Rua dos Bobos") << 0;
    }
    // Searches, then asks for the details of each hit, as an address field does once a suggestion
    // is picked.
    void placeLookups()
    {
        QFETCH(QString, query);
        QFETCH(int, hits);
        // Percent encoding leaves plain ASCII, so fromLatin1 can't damage the accented letters.
        const QString path = "/api/catalog/places/search?session_token=abc&q=" + QString::fromLatin1(QUrl::toPercentEncoding(query));
        const auto r = m_server.get(path, m_token);
        QCOMPARE(r.status, 200);
        QCOMPARE(int(r.json["results"].size()), hits);
        // Each place_id handed out must be usable in the details call. Rows that expect no hits
        // skip this loop.
        for (const Json &hit : r.json["results"]) {
            const auto details = m_server.get("/api/catalog/places/details?session_token=abc&place_id=" + QString::fromStdString(hit["place_id"].get<std::string>()), m_token);
            QCOMPARE(details.status, 200);
            for (const char *key : {"street", "neighborhood", "city", "state", "postal_code", "formatted_address", "precision"})
                QVERIFY2(details.json[key].is_string(), key);
            QVERIFY(details.json["latitude"].is_number() && details.json["longitude"].is_number());
            // The flag must agree with the data: true when a house number is given as text, false
            // when it is null.
            JCOMPARE(details.json["has_number"], details.json["number"].is_string());
        }
    }

    // With a house number the position is exact; without one it is the middle of the street. The
    // precision tells the client which of the two it got.
    void geocodeIsRooftopWithANumber()
    {
        const auto withNumber = m_server.get("/api/catalog/places/geocode?address=" + QString::fromLatin1(QUrl::toPercentEncoding("Rua da Bahia, 1148, Centro")), m_token);
        QCOMPARE(withNumber.status, 200);
        JCOMPARE(withNumber.json["precision"], "ROOFTOP");
        JCOMPARE(withNumber.json["number"], "1148");
        JCOMPARE(withNumber.json["has_number"], true);
        JCOMPARE(withNumber.json["city"], "Belo Horizonte");
        // The street is written in lower case and without a number. It must still be found, with a
        // null number and the flag false.
        const auto street = m_server.get("/api/catalog/places/geocode?address=" + QString::fromLatin1(QUrl::toPercentEncoding("rua augusta, São Paulo")), m_token);
        QCOMPARE(street.status, 200);
        JCOMPARE(street.json["precision"], "GEOMETRIC_CENTER");
        JCOMPARE(street.json["number"], Json());
        JCOMPARE(street.json["has_number"], false);
    }

    // Swaps in a menu far larger than the demo's and makes sure that it can be fetched whole.
    void largeMenuForBenchmarks()
    {
        const auto r = m_server.json("POST", "/__control/catalog/large", Json::object());
        QCOMPARE(r.status, 200);
        // Several megabytes: a sanitizer build needs a few seconds to write them.
        const auto large = m_server.request("GET", "/api/catalog", {}, {{"authorization", "Bearer " + m_token.toUtf8()}}, 60000);
        QCOMPARE(large.status, 200);
        // A reference avoids copying several megabytes; it stays valid because the response lives
        // until the end of the function.
        const Json &body = large.json;
        // 3000 products and 300 option groups are what the call makes when the body asks for no
        // particular size.
        QCOMPARE(int(productsOf(body).size()), 3000);
        QCOMPARE(int(body["catalog"]["option_groups"].size()), 300);
        // Asking for zero products is refused rather than answered with an empty menu.
        QCOMPARE(m_server.json("POST", "/__control/catalog/large", {{"products", 0}}).status, 422);
    }
};

RIDODOR_TEST_GUILESS_MAIN(TestDevServerCatalog)
#include "tst_devserver_catalog.moc"
