/*
 * Keeps each store's menu and settings as JSON records in memory and renders them into the replies
 * a storefront client reads. A store's data comes from of(), which creates it with default
 * settings on first use; the rendering methods then read it without changing it. Positions and use
 * counts are worked out at rendering time from the order of the record lists and the ids that link
 * them, so reordering a list is enough to renumber it. Rendering reads many members with the const
 * [] of the JSON library, which needs the key to exist, so records must carry all their members,
 * with null for an unset one. Uploaded pictures live beside the catalogs under generated names.
 */
#include "catalog_store.h"

#include <QMimeDatabase>

#include <algorithm>

namespace {

// Linear search that hands out a pointer into the vector itself, so the caller can edit the record
// in place. The pointer dies when the list grows, shrinks or is reordered. A record without an
// "id" compares as null and never matches a number; an unknown id gives nullptr.
Json *findById(std::vector<Json> &list, long long id)
{
    for (Json &record : list)
        if (record.value("id", Json()) == id)
            return &record;
    return nullptr;
}

// Monday comes first because the table is indexed with QDate::dayOfWeek() - 1, and Qt numbers
// Monday 1 and Sunday 7. The spelling must match the "day_of_week" of the opening windows.
const char *const kDays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

// True only for a string with something other than white space in it: a missing key, null, a
// number and "  " all count as not filled.
bool textFilled(const Json &object, const char *key)
{
    // The default is a Json and not a std::string, because value() with a string default throws
    // when the member is present but null, which is how unset settings are stored.
    const Json value = object.value(key, Json());
    return value.is_string() && !QString::fromStdString(value.get<std::string>()).trimmed().isEmpty();
}

} // namespace

// This and the four look-ups below return pointers into the store's own lists, under the lifetime
// rule of findById.
Json *StoreCatalog::category(long long id) { return findById(categories, id); }
Json *StoreCatalog::product(long long id) { return findById(products, id); }
Json *StoreCatalog::optionGroup(long long id) { return findById(optionGroups, id); }
Json *StoreCatalog::availability(long long id) { return findById(availabilities, id); }
Json *StoreCatalog::coupon(long long id) { return findById(coupons, id); }

void CatalogStore::clear()
{
    m_catalogs.clear();
    m_uploads.clear();
    // Names start again at up-1, which cannot clash because the uploads were dropped just above.
    m_uploadCounter = 0;
}

// Asks without creating anything, unlike of(), which adds a catalog for an id it does not know.
bool CatalogStore::has(int storeId) const
{
    return std::any_of(m_catalogs.begin(), m_catalogs.end(), [storeId](const StoreCatalog &c) { return c.storeId == storeId; });
}

// The excepted store lets a shop save its settings again with the slug it already has. Stores
// whose slug is still null never match, and the comparison is exact, upper and lower case
// included.
bool CatalogStore::slugTaken(const std::string &slug, int exceptStoreId) const
{
    return std::any_of(m_catalogs.begin(), m_catalogs.end(), [&](const StoreCatalog &c) {
        return c.storeId != exceptStoreId && c.settings["merchant"].value("slug", Json()) == slug;
    });
}

// Finds the store's catalog or appends a new one, so it never fails, but a mistyped id leaves an
// extra catalog behind.
StoreCatalog &CatalogStore::of(int storeId)
{
    for (StoreCatalog &c : m_catalogs)
        if (c.storeId == storeId)
            return c;
    StoreCatalog fresh;
    fresh.storeId = storeId;
    // The settings are filled before the catalog can be seen, since slugTaken and the renderers
    // read groups such as "merchant" without checking that they exist.
    fresh.settings = defaultSettings("");
    m_catalogs.push_back(std::move(fresh));
    return m_catalogs.back();
}

QString CatalogStore::storefrontDomain()
{
    // The same setting the app reads, so the links both sides show agree.
    return qEnvironmentVariable("RIDODOR_STOREFRONT_DOMAIN", QStringLiteral("cardapio.localhost"));
}

Json CatalogStore::availableTags()
{
    return Json::array({{{"value", "vegetariano"}, {"label", "Vegetariano"}},
                        {{"value", "vegano"}, {"label", "Vegano"}},
                        {{"value", "sem_gluten"}, {"label", "Sem glúten"}},
                        {{"value", "sem_lactose"}, {"label", "Sem lactose"}},
                        {{"value", "picante"}, {"label", "Picante"}},
                        {{"value", "novidade"}, {"label", "Novidade"}},
                        {{"value", "mais_pedido"}, {"label", "Mais pedido"}}});
}

