/*
 * Answers the HTTP calls that read and change a store's catalog: products, categories, option
 * groups, schedules, coupons, store settings and pictures. addRoutes() binds paths to actions, and
 * run() wraps the signed-in ones: it finds the user, checks the permission, picks the store's
 * catalog, reads the path id and body, then calls the action. The save methods edit a copy of the
 * record and put it back after the checks, so a refused request leaves the stored record as it
 * was. Refusals travel as exceptions from the field readers up to run(), which turns them into
 * JSON replies.
 */
#include "catalog_api.h"

#include "account_api.h"
#include "catalog_store.h"
#include "demo_menu.h"
#include "demo_seed.h"
#include "dev_context.h"
#include "menu_picture.h"
#include "place_search.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <set>

// Readers of request members. A form brings every value as text, so numbers and flags are read
// from text as a standard validator does; null and absent are "no value".
namespace catalog_fields {

using Refusal = CatalogApi::Refusal;

// Being [[noreturn]] matters: several readers below end in a call to this with no return after it.
// The throw has to happen inside the try block of run(), which is what makes a reply of it.
[[noreturn]] void refuse(const std::string &field, const std::string &message, int status = 422)
{
    throw Refusal{status, message, field};
}

// A member that is present but null counts as given. The save methods rely on this: an absent
// member keeps the stored value, while a null one clears it, sets a default or is refused.
bool given(const Json &body, const char *key) { return body.is_object() && body.contains(key); }

// Takes whole numbers in three shapes: 12, 12.0 and the text " 12 " all give 12. 12.5, true and
// "12a" are refused under `field`. Null gives nullopt, and the caller decides whether that is
// allowed. `field` is separate from the value so that list entries can be reported under the name
// of their list.
std::optional<long long> integerValue(const Json &value, const std::string &field, const std::string &label)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer())
        return value.get<long long>();
    // A JSON number such as 3.0 is stored as a double, so it is compared with its own whole part:
    // 3.0 equals 3 and passes, 3.5 differs from 3 and falls through to the refusal.
    if (value.is_number_float() && value.get<double>() == static_cast<double>(static_cast<long long>(value.get<double>())))
        return static_cast<long long>(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const long long parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    refuse(field, label + " precisa ser um número inteiro.");
}

// An absent member is read as null, so both give nullopt, and the minimum is tested just when
// there is a value. With a minimum of 0, the value 0 passes and -1 is refused.
std::optional<long long> integer(const Json &body, const char *key, const std::string &label,
                                 std::optional<long long> minimum = std::nullopt)
{
    const auto value = integerValue(body.value(key, Json()), key, label);
    if (value && minimum && *value < *minimum)
        refuse(key, label + " precisa ser no mínimo " + std::to_string(*minimum) + ".");
    return value;
}

// The same reading as integer(), except that null or absent is refused too. It suits members a
// record can't do without, such as a product's category or price.
long long requiredInteger(const Json &body, const char *key, const std::string &label, std::optional<long long> minimum = std::nullopt)
{
    const auto value = integer(body, key, label, minimum);
    if (!value)
        refuse(key, "Informe " + label + ".");
    return *value;
}

std::optional<double> number(const Json &body, const char *key, const std::string &label)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return std::nullopt;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    refuse(key, label + " precisa ser um número.");
}

// `fallback` answers for null and absent alike, so callers choose what silence means: a payment
// method without "active" is on, a form without "remove_image" removes nothing.
bool flag(const Json &body, const char *key, const std::string &label, bool fallback)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return fallback;
    if (value.is_boolean())
        return value.get<bool>();
    // Besides real booleans, the numbers 0 and 1 and six exact words are understood. The words are
    // case-sensitive: "true" and "on" pass, "True" and "yes" are refused, and so is the number 2.
    if (value.is_number_integer() && (value == 0 || value == 1))
        return value == 1;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "1" || text == "true" || text == "on")
            return true;
        if (text == "0" || text == "false" || text == "off")
            return false;
    }
    refuse(key, label + " precisa ser verdadeiro ou falso.");
}

// Numbers and flags are not turned into text: 12 is refused where "12" passes. Spaces are left as
// sent; trimmedOrNull() is the variant that removes them.
std::optional<std::string> text(const Json &body, const char *key, const std::string &label, int maxLength = 2000)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        refuse(key, label + " precisa ser um texto.");
    // The length is taken from the QString, in UTF-16 units rather than UTF-8 bytes: "ção" counts
    // as 3, though it takes 5 bytes in the std::string.
    if (QString::fromStdString(value.get<std::string>()).size() > maxLength)
        refuse(key, label + " pode ter até " + std::to_string(maxLength) + " caracteres.");
    return value.get<std::string>();
}

// Text with the surrounding spaces removed; empty text is no value.
Json trimmedOrNull(const Json &body, const char *key, const std::string &label, int maxLength = 2000)
{
    // The limit applies to the text as sent, before trimming, so surrounding spaces count towards
    // it.
    const auto value = text(body, key, label, maxLength);
    if (!value)
        return nullptr;
    const QString trimmed = QString::fromStdString(*value).trimmed();
    return trimmed.isEmpty() ? Json() : Json(trimmed.toStdString());
}

// Blank text becomes null in trimmedOrNull(), so a name made of spaces is refused with the
// caller's message, the same as a null one. Callers use it behind given(), or after startRecord()
// has asked for the member.
std::string requiredName(const Json &body, const char *key, const std::string &message, int maxLength = 120)
{
    const Json value = trimmedOrNull(body, key, "O nome", maxLength);
    if (value.is_null())
        refuse(key, message);
    return value.get<std::string>();
}

// Null and absent both give an empty array. For callers that replace a stored list, sending null
// therefore empties it.
Json list(const Json &body, const char *key, const std::string &label)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        refuse(key, label + " precisa ser uma lista.");
    return value;
}

// Reads the fixed member "status", so it serves top-level records and the single options of a
// group alike. The comparison is on the JSON value, so a number or a list is refused before
// get<std::string>() could throw on it.
std::string status(const Json &body, const std::string &fallback)
{
    const Json value = body.value("status", Json());
    if (value.is_null())
        return fallback;
    if (value != "available" && value != "unavailable")
        refuse("status", "O status precisa ser \"available\" ou \"unavailable\".");
    return value.get<std::string>();
}

// "2026-12-24" (the date part of a longer ISO text is taken), or null.
Json date(const Json &body, const char *key, const std::string &label)
{
    const auto value = text(body, key, label);
    if (!value || value->empty())
        return nullptr;
    // Cutting to ten characters lets a full timestamp through: "2026-12-24T18:30" becomes
    // "2026-12-24". Impossible days such as "2026-02-30" are not valid for QDate and are refused.
    // Writing the parsed date back gives one fixed format, which the range checks compare as text.
    const QDate parsed = QDate::fromString(QString::fromStdString(*value).left(10), Qt::ISODate);
    if (!parsed.isValid())
        refuse(key, label + " precisa ser uma data (AAAA-MM-DD).");
    return parsed.toString(Qt::ISODate).toStdString();
}