Json CatalogStore::availablePaymentMethods()
{
    return Json::array({{{"value", "pix_key"}, {"label", "Pix (chave)"}},
                        {{"value", "cash"}, {"label", "Dinheiro"}},
                        {{"value", "credit_card"}, {"label", "Cartão de crédito na entrega"}},
                        {{"value", "debit_card"}, {"label", "Cartão de débito na entrega"}},
                        {{"value", "meal_voucher"}, {"label", "Vale-refeição"}}});
}

Json CatalogStore::availableTimezones()
{
    return Json::array({{{"value", "America/Sao_Paulo"}, {"label", "Brasília (GMT-3)"}},
                        {{"value", "America/Manaus"}, {"label", "Manaus (GMT-4)"}},
                        {{"value", "America/Cuiaba"}, {"label", "Cuiabá (GMT-4)"}},
                        {{"value", "America/Rio_Branco"}, {"label", "Rio Branco (GMT-5)"}},
                        {{"value", "America/Noronha"}, {"label", "Fernando de Noronha (GMT-2)"}}});
}

Json CatalogStore::couponTypes()
{
    return Json::array({{{"value", "fixed"}, {"label", "Valor fixo"}},
                        {{"value", "percent"}, {"label", "Porcentagem"}},
                        {{"value", "free_delivery"}, {"label", "Frete grátis"}}});
}

// Every member the renderers read is present here, with null where nothing is chosen yet. A new
// setting that is read with [] needs its entry here too. The lists use Json::array() so that they
// go out as [] and not as null.
Json CatalogStore::defaultSettings(const std::string &storeName)
{
    return Json{
        {"merchant", {{"name", storeName}, {"slug", nullptr}, {"timezone", "America/Sao_Paulo"}}},
        {"profile", {{"description", nullptr}, {"notice", nullptr}, {"notice_until", nullptr}, {"brand_color", nullptr},
                     {"logo_url", nullptr}, {"cover_url", nullptr}, {"phone", nullptr}, {"whatsapp", nullptr},
                     {"street", nullptr}, {"number", nullptr}, {"complement", nullptr}, {"neighborhood", nullptr},
                     {"city", nullptr}, {"state", nullptr}, {"postal_code", nullptr}, {"latitude", nullptr},
                     {"longitude", nullptr}, {"formatted_address", nullptr}}},
        {"channel", {{"min_order_cents", 0}, {"preparation_minutes", nullptr}, {"accepts_scheduling", false},
                     {"delivery_minutes", nullptr}, {"delivery_fee_mode", "neighborhood"}, {"distance_factor", "1.0"},
                     {"courier_extra_fee_cents", 0}}},
        {"takeout", {{"enabled", false}, {"min_order_cents", 0}, {"preparation_minutes", nullptr}, {"hours", Json::array()}}},
        {"hours", Json::array()},
        {"delivery_areas", Json::array()},
        {"payment_methods", Json::array()},
    };
}

// Renders all option groups at once, keyed by id, so callers that draw many products count the
// links only once. With products linking [1, 2] and [2], group 1 gets used_in 1 and group 2 gets
// 2. A group no product links gets 0, as usedIn creates the missing entry.
std::map<long long, Json> CatalogStore::renderedGroups(const StoreCatalog &catalog) const
{
    std::map<long long, long long> usedIn;
    for (const Json &product : catalog.products)
        for (const Json &id : product["option_group_ids"])
            ++usedIn[id.get<long long>()];
    std::map<long long, Json> out;
    long long index = 0;
    for (const Json &group : catalog.optionGroups) {
        Json rendered = group;
        const long long id = group["id"].get<long long>();
        rendered["index"] = index++;
        rendered["used_in"] = usedIn[id];
        out[id] = std::move(rendered);
    }
    return out;
}

// A group that is not in the catalog's list comes back as given, without "index" and "used_in".
Json CatalogStore::optionGroupJson(const StoreCatalog &catalog, const Json &group) const
{
    const auto groups = renderedGroups(catalog);
    const auto it = groups.find(group["id"].get<long long>());
    return it == groups.end() ? group : it->second;
}

// The index counts the products of the same category that stand earlier in the shared list: with
// categories 1, 2, 1 the third product gets index 1. This must agree with the running position
// categoryJson hands out, or a single product and the full menu would disagree. A product not in
// the list gets the index it would have if appended.
Json CatalogStore::productJson(const StoreCatalog &catalog, const Json &product) const
{
    long long index = 0;
    for (const Json &other : catalog.products) {
        if (other["id"] == product["id"])
            break;
        if (other["category_id"] == product["category_id"])
            ++index;
    }
    return productJson(product, index, renderedGroups(catalog));
}

// Does the rendering proper; the index and the rendered groups come from the caller, so drawing a
// whole menu does not recount them for each product.
Json CatalogStore::productJson(const Json &product, long long index, const std::map<long long, Json> &groups) const
{
    Json out{{"id", product["id"]}, {"uuid", product["uuid"]}, {"item_id", product["id"]},
             {"category_id", product["category_id"]}, {"name", product["name"]},
             {"description", product["description"]}, {"price_cents", product["price_cents"]},
             {"original_price_cents", product["original_price_cents"]}, {"index", index},
             {"status", product["status"]}, {"type", "default"}};
    // The record holds a single address, while the reply carries a list: one entry when the
    // address is a string, otherwise an empty list.
    Json images = Json::array();
    if (product["image_url"].is_string())
        images.push_back({{"url", product["image_url"]}});
    out["images"] = images;
    // Read with value() so that a record without this member gives null; the other members are
    // read with [] and must be there.
    out["external_code"] = product.value("external_code", Json());
    out["serving"] = product["serving"];
    out["suggested"] = product["suggested"];
    out["availability_id"] = product["availability_id"];
    out["tags"] = product["tags"];
    // Groups follow the order of the ids in the product, not that of the catalog. An id without a
    // group is left out of the reply.
    Json linked = Json::array();
    for (const Json &id : product["option_group_ids"])
        if (const auto it = groups.find(id.get<long long>()); it != groups.end())
            linked.push_back(it->second);
    out["option_groups"] = linked;
    return out;
}

Json CatalogStore::categoryJson(const StoreCatalog &catalog, const Json &category) const
{
    long long index = 0;
    for (const Json &other : catalog.categories) {
        if (other["id"] == category["id"])
            break;
        ++index;
    }
    return categoryJson(catalog, category, index, renderedGroups(catalog));
}

// Categories are flat here: parent_id is always null and children always empty. The products are
// picked from the store's shared list, so their order in it decides the order inside the category.
Json CatalogStore::categoryJson(const StoreCatalog &catalog, const Json &category, long long index,
                                const std::map<long long, Json> &groups) const
{
    Json out{{"id", category["id"]}, {"uuid", category["uuid"]}, {"parent_id", nullptr},
             {"name", category["name"]}, {"description", category["description"]}, {"image_url", nullptr},
             {"index", index}, {"status", category["status"]}, {"availability_id", category["availability_id"]},
             {"children", Json::array()}};
    Json items = Json::array();
    long long position = 0;
    for (const Json &product : catalog.products)
        if (product["category_id"] == category["id"])
            items.push_back(productJson(product, position++, groups));
    out["items"] = items;
    return out;
}

// Adds how many products and categories point at this schedule. Each comparison adds 1 or 0, and a
// null availability_id does not match a numeric id.
Json CatalogStore::availabilityJson(const StoreCatalog &catalog, const Json &availability) const
{
    Json out = availability;
    long long items = 0, categories = 0;
    for (const Json &product : catalog.products)
        items += product["availability_id"] == availability["id"];
    for (const Json &category : catalog.categories)
        categories += category["availability_id"] == availability["id"];
    out["used_by"] = {{"items", items}, {"categories", categories}};
    return out;
}

Json CatalogStore::couponJson(const Json &coupon)
{
    Json out = coupon;
    // The label is looked up from couponTypes(), so the names live in one place; a type not listed
    // there gets no "type_label".
    for (const Json &type : couponTypes())
        if (type["value"] == coupon["type"])
            out["type_label"] = type["label"];
    return out;
}