// Shared by the store hours, the takeout hours and the schedules; `field` tells which of them a
// refusal belongs to. Null gives an empty list. Start and end are checked for their format and not
// against each other, so a window from 18:00 to 02:00 is accepted.
Json hours(const Json &value, const std::string &field)
{
    static const std::set<std::string> days{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    static const QRegularExpression time(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        refuse(field, "Os horários precisam ser uma lista.");
    Json out = Json::array();
    for (const Json &window : value) {
        // Only an object with a valid text day gets past this check. The value() calls below
        // depend on that, because value() throws on anything that is not an object.
        const std::string day = window.is_object() ? window.value("day_of_week", Json("")).is_string() ? window.value("day_of_week", std::string()) : "" : "";
        if (!days.count(day))
            refuse(field, "Cada horário precisa de um dia da semana válido (monday a sunday).");
        const Json start = window.value("start_time", Json());
        const Json end = window.value("end_time", Json());
        if (!start.is_string() || !end.is_string()
            || !time.match(QString::fromStdString(start.get<std::string>())).hasMatch()
            || !time.match(QString::fromStdString(end.get<std::string>())).hasMatch())
            refuse(field, "Os horários precisam estar no formato HH:MM.");
        // The window is rebuilt from its three known members, so extra members sent by the client
        // don't reach the stored record.
        out.push_back({{"day_of_week", day}, {"start_time", start}, {"end_time", end}});
    }
    return out;
}

// StrictMode refuses addresses with illegal characters instead of repairing them. Both the scheme
// and the host are needed: a relative path has neither, and other schemes such as "ftp" fail.
bool webAddress(const std::string &text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty();
}

// An empty "id" parameter means the route has no record in its path, and gives nullopt. Text that
// is not a number can't name a record, so it is answered as not found (404) rather than as a bad
// field (422). Actions that dereference call.id must therefore sit on a route with {id}.
std::optional<long long> pathId(const HttpRequest &request)
{
    const std::string raw = request.param("id");
    if (raw.empty())
        return std::nullopt;
    bool ok = false;
    const long long id = QString::fromStdString(raw).toLongLong(&ok);
    if (!ok)
        refuse("id", "Registro não encontrado.", 404);
    return id;
}

// A reorder list: integers, no repeats, each one of `known`.
std::vector<long long> orderedIds(const Json &body, const std::vector<long long> &known, const std::string &what)
{
    // list() would read an absent "ids" as an empty list, so absence is checked first. A null or
    // empty "ids" still passes and leaves the order as it is.
    if (!given(body, "ids"))
        refuse("ids", "Informe \"ids\", a nova ordem.");
    std::vector<long long> ids;
    std::set<long long> seen;
    for (const Json &value : list(body, "ids", "\"ids\"")) {
        const auto id = integerValue(value, "ids", "Cada id");
        if (!id)
            refuse("ids", "Cada id precisa ser um número inteiro.");
        if (std::find(known.begin(), known.end(), *id) == known.end())
            refuse("ids", "O id " + std::to_string(*id) + " não é " + what + ".");
        // insert() reports whether the id was new. Repeats have to be refused, because
        // reorderWithin() needs as many ordered records as there are places.
        if (!seen.insert(*id).second)
            refuse("ids", "O id " + std::to_string(*id) + " aparece mais de uma vez.");
        ids.push_back(*id);
    }
    return ids;
}

// Puts the listed records first, in the given order, in the slots the group already took;
// those left out keep their order after them.
void reorderWithin(std::vector<Json> &records, const std::function<bool(const Json &)> &inGroup,
                   const std::vector<long long> &ids)
{
    // `places` remembers where the group's records sit, so records of other groups don't move.
    // Example with group A in A1 B2 A3 A4 and ids [4, 1]: the places are 0, 2 and 3, the new group
    // order is A4 A1 A3, and the result is A4 B2 A1 A3.
    std::vector<size_t> places;
    std::vector<Json> group;
    for (size_t i = 0; i < records.size(); ++i) {
        if (inGroup(records[i])) {
            places.push_back(i);
            group.push_back(records[i]);
        }
    }
    std::vector<Json> ordered;
    for (long long id : ids)
        for (const Json &record : group)
            if (record["id"] == id)
                ordered.push_back(record);
    for (const Json &record : group)
        if (std::find(ids.begin(), ids.end(), record["id"].get<long long>()) == ids.end())
            ordered.push_back(record);
    // Needs `ordered` to be as long as `places`. That holds when the ids are distinct and belong
    // to the group, which orderedIds() has checked by the time this runs.
    for (size_t i = 0; i < places.size(); ++i)
        records[places[i]] = std::move(ordered[i]);
}

// A save starts from a copy of the stored record (404 when there is none), or from a new one
// whose required members the body must bring.
Json startRecord(const Json &body, bool create, const Json *stored, const char *missing,
                 std::initializer_list<std::pair<const char *, const char *>> required, const std::function<Json()> &fresh)
{
    // An update gets a copy, so changes made before a later refusal are simply dropped. A null
    // `stored` means the id in the path matched no record.
    if (!create) {
        if (!stored)
            refuse("id", missing, 404);
        return *stored;
    }
    // Checks presence alone; a null name or code gets past here and is refused later by the reader
    // of that member. fresh() runs after this loop, so a create that lacks a required member does
    // not draw a new id.
    for (const auto &[key, message] : required)
        if (!given(body, key))
            refuse(key, message);
    return fresh();
}

// `stored` points into `records` on an update and is null on a create. It must still be valid
// here, so nothing may be added to or removed from the vector between the look-up and this call.
void keepRecord(std::vector<Json> &records, Json *stored, Json record)
{
    if (stored)
        *stored = std::move(record);
    else
        records.push_back(std::move(record));
}

// A schedule of this store, or null.
Json availabilityRef(StoreCatalog &catalog, const Json &body)
{
    // Sending null is how a client unbinds a product or category from its schedule. An id that
    // this store's catalog doesn't hold is refused, so the stored reference points to an existing
    // schedule when it is written.
    const auto availability = integer(body, "availability_id", "A agenda");
    if (availability && !catalog.availability(*availability))
        refuse("availability_id", "A agenda escolhida não existe.");
    return availability ? Json(*availability) : Json();
}

// Not a random identifier: it is built from the kind and the id, so uuidFor("item", 12) gives
// "item-12". It is as unique as the id is within its kind.
std::string uuidFor(const char *kind, long long id)
{
    return std::string(kind) + "-" + std::to_string(id);
}

} // namespace catalog_fields

using namespace catalog_fields;

// The frame around the signed-in catalog calls. The order is fixed: sign-in (401), permission
// (403), then id and body, then the action, so a caller without the right learns nothing about
// which records exist. A null `permission` skips the rights check. Only Refusal is caught; any
// other exception goes on to the caller.
HttpReply CatalogApi::run(HttpRequest &request, const char *permission, const Action &action)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    if (permission) {
        // A permission list stored on the user replaces the defaults of the role as a whole; the
        // two are not merged.
        const Json rights = user->permissions.value_or(StoreState::defaultPermissions(user->role));
        if (std::find(rights.begin(), rights.end(), Json(permission)) == rights.end())
            return HttpReply::message(403, "Você não tem permissão para esta ação.");
    }
    try {
        Call call;
        call.user = user;
        // Has to be asked before of(), which hands back a catalog in either case, so afterwards
        // the difference could not be told.
        const bool fresh = !m_context.catalogs.has(user->storeId);
        call.catalog = &m_context.catalogs.of(user->storeId);
        // A catalog met for the first time takes its merchant name from the store record. Later
        // changes go the other way: saveStore() writes the new name to both.
        if (fresh)
            if (const StoreRecord *store = m_context.state.store(user->storeId))
                call.catalog->settings["merchant"]["name"] = store->name;
        call.id = pathId(request);
        // GET and DELETE actions run with an empty call.body, so they must not look for fields in
        // it. read() fills `refusal` itself when the body can't be used.
        if (request.method != "GET" && request.method != "DELETE") {
            auto body = RequestBody::read(request, refusal);
            if (!body)
                return refusal;
            call.body = std::move(*body);
        }
        return action(call);
    } catch (const Refusal &r) {
        Json body{{"message", r.message}};
        // A 422 with a field also carries "errors", for example {"errors": {"name": ["Informe o
        // nome da loja."]}}, so that a form can show the message beside its input. The 404 and 405
        // refusals carry the message alone.
        if (!r.field.empty() && r.status == 422)
            body["errors"] = {{r.field, Json::array({r.message})}};
        return HttpReply::json(r.status, body);
    }
}

// The flag belongs to the signed-in user, not to the catalog. saveStore() uses it to allow the
// "courier" fee mode, and the settings replies pass it on to the client.
bool CatalogApi::courierAvailable(const Call &call) const
{
    return call.user->entregasActive;
}