Json CatalogStore::catalogJson(const StoreCatalog &catalog) const
{
    // Rendered once and shared by all categories and by the group list below.
    const auto rendered = renderedGroups(catalog);
    Json categories = Json::array();
    long long index = 0;
    for (const Json &category : catalog.categories)
        categories.push_back(categoryJson(catalog, category, index++, rendered));
    Json groups = Json::array();
    // at() cannot miss, since renderedGroups made an entry for each group of this same list.
    for (const Json &group : catalog.optionGroups)
        groups.push_back(rendered.at(group["id"].get<long long>()));
    Json availabilities = Json::array();
    for (const Json &availability : catalog.availabilities)
        availabilities.push_back(availabilityJson(catalog, availability));
    const Json &merchant = catalog.settings["merchant"];
    const Json slug = merchant.value("slug", Json());
    return Json{
        {"catalog", {{"id", catalog.storeId}, {"uuid", "cat-" + std::to_string(catalog.storeId)},
                     {"name", "Cardápio"}, {"categories", categories}, {"option_groups", groups}}},
        {"merchant", {{"id", catalog.storeId}, {"uuid", "mer-" + std::to_string(catalog.storeId)},
                      {"name", merchant.value("name", Json(""))}, {"slug", slug},
                      {"storefront_url", slug.is_string() ? Json("https://" + slug.get<std::string>() + "." + storefrontDomain().toStdString()) : Json()},
                      {"timezone", merchant.value("timezone", Json("America/Sao_Paulo"))}}},
        {"available_tags", availableTags()},
        {"availabilities", availabilities},
    };
}

// Works out the checklist a store completes before it can publish. It only reports: "published" is
// passed on as stored, and can_publish needs every step done, so five of the six give done_count 5
// and false.
Json CatalogStore::activationJson(const StoreCatalog &catalog) const
{
    const Json &s = catalog.settings;
    const Json &profile = s["profile"];
    const bool courier = s["channel"].value("delivery_fee_mode", Json()) == "courier";
    // Areas start as done in "courier" mode, where no delivery area has to be registered.
    // Otherwise one active area is enough; an area or payment method without an "active" member
    // counts as active.
    bool areas = courier, payments = false, products = false;
    for (const Json &area : s["delivery_areas"])
        areas = areas || area.value("active", true);
    for (const Json &method : s["payment_methods"])
        payments = payments || method.value("active", true);
    // A product counts only with the status "available", so a menu of nothing but other statuses
    // leaves this step open.
    for (const Json &product : catalog.products)
        products = products || product["status"] == "available";
    const struct { const char *key, *label, *tab; bool done; } steps[] = {
        {"link", "Escolha o link do cardápio", "identidade", textFilled(s["merchant"], "slug")},
        {"endereco", "Cadastre o endereço da loja", "local",
         textFilled(profile, "formatted_address") && profile["latitude"].is_number() && profile["longitude"].is_number()},
        {"horario", "Cadastre o horário de funcionamento", "entrega", !s["hours"].empty()},
        {"entrega", "Cadastre onde a loja entrega", "entrega", areas},
        {"pagamento", "Escolha as formas de pagamento", "pagamento", payments},
        {"cardapio", "Cadastre ao menos um produto disponível", "cardapio", products},
    };
    Json list = Json::array();
    int done = 0;
    for (const auto &step : steps) {
        list.push_back({{"key", step.key}, {"label", step.label}, {"done", step.done}, {"tab", step.tab}});
        done += step.done;
    }
    const int total = static_cast<int>(std::size(steps));
    return Json{{"published", catalog.published}, {"steps", list}, {"done_count", done}, {"total", total},
                {"can_publish", done == total}};
}

// The stored settings plus what is derived from them: the links, whether the notice still shows,
// the checklist and the opening state. Merchant and profile are copied first, so the derived
// members never get into the stored record.
Json CatalogStore::settingsJson(const StoreCatalog &catalog, bool courierAvailable) const
{
    const Json &s = catalog.settings;
    Json merchant = s["merchant"];
    const Json slug = merchant.value("slug", Json());
    merchant["storefront_url"] = slug.is_string() ? Json("https://" + slug.get<std::string>() + "." + storefrontDomain().toStdString()) : Json();
    merchant["storefront_domain"] = storefrontDomain().toStdString();
    Json profile = s["profile"];
    // One reading of the clock serves both the notice and the opening hours, so the two answers
    // belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    bool noticeActive = textFilled(profile, "notice");
    // A notice without an end time shows for as long as it has text.
    if (noticeActive && profile["notice_until"].is_string()) {
        QString stamp = QString::fromStdString(profile["notice_until"].get<std::string>());
        // Turns "yyyy-MM-dd HH:mm:ss" into the ISO form with a T at position 10. The size check
        // comes first because at(10) needs at least 11 characters.
        if (stamp.size() > 10 && stamp.at(10) == QLatin1Char(' '))
            stamp[10] = QLatin1Char('T');
        const QDateTime until = QDateTime::fromString(stamp, Qt::ISODate);
        // An end time that cannot be parsed keeps the notice showing; a valid one ends it at that
        // very moment.
        noticeActive = !until.isValid() || until > now;
    }
    profile["notice_active"] = noticeActive;
    const OpeningState opening = OpeningState::at(s["hours"], now);
    return Json{
        {"merchant", merchant},
        {"profile", profile},
        {"available_timezones", availableTimezones()},
        {"channel", s["channel"]},
        {"courier_available", courierAvailable},
        {"maps_available", true},
        {"activation", activationJson(catalog)},
        {"takeout", s["takeout"]},
        {"hours", s["hours"]},
        {"delivery_areas", s["delivery_areas"]},
        {"payment_methods", s["payment_methods"]},
        {"is_open", opening.open},
        {"next_opening_at", opening.nextOpening ? Json(opening.nextOpening->toString(Qt::ISODate).toStdString()) : Json()},
        {"available_payment_methods", availablePaymentMethods()},
    };
}

// The base must come without a trailing slash, as the path added to it starts with one. The
// returned address ends in the key that upload() expects, suffix included. Sending the same
// picture twice keeps two copies under two names.
std::string CatalogStore::keepUpload(const QString &base, const QByteArray &contentType, const QByteArray &data)
{
    // An unknown content type has no preferred suffix and falls back to "bin": the first upload
    // becomes up-1.png for image/png, or up-1.bin for a type Qt does not know.
    const QString suffix = QMimeDatabase().mimeTypeForName(QString::fromLatin1(contentType)).preferredSuffix();
    const std::string name = "up-" + std::to_string(++m_uploadCounter) + "." + (suffix.isEmpty() ? "bin" : suffix.toStdString());
    m_uploads[name] = {contentType, data};
    return (base + QStringLiteral("/media/catalog/uploads/")).toStdString() + name;
}

// Gives nullptr for an unknown name. The data stays owned by the store, so the pointer must not be
// used after clear().
const CatalogStore::Upload *CatalogStore::upload(const std::string &name) const
{
    const auto it = m_uploads.find(name);
    return it == m_uploads.end() ? nullptr : &it->second;
}

// Places the weekly windows on real dates around now, then looks for one that contains now and for
// the earliest one still to come. Without usable windows the store is closed and has no next
// opening.
OpeningState OpeningState::at(const Json &hours, const QDateTime &now)
{
    OpeningState state;
    // Windows of yesterday that run past midnight count for the early hours of today.
    for (int offset = -1; offset <= 7; ++offset) {
        const QDate day = now.date().addDays(offset);
        // Offset 7 reaches the same weekday again: with a single window on Monday 08:00 to 12:00,
        // asking on Monday at 13:00 finds the next opening a week later.
        const char *name = kDays[day.dayOfWeek() - 1];
        for (const Json &window : hours) {
            if (window.value("day_of_week", Json()) != name)
                continue;
            const QTime start = QTime::fromString(QString::fromStdString(window.value("start_time", std::string())), QStringLiteral("HH:mm"));
            const QTime end = QTime::fromString(QString::fromStdString(window.value("end_time", std::string())), QStringLiteral("HH:mm"));
            // A missing time, or one not in the form HH:mm such as "18:00:00", fails to parse, and
            // the window is skipped.
            if (!start.isValid() || !end.isValid())
                continue;
            const QDateTime from(day, start);
            // An end at or before the start belongs to the next day. Monday 18:00 to 02:00 ends on
            // Tuesday at 02:00, so Tuesday 01:00 is open through offset -1. Equal times make a
            // window of a whole day.
            const QDateTime to(end <= start ? day.addDays(1) : day, end);
            // The start belongs to the window and the end does not, so a store closing at 22:00 is
            // closed at 22:00 sharp. Windows already over match neither branch.
            if (from <= now && now < to)
                state.open = true;
            else if (from > now && (!state.nextOpening || from < *state.nextOpening))
                state.nextOpening = from;
        }
    }
    // Later windows are recorded even while the store is open: at 12:00, with windows 11:00 to
    // 15:00 and 18:00 to 23:00, the 18:00 one was noted. Dropping it keeps the rule that
    // nextOpening is set only for a closed store.
    if (state.open)
        state.nextOpening.reset();
    return state;
}