// Returns the address under which the picture is kept. The limit is 5 * 1024 * 1024 = 5242880
// bytes, and a file of exactly that size passes. `field` is the form name under which a refusal is
// reported.
std::string CatalogApi::keepPicture(const RequestBody::File &file, const char *field)
{
    if (file.data.size() > 5 * 1024 * 1024)
        refuse(field, "A imagem pode ter até 5 MB.");
    // The bytes decide what the file is, not the name or type the client gave.
    QBuffer buffer;
    buffer.setData(file.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader was given no format and no file name, so it works the format out from the
    // content. It is empty when no image plugin recognises the data, and then the look-up below
    // finds nothing.
    const QByteArray format = reader.format().toLower();
    static const std::map<QByteArray, QByteArray> types{
        {"png", "image/png"}, {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"}, {"gif", "image/gif"}, {"webp", "image/webp"}};
    const auto type = types.find(format);
    // format() looks at little more than the start of the data, so the picture is also decoded
    // once: a file with a PNG header and nothing usable after it gives a null image and is
    // refused.
    if (type == types.end() || reader.read().isNull())
        refuse(field, "O arquivo enviado não é uma imagem PNG, JPEG, GIF ou WebP válida.");
    // The bytes are kept as they came, not encoded again. The content type comes from the table
    // above, so it follows the detected format.
    return m_context.catalogs.keepUpload(m_context.baseUrl, type->second, file.data);
}

// Serves create, PUT, PATCH and the form POST alike: only members present in the body are changed,
// even on a PUT. Some members can be cleared with null (description, original price, serving,
// schedule); category, name and price can't, and a null there is refused.
HttpReply CatalogApi::saveProduct(Call &call, bool create)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json *stored = create ? nullptr : catalog.product(*call.id);
    Json record = startRecord(b, create, stored, "Produto não encontrado.",
                              {{"category_id", "Escolha a categoria do produto."}, {"name", "Informe o nome do produto."}}, [&] {
        // Drawn once, because the uuid is built from the same number.
        const long long id = m_context.state.nextId();
        return Json{{"id", id}, {"uuid", uuidFor("item", id)}, {"category_id", nullptr}, {"name", ""},
                    {"description", nullptr}, {"price_cents", 0}, {"original_price_cents", nullptr},
                    {"status", "available"}, {"image_url", nullptr}, {"external_code", nullptr}, {"serving", nullptr},
                    {"suggested", false}, {"availability_id", nullptr}, {"tags", Json::array()},
                    {"option_group_ids", Json::array()}};
    });
    // Must be taken before the new category is written into the record; the comparison at the end
    // uses it to tell a move from a plain edit.
    const Json previousCategory = record["category_id"];
    if (given(b, "category_id")) {
        const long long category = requiredInteger(b, "category_id", "a categoria do produto");
        if (!catalog.category(category))
            refuse("category_id", "A categoria escolhida não existe.");
        record["category_id"] = category;
    }
    if (given(b, "name"))
        record["name"] = requiredName(b, "name", "Informe o nome do produto.");
    if (given(b, "description"))
        record["description"] = trimmedOrNull(b, "description", "A descrição");
    if (given(b, "price_cents"))
        record["price_cents"] = requiredInteger(b, "price_cents", "o preço", 0);
    if (given(b, "original_price_cents")) {
        const auto original = integer(b, "original_price_cents", "O preço original", 0);
        record["original_price_cents"] = original ? Json(*original) : Json();
    }
    if (given(b, "status"))
        record["status"] = status(b, "available");
    if (given(b, "serving")) {
        const auto serving = integer(b, "serving", "O número de pessoas", 1);
        record["serving"] = serving ? Json(*serving) : Json();
    }
    if (given(b, "suggested"))
        record["suggested"] = flag(b, "suggested", "\"suggested\"", false);
    if (given(b, "availability_id"))
        record["availability_id"] = availabilityRef(catalog, b);
    if (given(b, "tags")) {
        Json tags = Json::array();
        const Json known = CatalogStore::availableTags();
        for (const Json &tag : list(b, "tags", "As etiquetas")) {
            // The value is tested for being text first; the refusal then prints a text tag plainly
            // and anything else as JSON.
            const bool ok = tag.is_string() && std::any_of(known.begin(), known.end(), [&](const Json &k) { return k["value"] == tag; });
            if (!ok)
                refuse("tags", "Etiqueta desconhecida: " + (tag.is_string() ? tag.get<std::string>() : tag.dump()) + ".");
            // A repeated tag is dropped without an error and the first position stays. The option
            // groups below do the same: [3, 5, 3] is stored as [3, 5].
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
        record["tags"] = tags;
    }
    if (given(b, "option_group_ids")) {
        Json ids = Json::array();
        for (const Json &value : list(b, "option_group_ids", "Os complementos")) {
            const auto id = integerValue(value, "option_group_ids", "Cada complemento");
            if (!id || !catalog.optionGroup(*id))
                refuse("option_group_ids", "Um dos complementos escolhidos não existe.");
            if (std::find(ids.begin(), ids.end(), Json(*id)) == ids.end())
                ids.push_back(*id);
        }
        record["option_group_ids"] = ids;
    }
    // A new picture wins over a removal, which wins over a typed address.
    if (const RequestBody::File *image = call.body.file("image")) {
        // The picture comes last, after the other members have passed, so a refused field doesn't
        // leave an unused upload behind.
        record["image_url"] = keepPicture(*image, "image");
    } else if (flag(b, "remove_image", "\"remove_image\"", false)) {
        record["image_url"] = nullptr;
    } else if (given(b, "image_url")) {
        // A blank or null address leaves the current picture alone; clearing it takes
        // "remove_image".
        const Json url = trimmedOrNull(b, "image_url", "O endereço da imagem");
        if (!url.is_null() && !webAddress(url.get<std::string>()))
            refuse("image_url", "O endereço da imagem precisa começar com http:// ou https://.");
        if (!url.is_null())
            record["image_url"] = url;
    }

    if (create) {
        catalog.products.push_back(record);
    } else {
        auto &products = catalog.products;
        // Always finds the product on an update, because startRecord() has already refused an
        // unknown id and the id itself is not editable.
        const auto at = std::find_if(products.begin(), products.end(), [&](const Json &p) { return p["id"] == record["id"]; });
        // The position in `products` is the display order within a category. With A in category 1
        // and B and C in category 2, moving A to 2 turns A B C into B C A. Writing it in place
        // would have put it ahead of B.
        if (record["category_id"] != previousCategory) {
            // Moved to another category: it goes last there.
            products.erase(at);
            products.push_back(record);
        } else {
            *at = record;
        }
    }
    // Looks the product up again by id, because `stored` may point to another product, or to freed
    // memory, once the vector has been changed.
    return HttpReply::json(create ? 201 : 200, m_context.catalogs.productJson(catalog, *catalog.product(record["id"].get<long long>())));
}

// The products of all categories share one vector, so the new order is limited to one category:
// `known` refuses ids from elsewhere, and the same test tells reorderWithin() which slots it may
// fill. Products left out of "ids" follow the listed ones.
HttpReply CatalogApi::reorderProducts(Call &call)
{
    StoreCatalog &catalog = *call.catalog;
    const long long category = requiredInteger(call.body.fields, "category_id", "a categoria");
    if (!catalog.category(category))
        refuse("category_id", "A categoria informada não existe.");
    std::vector<long long> known;
    for (const Json &p : catalog.products)
        if (p["category_id"] == category)
            known.push_back(p["id"].get<long long>());
    const auto ids = orderedIds(call.body.fields, known, "um produto desta categoria");
    reorderWithin(catalog.products, [category](const Json &p) { return p["category_id"] == category; }, ids);
    return HttpReply::json(200, {{"message", "Ordem dos produtos salva."}});
}

HttpReply CatalogApi::saveCategory(Call &call, bool create)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json *stored = create ? nullptr : catalog.category(*call.id);
    Json record = startRecord(b, create, stored, "Categoria não encontrada.",
                              {{"name", "Informe o nome da categoria."}}, [&] {
        const long long id = m_context.state.nextId();
        return Json{{"id", id}, {"uuid", uuidFor("category", id)}, {"name", ""}, {"description", nullptr},
                    {"status", "available"}, {"availability_id", nullptr}};
    });
    if (given(b, "name"))
        record["name"] = requiredName(b, "name", "Informe o nome da categoria.");
    if (given(b, "description"))
        record["description"] = trimmedOrNull(b, "description", "A descrição");
    if (given(b, "status"))
        record["status"] = status(b, "available");
    if (given(b, "availability_id"))
        record["availability_id"] = availabilityRef(catalog, b);
    // The record is passed as a copy, because the reply on the next line still needs it. The other
    // save methods that use keepRecord() do the same.
    keepRecord(catalog.categories, stored, record);
    return HttpReply::json(create ? 201 : 200, m_context.catalogs.categoryJson(catalog, record));
}

HttpReply CatalogApi::reorderCategories(Call &call)
{
    StoreCatalog &catalog = *call.catalog;
    std::vector<long long> known;
    for (const Json &c : catalog.categories)
        known.push_back(c["id"].get<long long>());
    const auto ids = orderedIds(call.body.fields, known, "uma categoria desta loja");
    // Every category belongs to the group here, so the whole list is put in order. With categories
    // 1, 2, 3 and ids [3], the result is 3, 1, 2.
    reorderWithin(catalog.categories, [](const Json &) { return true; }, ids);
    return HttpReply::json(200, {{"message", "Ordem das categorias salva."}});
}

// Saves the group and its options in one call. The options have no routes of their own, so adding,
// changing, sorting and deleting them all happens through the "options" list.
HttpReply CatalogApi::saveOptionGroup(Call &call, bool create)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json *stored = create ? nullptr : catalog.optionGroup(*call.id);
    Json record = startRecord(b, create, stored, "Grupo de complementos não encontrado.",
                              {{"name", "Informe o nome do grupo de complementos."}}, [&] {
        const long long id = m_context.state.nextId();
        return Json{{"id", id}, {"uuid", uuidFor("group", id)}, {"name", ""}, {"description", nullptr},
                    {"status", "available"}, {"min_permitted", 0}, {"max_permitted", 1}, {"price_method", "sum"},
                    {"group_type", "default"}, {"options", Json::array()}};
    });
    if (given(b, "name"))
        record["name"] = requiredName(b, "name", "Informe o nome do grupo de complementos.");
    if (given(b, "description"))
        record["description"] = trimmedOrNull(b, "description", "A descrição");
    if (given(b, "status"))
        record["status"] = status(b, "available");
    // Null is read as the default rather than refused: 0 for the minimum here, and 1 for the
    // maximum below.
    if (given(b, "min_permitted"))
        record["min_permitted"] = integer(b, "min_permitted", "O mínimo", 0).value_or(0);
    // A maximum of 0 is "Sem limite": no ceiling for the minimum to pass.
    if (given(b, "max_permitted"))
        record["max_permitted"] = integer(b, "max_permitted", "O máximo", 0).value_or(1);
    // Compares the merged record, not the body, so an update that brings one of the two is held
    // against the stored other. With a stored maximum of 3, a minimum of 5 is refused; sent
    // together with a maximum of 0 it passes.
    if (record["max_permitted"].get<long long>() > 0
        && record["min_permitted"].get<long long>() > record["max_permitted"].get<long long>())
        refuse("min_permitted", "O mínimo não pode passar do máximo.");
    if (given(b, "price_method")) {
        // b is const, and operator[] on a const object needs the key to exist, which the given()
        // test around it ensures.
        const Json method = b["price_method"];
        if (!method.is_null() && method != "sum" && method != "max" && method != "avg")
            refuse("price_method", "O cálculo do preço precisa ser \"sum\", \"max\" ou \"avg\".");
        record["price_method"] = method.is_null() ? Json("sum") : method;
    }
    if (given(b, "group_type")) {
        const Json type = trimmedOrNull(b, "group_type", "O tipo do grupo", 40);
        record["group_type"] = type.is_null() ? Json("default") : type;
    }
    if (given(b, "options")) {
        // The list is rebuilt from empty, with the old one kept aside to look ids up in. A stored
        // option that the body doesn't list is deleted, and the body's order becomes the new
        // order. With stored options 7, 8, 9 and a body listing 9 and 7, the result is 9, 7 and
        // option 8 is gone.
        const Json before = record["options"];
        Json options = Json::array();
        size_t position = 0;
        for (const Json &o : list(b, "options", "Os complementos")) {
            // Names the entry in refusals by its zero-based place, for instance "options.2.name"
            // for the third option without a name.
            const std::string at = "options." + std::to_string(position);
            if (!o.is_object())
                refuse(at, "Cada complemento precisa ser um objeto.");
            Json option;
            const auto id = integerValue(o.value("id", Json()), at + ".id", "O id do complemento");
            if (id) {
                const auto known = std::find_if(before.begin(), before.end(), [&](const Json &k) { return k["id"] == *id; });
                if (known == before.end())
                    refuse(at + ".id", "O complemento " + std::to_string(*id) + " não é deste grupo.");
                // A known option starts from its stored copy, so members left out of the entry
                // keep their values. An id that belongs to another group is refused above rather
                // than moved over.
                option = *known;
            } else {
                option = Json{{"id", m_context.state.nextId()}, {"item_id", nullptr}, {"name", ""}, {"price_cents", 0},
                              {"default_quantity", 0}, {"max_permitted", 1}, {"status", "available"}, {"image_url", nullptr}};
            }
            // A new option has to bring a name, while a known one is checked only when the name is
            // sent.
            if (!id || o.contains("name")) {
                const Json name = trimmedOrNull(o, "name", "O nome", 120);
                if (name.is_null())
                    refuse(at + ".name", "Informe o nome de cada complemento.");
                option["name"] = name;
            }
            if (o.contains("item_id")) {
                const auto item = integerValue(o["item_id"], at + ".item_id", "O item do complemento");
                option["item_id"] = item ? Json(*item) : Json();
            }
            if (o.contains("price_cents"))
                option["price_cents"] = integer(o, "price_cents", "O preço do complemento", 0).value_or(0);
            if (o.contains("default_quantity"))
                option["default_quantity"] = integer(o, "default_quantity", "A quantidade inicial", 0).value_or(0);
            if (o.contains("max_permitted"))
                option["max_permitted"] = integer(o, "max_permitted", "O máximo do complemento", 0).value_or(1);
            // Follows the same rule as the group: a maximum of 0 sets no ceiling. A starting
            // quantity of 2 passes with a maximum of 0 or 2 and is refused with 1. The test is on
            // the merged option, so stored values take part.
            if (option["max_permitted"].get<long long>() > 0
                && option["default_quantity"].get<long long>() > option["max_permitted"].get<long long>())
                refuse(at + ".default_quantity", "A quantidade inicial não pode passar do máximo do complemento.");
            if (o.contains("status"))
                option["status"] = status(o, "available");
            // Files can't sit inside the JSON value, so the form sends them beside it under a name
            // with the option's index, such as "options[0][image]". The index is the place in the
            // sent list, not the option's id.
            const std::string fileField = "options[" + std::to_string(position) + "][image]";
            if (const RequestBody::File *image = call.body.file(fileField)) {
                option["image_url"] = keepPicture(*image, fileField.c_str());
            } else if (flag(o, "remove_image", "\"remove_image\"", false)) {
                option["image_url"] = nullptr;
            } else if (o.contains("image_url")) {
                // Unlike the product's address, a null or blank one is stored here and so clears
                // the option's picture.
                const Json url = trimmedOrNull(o, "image_url", "O endereço da imagem");
                if (!url.is_null() && !webAddress(url.get<std::string>()))
                    refuse(at + ".image_url", "O endereço da imagem precisa começar com http:// ou https://.");
                option["image_url"] = url;
            }
            options.push_back(option);
            // Must advance once for each entry, since both the error names and the file names are
            // built from it.
            ++position;
        }
        record["options"] = options;
    }
    keepRecord(catalog.optionGroups, stored, record);
    return HttpReply::json(create ? 201 : 200, m_context.catalogs.optionGroupJson(catalog, record));
}

// A schedule has a name, an optional date range and weekly hours. Either date may be null, which
// leaves that side of the range open in the record.
HttpReply CatalogApi::saveAvailability(Call &call, bool create)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json *stored = create ? nullptr : catalog.availability(*call.id);
    Json record = startRecord(b, create, stored, "Agenda não encontrada.",
                              {{"name", "Informe o nome da agenda."}}, [&] {
        return Json{{"id", m_context.state.nextId()}, {"name", ""}, {"start_date", nullptr}, {"end_date", nullptr},
                    {"hours", Json::array()}};
    });
    if (given(b, "name"))
        record["name"] = requiredName(b, "name", "Informe o nome da agenda.");
    if (given(b, "start_date"))
        record["start_date"] = date(b, "start_date", "O início");
    if (given(b, "end_date"))
        record["end_date"] = date(b, "end_date", "O fim");
    // Both dates are text in the form written by date(), zero-padded with the year first, so text
    // order is date order: "2026-09-30" comes before "2026-10-01". Equal dates pass and make a
    // range of one day. The merged record is compared, so changing one date is checked against the
    // stored other.
    if (record["start_date"].is_string() && record["end_date"].is_string() && record["end_date"] < record["start_date"])
        refuse("end_date", "O fim do período não pode vir antes do início.");
    if (given(b, "hours"))
        record["hours"] = hours(b["hours"], "hours");
    keepRecord(catalog.availabilities, stored, record);
    return HttpReply::json(create ? 201 : 200, m_context.catalogs.availabilityJson(catalog, record));
}

// Works in two stages: the members sent are read one by one, then the merged record is checked
// against its type. A member that doesn't fit the type is thus dropped at the end rather than
// refused, so a client may send its whole form.
HttpReply CatalogApi::saveCoupon(Call &call, bool create)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json *stored = create ? nullptr : catalog.coupon(*call.id);
    Json record = startRecord(b, create, stored, "Cupom não encontrado.",
                              {{"code", "Informe o código do cupom."}, {"type", "Escolha o tipo de desconto."}}, [&] {
        return Json{{"id", m_context.state.nextId()}, {"code", ""}, {"type", "fixed"}, {"value_cents", nullptr},
                    {"percent", nullptr}, {"max_discount_cents", nullptr}, {"min_order_cents", nullptr},
                    {"starts_at", nullptr}, {"ends_at", nullptr}, {"max_uses", nullptr}, {"once_per_customer", false},
                    {"first_order_only", false}, {"active", true}, {"uses", 0},
                    {"report", {{"usos", 0}, {"desconto_cents", 0}, {"receita_cents", 0}, {"novos", 0}, {"voltaram", 0}}}};
    });
    if (given(b, "code")) {
        // The same characters the app lets through, up to its 40.
        static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{3,40}$"));
        // The limit here is wider than the pattern's 40, so a code of 41 to 60 characters gets the
        // message about the allowed characters and length, and one above 60 gets the general
        // length message.
        const Json code = trimmedOrNull(b, "code", "O código", 60);
        if (code.is_null() || !pattern.match(QString::fromStdString(code.get<std::string>())).hasMatch())
            refuse("code", "O código precisa ter de 3 a 40 letras, números, ponto, hífen ou sublinhado.");
        const QString upper = QString::fromStdString(code.get<std::string>()).toUpper();
        // Codes are unique within the store regardless of case: "Natal10" is refused when
        // "NATAL10" exists, though the code is stored as typed. The id test lets a coupon keep its
        // own code on an update; on a create the fresh id matches none of the stored ones.
        for (const Json &other : catalog.coupons)
            if (other["id"] != record["id"] && QString::fromStdString(other["code"].get<std::string>()).toUpper() == upper)
                refuse("code", "Já existe um cupom com este código.");
        record["code"] = code;
    }
    if (given(b, "type")) {
        const Json type = b["type"];
        if (type != "fixed" && type != "percent" && type != "free_delivery")
            refuse("type", "O tipo precisa ser \"fixed\", \"percent\" ou \"free_delivery\".");
        record["type"] = type;
    }
    // Reads a member that may be empty: absent keeps the stored value, null clears it, and a
    // number below the minimum is refused. It writes to `record`, so it must be called before the
    // type check below.
    auto optionalInteger = [&](const char *key, const char *label, long long minimum) {
        if (given(b, key)) {
            const auto value = integer(b, key, label, minimum);
            record[key] = value ? Json(*value) : Json();
        }
    };
    optionalInteger("value_cents", "O valor do desconto", 1);
    optionalInteger("percent", "A porcentagem", 1);
    optionalInteger("max_discount_cents", "O desconto máximo", 1);
    optionalInteger("min_order_cents", "O pedido mínimo", 0);
    optionalInteger("max_uses", "O limite de usos", 1);
    if (given(b, "starts_at"))
        record["starts_at"] = date(b, "starts_at", "O início");
    if (given(b, "ends_at"))
        record["ends_at"] = date(b, "ends_at", "O fim");
    if (record["starts_at"].is_string() && record["ends_at"].is_string() && record["ends_at"] < record["starts_at"])
        refuse("ends_at", "O fim da validade não pode vir antes do início.");
    // Null turns a flag off, "active" included. A new coupon whose body leaves "active" out stays
    // on, from the default in the fresh record.
    for (const char *key : {"once_per_customer", "first_order_only", "active"})
        if (given(b, key))
            record[key] = flag(b, key, std::string("\"") + key + "\"", false);
    // Only the members of the chosen type stay: a coupon changed to free delivery keeps no value.
    if (record["type"] == "fixed") {
        // The merged record is tested, so a stored value is enough and an update of the dates
        // alone needn't repeat it. A percent coupon changed to "fixed" has no stored value, since
        // it was cleared on an earlier save, and must bring one.
        if (!record["value_cents"].is_number())
            refuse("value_cents", "Informe o valor do desconto.");
        record["percent"] = nullptr;
        record["max_discount_cents"] = nullptr;
    } else if (record["type"] == "percent") {
        // The lower bound of 1 was applied when the member was read. The upper bound waits until
        // here because it matters only for this type: 100 passes, 101 is refused.
        if (!record["percent"].is_number() || record["percent"].get<long long>() > 100)
            refuse("percent", "Informe uma porcentagem de 1 a 100.");
        record["value_cents"] = nullptr;
    } else {
        record["value_cents"] = nullptr;
        record["percent"] = nullptr;
        record["max_discount_cents"] = nullptr;
    }
    keepRecord(catalog.coupons, stored, record);
    return HttpReply::json(create ? 201 : 200, CatalogStore::couponJson(record));
}

HttpReply CatalogApi::saveStore(Call &call)
{
    StoreCatalog &catalog = *call.catalog;
    const Json &b = call.body.fields;
    Json s = catalog.settings; // saved only when everything checks
    // These are references into the copy `s`, so whatever they change is dropped together with it
    // if a later member is refused. They must not be used after `s` is moved into the catalog.
    Json &merchant = s["merchant"];
    Json &profile = s["profile"];
    Json &channel = s["channel"];
    if (given(b, "name"))
        merchant["name"] = requiredName(b, "name", "Informe o nome da loja.");
    if (given(b, "slug")) {
        // Hyphens may only stand between groups of letters or digits: "pizza-do-bairro" passes,
        // while "-pizza" and "pizza--bairro" don't. The pattern alone would accept a single
        // letter, hence the separate test for three characters.
        static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        const Json slug = trimmedOrNull(b, "slug", "O link", 60);
        if (slug.is_null() || slug.get<std::string>().size() < 3 || !pattern.match(QString::fromStdString(slug.get<std::string>())).hasMatch())
            refuse("slug", "O link precisa ter ao menos 3 caracteres: só letras minúsculas, números e hífen.");
        if (m_context.catalogs.slugTaken(slug.get<std::string>(), catalog.storeId))
            refuse("slug", "Este link já é usado por outra loja.");
        merchant["slug"] = slug;
    }
    if (given(b, "timezone")) {
        const Json zones = CatalogStore::availableTimezones();
        const Json zone = b["timezone"];
        if (!std::any_of(zones.begin(), zones.end(), [&](const Json &z) { return z["value"] == zone; }))
            refuse("timezone", "Escolha um fuso horário da lista.");
        merchant["timezone"] = zone;
    }
    // These texts share one rule: trimmed, with null or blank stored as null. Their JSON key
    // doubles as the label in a refusal.
    for (const char *key : {"description", "phone", "whatsapp", "notice", "street", "number", "complement",
                            "neighborhood", "city", "state", "postal_code", "formatted_address"})
        if (given(b, key))
            profile[key] = trimmedOrNull(b, key, std::string("\"") + key + "\"");
    if (given(b, "brand_color")) {
        static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const Json color = trimmedOrNull(b, "brand_color", "A cor");
        if (!color.is_null() && !pattern.match(QString::fromStdString(color.get<std::string>())).hasMatch())
            refuse("brand_color", "A cor precisa ser # seguido de seis dígitos hexadecimais.");
        profile["brand_color"] = color;
    }
    if (given(b, "latitude")) {
        const auto latitude = number(b, "latitude", "A latitude");
        // The bounds themselves are allowed, so the poles pass. Null clears the coordinate.
        // Latitude and longitude are handled apart, so one can be changed without the other.
        if (latitude && (*latitude < -90 || *latitude > 90))
            refuse("latitude", "A latitude precisa estar entre -90 e 90.");
        profile["latitude"] = latitude ? Json(*latitude) : Json();
    }
    if (given(b, "longitude")) {
        const auto longitude = number(b, "longitude", "A longitude");
        if (longitude && (*longitude < -180 || *longitude > 180))
            refuse("longitude", "A longitude precisa estar entre -180 e 180.");
        profile["longitude"] = longitude ? Json(*longitude) : Json();
    }
    if (given(b, "notice_until")) {
        const auto until = text(b, "notice_until", "O fim do aviso");
        // The app sends the store's wall clock as "AAAA-MM-DD HH:MM"; a space stands for the "T".
        QString stamp = until ? QString::fromStdString(*until) : QString();
        // The size test keeps at(10) within the text. In "2026-12-24 18:30" the character at index
        // 10 is the space between date and time; turned into "T" it gives the ISO form that
        // QDateTime reads.
        if (stamp.size() > 10 && stamp.at(10) == QLatin1Char(' '))
            stamp[10] = QLatin1Char('T');
        if (!stamp.isEmpty() && !QDateTime::fromString(stamp, Qt::ISODate).isValid()
            && !QDate::fromString(stamp, Qt::ISODate).isValid())
            refuse("notice_until", "O fim do aviso precisa ser uma data e hora ISO.");
        // `stamp` serves the check alone. What is stored is the text as it was sent, with its
        // space if it had one. A date without a time is accepted too.
        profile["notice_until"] = until && !until->empty() ? Json(*until) : Json();
    }
    if (given(b, "hours"))
        s["hours"] = hours(b["hours"], "hours");
    if (given(b, "delivery_fee_mode")) {
        const Json mode = b["delivery_fee_mode"];
        if (mode != "neighborhood" && mode != "distance" && mode != "courier")
            refuse("delivery_fee_mode", "O cálculo da taxa precisa ser \"neighborhood\", \"distance\" ou \"courier\".");
        // The fee mode depends on the courier being active for this user at the time of saving; it
        // is not checked again here when the member is absent from a later save.
        if (mode == "courier" && !courierAvailable(call))
            refuse("delivery_fee_mode", "Conecte o Entregas Expressas para calcular a taxa por ele.");
        channel["delivery_fee_mode"] = mode;
    }
    if (given(b, "min_order_cents"))
        channel["min_order_cents"] = integer(b, "min_order_cents", "O pedido mínimo", 0).value_or(0);
    if (given(b, "courier_extra_fee_cents"))
        channel["courier_extra_fee_cents"] = integer(b, "courier_extra_fee_cents", "O acréscimo", 0).value_or(0);
    // Here null is stored as null, unlike the two amounts above, where it becomes 0: a time can be
    // unset, while an unset amount is the same as none.
    for (const char *key : {"preparation_minutes", "delivery_minutes"}) {
        if (given(b, key)) {
            const auto minutes = integer(b, key, "O tempo", 0);
            channel[key] = minutes ? Json(*minutes) : Json();
        }
    }
    if (given(b, "accepts_scheduling"))
        channel["accepts_scheduling"] = flag(b, "accepts_scheduling", "\"accepts_scheduling\"", false);
    if (given(b, "delivery_areas")) {
        // The sent list replaces the stored one completely, and its entries get new ids on each
        // save, so an area's id must not be kept as a lasting reference.
        Json areas = Json::array();
        for (const Json &a : list(b, "delivery_areas", "As áreas de entrega")) {
            if (!a.is_object())
                refuse("delivery_areas", "Cada área de entrega precisa ser um objeto.");
            const Json kindValue = a.value("kind", Json());
            // An absent or null kind means "neighborhood". A kind that is not text is mapped to a
            // value that fails the next test, so it gets the same refusal as an unknown word.
            const std::string kind = kindValue.is_null() ? "neighborhood" : kindValue.is_string() ? kindValue.get<std::string>() : "";
            if (kind != "neighborhood" && kind != "radius")
                refuse("delivery_areas", "O tipo da área precisa ser \"neighborhood\" ou \"radius\".");
            Json area{{"id", m_context.state.nextId()}, {"kind", kind}};
            const auto distance = number(a, "max_distance_km", "A distância");
            const Json neighborhood = trimmedOrNull(a, "neighborhood", "O bairro", 120);
            // What an area must have depends on its kind: a radius needs a distance above zero, a
            // neighborhood needs a name. The other member is optional and is stored if sent, so a
            // radius may carry a name as well.
            if (kind == "radius" && (!distance || *distance <= 0))
                refuse("delivery_areas", "Informe a distância de cada faixa, maior que zero.");
            if (kind == "neighborhood" && neighborhood.is_null())
                refuse("delivery_areas", "Informe o nome de cada bairro.");
            area["max_distance_km"] = distance ? Json(*distance) : Json();
            area["neighborhood"] = neighborhood;
            area["city"] = trimmedOrNull(a, "city", "A cidade", 120);
            area["fee_cents"] = integer(a, "fee_cents", "A taxa", 0).value_or(0);
            const auto minimum = integer(a, "min_order_cents", "O pedido mínimo", 0);
            area["min_order_cents"] = minimum ? Json(*minimum) : Json();
            const auto minutes = integer(a, "delivery_minutes", "O tempo de entrega", 0);
            area["delivery_minutes"] = minutes ? Json(*minutes) : Json();
            area["active"] = flag(a, "active", "\"active\"", true);
            areas.push_back(area);
        }
        s["delivery_areas"] = areas;
    }
    if (given(b, "payment_methods")) {
        const Json offered = CatalogStore::availablePaymentMethods();
        Json methods = Json::array();
        std::set<std::string> seen;
        for (const Json &m : list(b, "payment_methods", "As formas de pagamento")) {
            // An entry that is not an object, or has no "method", is read as null and matches none
            // of the offered ones. The refusal below thus also guards the later reads, which need
            // `m` to be an object and `method` to be text.
            const Json method = m.is_object() ? m.value("method", Json()) : Json();
            if (!std::any_of(offered.begin(), offered.end(), [&](const Json &o) { return o["value"] == method; }))
                refuse("payment_methods", "Forma de pagamento desconhecida.");
            // A repeated method is refused here instead of being dropped as repeated tags are: two
            // entries could differ in label or instructions, and there would be no telling which
            // one counts.
            if (!seen.insert(method.get<std::string>()).second)
                refuse("payment_methods", "A forma de pagamento " + method.get<std::string>() + " aparece mais de uma vez.");
            methods.push_back({{"method", method}, {"label", trimmedOrNull(m, "label", "O nome", 80)},
                               {"instructions", trimmedOrNull(m, "instructions", "As instruções", 500)},
                               {"active", flag(m, "active", "\"active\"", true)}});
        }
        s["payment_methods"] = methods;
    }
    if (given(b, "takeout")) {
        const Json t = b["takeout"];
        if (!t.is_object())
            refuse("takeout", "A retirada precisa ser um objeto.");
        // A reference into the copy as well, so the members sent are merged into the stored
        // takeout settings and the others stay. Null for the whole object is refused, not read as
        // a reset.
        Json &takeout = s["takeout"];
        if (t.contains("enabled"))
            takeout["enabled"] = flag(t, "enabled", "\"takeout.enabled\"", false);
        if (t.contains("min_order_cents"))
            takeout["min_order_cents"] = integer(t, "min_order_cents", "O pedido mínimo da retirada", 0).value_or(0);
        if (t.contains("preparation_minutes")) {
            const auto minutes = integer(t, "preparation_minutes", "O tempo de preparo da retirada", 0);
            takeout["preparation_minutes"] = minutes ? Json(*minutes) : Json();
        }
        if (t.contains("hours"))
            takeout["hours"] = hours(t["hours"], "takeout.hours");
    }
    // The pictures are handled after the text and number members have passed, so a refused field
    // doesn't store a logo or a cover.
    if (const RequestBody::File *logo = call.body.file("logo"))
        profile["logo_url"] = keepPicture(*logo, "logo");
    if (const RequestBody::File *cover = call.body.file("cover"))
        profile["cover_url"] = keepPicture(*cover, "cover");
    // The single point where the settings change. Everything above worked on the copy, so a
    // refusal anywhere before this leaves the store as it was.
    catalog.settings = std::move(s);
    // The name is held twice, in the catalog settings and in the store record, and both have to
    // change together. It is read from the catalog because `s` has been moved from.
    if (given(b, "name")) {
        if (StoreRecord *store = m_context.state.store(catalog.storeId))
            store->name = catalog.settings["merchant"]["name"].get<std::string>();
    }
    return HttpReply::json(200, m_context.catalogs.settingsJson(catalog, courierAvailable(call)));
}

// Fills a store with a generated menu of a chosen size. It is routed directly and not through
// run(), so there is no signed-in user to take the store from: "user_id" picks it, and without one
// the demo store is used.
HttpReply CatalogApi::largeMenu(HttpRequest &request)
{
    HttpReply refusal;
    const auto read = RequestBody::read(request, refusal);
    if (!read)
        return refusal;
    const Json &body = read->fields;
    int storeId = DemoSeed::kStoreId;
    if (const auto userId = jsonInt(body, "user_id")) {
        const UserRecord *user = m_context.state.userById(static_cast<int>(*userId));
        if (!user)
            return HttpReply::message(404, "Usuário não encontrado.");
        storeId = user->storeId;
    }
    const long long products = jsonInt(body, "products").value_or(DemoMenu::kLargeProducts);
    const long long groups = jsonInt(body, "option_groups").value_or(DemoMenu::kLargeOptionGroups);
    // The range is tested while the numbers are still long long; after this they fit an int, which
    // the casts below need. No catalog is asked for until the sizes are accepted.
    if (products < 1 || products > 20000 || groups < 0 || groups > 2000)
        return HttpReply::message(422, "\"products\" vai de 1 a 20000 e \"option_groups\" de 0 a 2000.");
    StoreCatalog &catalog = m_context.catalogs.of(storeId);
    DemoMenu::large(m_context, catalog, static_cast<int>(products), static_cast<int>(groups));
    return HttpReply::json(200, {{"store_id", storeId}, {"categories", catalog.categories.size()},
                                 {"products", catalog.products.size()}, {"option_groups", catalog.optionGroups.size()}});
}

// Draws a picture for a label and remembers it, so a menu with many products doesn't draw the same
// one on each request. The label is cut to 80 characters before the look-up, so the key and the
// drawn text agree.
HttpReply CatalogApi::plate(HttpRequest &request)
{
    const QString label = request.queryValue(QStringLiteral("label")).left(80);
    auto it = m_plates.find(label);
    if (it == m_plates.end()) {
        // Puts a ceiling on the memory, since labels come from the request. The test runs before
        // the insert, so the map can reach 5001 entries; the next new label then empties it and
        // starts again from one.
        if (m_plates.size() > 5000)
            m_plates.clear();
        it = m_plates.emplace(label, MenuPicture::png(label)).first;
    }
    HttpReply reply;
    reply.contentType = "image/png";
    reply.body = it->second;
    // 86400 seconds is one day. The label is part of the address and the only input to the
    // drawing, so another label is another cache entry.
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return reply;
}

void CatalogApi::addRoutes(HttpRouter &router)
{
    auto route = [&](const QByteArray &method, const QString &path, const char *permission, Action action) {
        // The handler outlives addRoutes(), so it captures permission and action by value. The
        // permission is a bare pointer, so callers must pass a string literal or something else
        // that lives as long as the router.
        router.add(method, path, [this, permission, action](HttpRequest &r) { return run(r, permission, action); });
    };
    // An update sent as a form with POST names itself in "_method"; anything else there is refused.
    auto update = [](const Action &save) {
        return [save](Call &call) {
            // Thrown while run() is executing the action, so it becomes a 405 reply. The wrapper
            // goes on the POST routes with an {id}; PUT and PATCH reach the same save without it.
            if (call.body.methodOverride != "PUT" && call.body.methodOverride != "PATCH")
                throw Refusal{405, "Para alterar, use PUT (ou POST com _method=PUT).", {}};
            return save(call);
        };
    };
    auto create = [](const Action &save) {
        return [save](Call &call) {
            // The counterpart for the routes without an id: a form that says "_method=PUT" there
            // meant to change a record but named none. Without this test it would create a second
            // one.
            if (!call.body.methodOverride.empty() && call.body.methodOverride != "POST")
                throw Refusal{405, "Informe o id no endereço para alterar um registro.", {}};
            return save(call);
        };
    };
    auto removal = [](std::vector<Json> StoreCatalog::*records, const char *missing, const char *done,
                      std::function<void(StoreCatalog &, long long)> cascade) {
        // Builds a delete action for one list of the catalog, chosen by the member pointer. It
        // captures by value, because the action is called long after this lambda's arguments are
        // gone.
        return [=](Call &call) {
            auto &list = call.catalog->*records;
            const auto before = list.size();
            std::erase_if(list, [&](const Json &r) { return r["id"] == *call.id; });
            // erase_if() leaves the size unchanged when no record has the id, and that is the sign
            // for a 404. The cascade runs only after a real removal; lists that nothing refers to
            // pass nullptr, which makes an empty std::function.
            if (list.size() == before)
                throw Refusal{404, missing, {}};
            if (cascade)
                cascade(*call.catalog, *call.id);
            return HttpReply::json(200, {{"message", done}});
        };
    };

    route("GET", "/api/catalog", "catalog.view", [this](Call &c) { return HttpReply::json(200, m_context.catalogs.catalogJson(*c.catalog)); });

    // One action for three routes, so PUT, PATCH and the form POST behave the same: members left
    // out keep their stored values.
    Action product = [this](Call &c) { return saveProduct(c, false); };
    route("POST", "/api/catalog/items", "catalog.edit", create([this](Call &c) { return saveProduct(c, true); }));
    // Added ahead of the {id} route, whose pattern could take "reorder" for an id; pathId() would
    // then answer 404, because the word is not a number.
    route("POST", "/api/catalog/items/reorder", "catalog.edit", [this](Call &c) { return reorderProducts(c); });
    route("PUT", "/api/catalog/items/{id}", "catalog.edit", product);
    route("PATCH", "/api/catalog/items/{id}", "catalog.edit", product);
    route("POST", "/api/catalog/items/{id}", "catalog.edit", update(product));
    route("DELETE", "/api/catalog/items/{id}", "catalog.edit",
          removal(&StoreCatalog::products, "Produto não encontrado.", "Produto excluído.", nullptr));

    Action category = [this](Call &c) { return saveCategory(c, false); };
    route("POST", "/api/catalog/categories", "catalog.edit", create([this](Call &c) { return saveCategory(c, true); }));
    route("POST", "/api/catalog/categories/reorder", "catalog.edit", [this](Call &c) { return reorderCategories(c); });
    route("PUT", "/api/catalog/categories/{id}", "catalog.edit", category);
    route("POST", "/api/catalog/categories/{id}", "catalog.edit", update(category));
    // A category takes its products with it.
    route("DELETE", "/api/catalog/categories/{id}", "catalog.edit",
          removal(&StoreCatalog::categories, "Categoria não encontrada.", "Categoria excluída.",
                  [](StoreCatalog &catalog, long long id) {
                      std::erase_if(catalog.products, [id](const Json &p) { return p["category_id"] == id; });
                  }));

    Action group = [this](Call &c) { return saveOptionGroup(c, false); };
    route("POST", "/api/catalog/option-groups", "catalog.edit", create([this](Call &c) { return saveOptionGroup(c, true); }));
    route("PUT", "/api/catalog/option-groups/{id}", "catalog.edit", group);
    route("POST", "/api/catalog/option-groups/{id}", "catalog.edit", update(group));
    // Products that used the group simply stop offering it.
    route("DELETE", "/api/catalog/option-groups/{id}", "catalog.edit",
          removal(&StoreCatalog::optionGroups, "Grupo de complementos não encontrado.", "Complementos excluídos.",
                  [](StoreCatalog &catalog, long long id) {
                      for (Json &p : catalog.products)
                          p["option_group_ids"].erase(std::remove(p["option_group_ids"].begin(), p["option_group_ids"].end(), Json(id)),
                                                      p["option_group_ids"].end());
                  }));

    route("GET", "/api/catalog/store", "catalog.view", [this](Call &c) {
        return HttpReply::json(200, m_context.catalogs.settingsJson(*c.catalog, courierAvailable(c)));
    });
    // A store has a single set of settings, so there is no id in the path and no separate create.
    // Neither wrapper is used, and "_method" is not looked at.
    route("POST", "/api/catalog/store", "store.edit", [this](Call &c) { return saveStore(c); });

    route("GET", "/api/catalog/availabilities", "catalog.view", [this](Call &c) {
        Json list = Json::array();
        for (const Json &a : c.catalog->availabilities)
            list.push_back(m_context.catalogs.availabilityJson(*c.catalog, a));
        return HttpReply::json(200, {{"availabilities", list}});
    });
    Action availability = [this](Call &c) { return saveAvailability(c, false); };
    route("POST", "/api/catalog/availabilities", "store.edit", create([this](Call &c) { return saveAvailability(c, true); }));
    route("PUT", "/api/catalog/availabilities/{id}", "store.edit", availability);
    route("POST", "/api/catalog/availabilities/{id}", "store.edit", update(availability));
    // Products and categories bound to a removed schedule are offered all the time again.
    route("DELETE", "/api/catalog/availabilities/{id}", "store.edit",
          removal(&StoreCatalog::availabilities, "Agenda não encontrada.", "Agenda removida.",
                  [](StoreCatalog &catalog, long long id) {
                      for (Json &p : catalog.products)
                          if (p["availability_id"] == id)
                              p["availability_id"] = nullptr;
                      for (Json &c : catalog.categories)
                          if (c["availability_id"] == id)
                              c["availability_id"] = nullptr;
                  }));

    route("GET", "/api/catalog/coupons", "catalog.view", [](Call &c) {
        Json list = Json::array();
        for (const Json &coupon : c.catalog->coupons)
            list.push_back(CatalogStore::couponJson(coupon));
        return HttpReply::json(200, {{"coupons", list}, {"available_types", CatalogStore::couponTypes()}});
    });
    Action coupon = [this](Call &c) { return saveCoupon(c, false); };
    route("POST", "/api/catalog/coupons", "store.edit", create([this](Call &c) { return saveCoupon(c, true); }));
    route("PUT", "/api/catalog/coupons/{id}", "store.edit", coupon);
    route("POST", "/api/catalog/coupons/{id}", "store.edit", update(coupon));
    route("DELETE", "/api/catalog/coupons/{id}", "store.edit",
          removal(&StoreCatalog::coupons, "Cupom não encontrado.", "Cupom removido.", nullptr));

    // Address look-ups: any signed-in user (the query only reads the fixed list).
    router.add("GET", "/api/catalog/places/search", [this](HttpRequest &r) {
        // The null permission leaves only the sign-in check. Capturing the request by reference is
        // fine because run() calls the action before it returns and doesn't keep it.
        return run(r, nullptr, [&r](Call &) {
            const QString q = r.queryValue(QStringLiteral("q")).trimmed();
            // Counted after trimming, so spaces don't help to reach three. The text passed on to
            // the search is cut to 200 characters.
            if (q.size() < 3)
                throw Refusal{422, "Digite ao menos 3 letras do endereço.", "q"};
            return HttpReply::json(200, {{"results", PlaceSearch::search(q.left(200))}});
        });
    });
    router.add("GET", "/api/catalog/places/details", [this](HttpRequest &r) {
        return run(r, nullptr, [&r](Call &) {
            const QString placeId = r.queryValue(QStringLiteral("place_id")).trimmed();
            if (placeId.isEmpty())
                throw Refusal{422, "Informe \"place_id\".", "place_id"};
            const auto details = PlaceSearch::details(placeId);
            if (!details)
                throw Refusal{404, "Endereço não encontrado.", {}};
            return HttpReply::json(200, *details);
        });
    });
    router.add("GET", "/api/catalog/places/geocode", [this](HttpRequest &r) {
        return run(r, nullptr, [&r](Call &) {
            const QString address = r.queryValue(QStringLiteral("address")).trimmed();
            if (address.isEmpty())
                throw Refusal{422, "Informe o endereço em \"address\".", "address"};
            // A longer address is cut to 300 characters rather than refused. An address that gives
            // no match is a 404, unlike the search, which answers 200 with its list of results.
            const auto details = PlaceSearch::geocode(address.left(300));
            if (!details)
                throw Refusal{404, "Endereço não encontrado.", {}};
            return HttpReply::json(200, *details);
        });
    });

    // Pictures, public like a CDN's.
    router.add("GET", "/media/catalog/plate.png", [this](HttpRequest &r) { return plate(r); });
    router.add("GET", "/media/catalog/uploads/{name}", [this](HttpRequest &r) {
        // Serves the pictures that keepPicture() handed over for keeping, with the content type
        // stored beside the data. It doesn't go through run(), so an image tag can load them
        // without a bearer header.
        const CatalogStore::Upload *upload = m_context.catalogs.upload(r.param("name"));
        if (!upload)
            return HttpReply::message(404, "Imagem não encontrada.");
        HttpReply reply;
        reply.contentType = upload->contentType;
        reply.body = upload->data;
        return reply;
    });

    router.add("POST", "/__control/catalog/large", [this](HttpRequest &r) { return largeMenu(r); });
}
