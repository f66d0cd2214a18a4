/*
 * Serves the order list, order intake, storefront status changes and customer search, and makes
 * the sample orders. The HTTP handlers first resolve the signed-in user, whose storeId then limits
 * what they read or change in the shared DevContext state. Orders made for iFood and Delivery Much
 * go to their simulators and are not stored here; store is what converts such documents into
 * stored orders. Storefront and relayed orders are saved straight away.
 */
#include "orders_api.h"

#include "account_api.h"
#include "delivery_much_simulator.h"
#include "dev_context.h"
#include "ifood_simulator.h"
#include "order_converter.h"

#include <QUrl>

#include <stdexcept>

namespace {

const char *const kMarketplaces[] = {"ifood", "aipede", "deliverymuch", "anotaai", "uairango",
                                     "maisdelivery", "storefront"};

// Exact and case-sensitive: "ifood" passes, "iFood" does not. Both createOrder and the customer
// filter rely on it to refuse a mistyped name.
bool knownMarketplace(const std::string &name)
{
    for (const char *n : kMarketplaces)
        if (name == n)
            return true;
    return false;
}

// Missing keys go out as null, and orders_count as 0, so every row has the same set of keys. The
// argument must be a JSON object, because value() throws on anything else.
Json customerOut(const Json &c)
{
    Json out{{"id", c.value("id", Json())}, {"provider_id", c.value("provider_id", Json())},
             {"name", c.value("name", Json())}, {"phone", c.value("phone", Json())},
             {"phone_localizer", c.value("phone_localizer", Json())},
             {"document", c.value("document", Json())}, {"data", c.value("data", Json())},
             {"provider", nullptr}};
    out["marketplace"] = c.value("marketplace", Json());
    out["orders_count"] = c.value("orders_count", 0);
    return out;
}

} // namespace

std::optional<Json> OrdersApi::createOrder(int storeId, const std::string &marketplace,
                                           const Json &options, std::string &error)
{
    if (!knownMarketplace(marketplace)) {
        error = "Marketplace desconhecido: " + marketplace + ".";
        return std::nullopt;
    }
    // A missing status counts as "created", and a name that apiStatus cannot map ends up empty and
    // is refused. The check runs for every marketplace, although only ownOrder uses the result.
    const std::string status = OrderConverter::apiStatus(jsonText(options, "status").value_or("created")).value_or("");
    if (status.empty()) {
        error = "Status desconhecido.";
        return std::nullopt;
    }
    OrderFactory::Options o;
    o.displayId = m_context.state.nextDisplayId(storeId);
    o.scheduled = jsonBool(options, "scheduled").value_or(false);
    // Stays unset when the option is absent, which leaves the choice to the factory; an explicit
    // false is kept as false.
    o.delivery = jsonBool(options, "delivery");
    o.customerName = jsonText(options, "customer_name").value_or("");
    o.minutesAgo = static_cast<int>(jsonInt(options, "minutes_ago").value_or(0));
    if (const StoreRecord *s = m_context.state.store(storeId))
        o.merchantName = s->name;

    // Stays null for the storefront alone. Past this block any other marketplace has a connection,
    // which is why the iFood and Delivery Much branches use the pointer without testing it.
    ProviderRecord *provider = nullptr;
    if (marketplace != "storefront") {
        if (const auto id = jsonInt(options, "provider_id")) {
            provider = m_context.state.provider(static_cast<int>(*id));
            // A given provider_id must match both the store and the marketplace. A mismatch is an
            // error and does not fall back to the store's first connection, which is used only
            // when no id could be read.
            if (provider && (provider->storeId != storeId || provider->provider != marketplace))
                provider = nullptr;
        } else {
            provider = m_context.state.firstProvider(storeId, marketplace);
        }
        if (!provider) {
            error = "A loja não tem conexão com " + marketplace + ".";
            return std::nullopt;
        }
    }

    if (marketplace == "ifood") {
        Json doc = m_context.factory.ifoodDocument(o);
        Json event = m_context.ifood->placeOrder(provider->merchantId, doc);
        return Json{{"marketplace", marketplace}, {"order_id", doc["id"]}, {"event", event}, {"document", doc}};
    }
    if (marketplace == "deliverymuch") {
        const Json companies = provider->authData.value("companies", Json::array());
        // The first listed company owns the sample document; with an empty list the company id is
        // left empty.
        o.companyId = companies.empty() ? "" : companies[0].get<std::string>();
        Json doc = m_context.deliveryMuch->addDocument(provider->id, m_context.factory.deliveryMuchDocument(o));
        return Json{{"marketplace", marketplace}, {"order_id", doc["id"]}, {"document", doc}};
    }
    Json order = m_context.factory.ownOrder(o, status);
    // Id 0 marks an order that has no record yet. Provider id 0 marks a storefront order, the same
    // value storefrontStatus tests for.
    const StoredOrder &saved = m_context.state.saveOrder({0, storeId, provider ? provider->id : 0, order});
    m_context.state.upsertCustomer(storeId, order["customer"], marketplace);
    return Json{{"marketplace", marketplace}, {"order", m_context.state.orderJson(saved)}};
}

// Changes a copy and passes it to saveOrder, so a status change takes the same path as any other
// save. An unknown id gives nullopt. The status is not checked here, so callers must pass a name
// already in API form. A reason that is not a string leaves an earlier cancellation_reason in
// place.
std::optional<Json> OrdersApi::changeStatus(int orderId, const std::string &apiStatus, const Json &reason)
{
    StoredOrder *existing = m_context.state.order(orderId);
    if (!existing)
        return std::nullopt;
    StoredOrder copy = *existing;
    copy.data["status"] = apiStatus;
    if (reason.is_string())
        copy.data["cancellation_reason"] = reason;
    return m_context.state.orderJson(m_context.state.saveOrder(std::move(copy)));
}

// Takes one order in a marketplace's own format or in the backend's JSON and creates or updates
// the stored record. User, body, status and connection are checked before anything is converted,
// and nothing is saved until the conversion has succeeded, so a refused request leaves the orders
// as they were.
HttpReply OrdersApi::store(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const Json data = body->value("data", Json());
    if (!data.is_object())
        return HttpReply::message(422, "O mapa precisa de \"data\" com o pedido.");
    const auto statusName = jsonText(*body, "status");
    if (!statusName)
        return HttpReply::message(422, "Informe o status do pedido.");
    // A dispute name is accepted even when apiStatus has no mapping for it; the order then keeps
    // the status it had.
    const bool dispute = OrderConverter::isDisputeStatus(*statusName);
    const auto status = OrderConverter::apiStatus(*statusName);
    if (!status && !dispute)
        return HttpReply::message(422, "Status desconhecido: " + *statusName + ".");

    ProviderRecord *provider = nullptr;
    // An absent or null provider_id means a storefront order. Any other value must lead to a
    // connection of the user's own store, and an unreadable id, an unknown one and another store's
    // all get the same answer.
    if (body->contains("provider_id") && !(*body)["provider_id"].is_null()) {
        const auto id = jsonInt(*body, "provider_id");
        provider = id ? m_context.state.provider(static_cast<int>(*id)) : nullptr;
        if (!provider || provider->storeId != user->storeId)
            return HttpReply::message(422, "Conexão não encontrada para este provider_id.");
    }
    const std::string marketplace = provider ? provider->provider : "storefront";

    StoredOrder *existing = nullptr;
    Json order;
    try {
        if (marketplace == "ifood") {
            order = OrderConverter::fromIfood(data);
            // Matching on the connection plus the marketplace's own order id makes a repeated
            // relay of one document update the stored order instead of adding a second.
            existing = m_context.state.orderByProviderOrderId(provider->id, data["id"].get<std::string>());
        } else if (marketplace == "deliverymuch" && OrderConverter::looksLikeDeliveryMuch(data)) {
            order = OrderConverter::fromDeliveryMuch(data);
            existing = m_context.state.orderByProviderOrderId(provider->id, data["id"].get<std::string>());
        } else {
            // The backend's own id is tried first, then provider_order_id within the connection.
            // Delivery Much data that does not look like that marketplace's document takes this
            // path too.
            if (const auto id = jsonInt(data, "id"))
                existing = m_context.state.order(static_cast<int>(*id));
            if (!existing && provider && jsonText(data, "provider_order_id"))
                existing = m_context.state.orderByProviderOrderId(provider->id, *jsonText(data, "provider_order_id"));
            // The lookup by id takes no store, so ownership is checked here, before the stored
            // data is handed to the converter.
            if (existing && existing->storeId != user->storeId)
                return HttpReply::message(422, "Pedido não encontrado.");
            order = OrderConverter::fromOrderJson(data, existing ? existing->data : Json());
            if (!existing)
                order["display_id"] = m_context.state.nextDisplayId(user->storeId);
        }
    } catch (const std::invalid_argument &e) {
        return HttpReply::message(422, std::string("Não foi possível ler o pedido: ") + e.what() + ".");
    }
    if (existing) {
        // An order keeps the display id it was first stored with, whatever the update carries; the
        // converted value serves only when none is stored.
        order["display_id"] = existing->data.value("display_id", order["display_id"]);
        // An update that lacks one of these fields, or carries null, would otherwise wipe the
        // stored value. A relay can therefore replace them but not clear them.
        for (const char *kept : {"entregas_expressas_data", "cancellation_reason"})
            if (order.value(kept, Json()).is_null())
                order[kept] = existing->data.value(kept, Json());
    }
    // Three sources in order: the mapped status, then the stored one, then "created". An unmapped
    // dispute on a "confirmed" order leaves it "confirmed", while the same dispute for an order
    // not seen before stores it as "created".
    order["status"] = status ? Json(*status) : existing ? existing->data.value("status", Json("created")) : Json("created");
    const bool isNew = existing == nullptr;
    const StoredOrder &saved = m_context.state.saveOrder(
        {existing ? existing->id : 0, user->storeId, provider ? provider->id : 0, order});
    // Runs on an order's first arrival only, so later status relays of the same order do not
    // upsert the customer again.
    if (isNew)
        m_context.state.upsertCustomer(user->storeId, order.value("customer", Json()), marketplace);
    return HttpReply::json(200, m_context.state.orderJson(saved));
}

HttpReply OrdersApi::storefrontStatus(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    bool ok = false;
    const int id = QString::fromStdString(request.param("id")).toInt(&ok);
    // Text that is not an integer, such as "abc", leaves ok false and skips the lookup. It ends in
    // the same 404 as an unknown id or another store's order.
    const StoredOrder *order = ok ? m_context.state.order(id) : nullptr;
    if (!order || order->storeId != user->storeId)
        return HttpReply::message(404, "Pedido não encontrado.");
    if (order->providerId != 0)
        return HttpReply::message(422, "Este pedido não é do cardápio da loja.");
    const auto statusName = jsonText(*body, "status");
    const auto status = statusName ? OrderConverter::apiStatus(*statusName) : std::nullopt;
    // The name must already be in API form: one that apiStatus would translate into a different
    // name is refused here, although store accepts it.
    if (!status || *status != *statusName)
        return HttpReply::message(422, "Informe um status válido (por exemplo \"confirmed\").");
    const Json reason = body->value("cancellation_reason", Json());
    if (!reason.is_null() && !reason.is_string())
        return HttpReply::message(422, "O motivo do cancelamento precisa ser um texto.");
    // The dereference relies on the lookup above: the order exists, so changeStatus has a value to
    // return.
    return HttpReply::json(200, *changeStatus(id, *status, reason));
}

HttpReply OrdersApi::customers(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    // ok starts as true so that an absent page passes the check with its default of 1; toInt
    // overwrites it when the parameter is present.
    bool ok = true;
    const int page = request.query.has("page") ? request.queryValue("page").toInt(&ok) : 1;
    if (!ok || page < 1)
        return HttpReply::message(422, "O parâmetro page precisa ser um número a partir de 1.");
    const int perPage = request.query.has("per_page") ? request.queryValue("per_page").toInt(&ok) : 20;
    if (!ok || perPage < 1 || perPage > 100)
        return HttpReply::message(422, "O parâmetro per_page precisa estar entre 1 e 100.");
    const QString search = request.queryValue("search").trimmed();
    const std::string marketplace = request.queryValue("provider").toStdString();
    if (!marketplace.empty() && !knownMarketplace(marketplace))
        return HttpReply::message(422, "Marketplace desconhecido no filtro provider.");
    std::vector<Json> found;
    for (const Json &c : m_context.state.customersOf(user->storeId)) {
        if (!marketplace.empty() && c.value("marketplace", Json()) != marketplace)
            continue;
        if (!search.isEmpty()) {
            // The three fields are joined with spaces and searched as one text, ignoring case but
            // not accents: "sao" does not find "São". A phone or document that is not a string
            // adds nothing.
            const QString hay = QString::fromStdString(c.value("name", std::string()) + " "
                                                       + (c["phone"].is_string() ? c["phone"].get<std::string>() : "") + " "
                                                       + (c["document"].is_string() ? c["document"].get<std::string>() : ""));
            if (!hay.contains(search, Qt::CaseInsensitive))
                continue;
        }
        found.push_back(c);
    }
    Json data = Json::array();
    // Page 3 at 20 per page starts at index 40, so 45 matches give it rows 40 to 44. A page past
    // the end returns an empty list, not an error. The cast comes before the product because page
    // has no upper limit and int could overflow.
    const size_t first = static_cast<size_t>(page - 1) * perPage;
    for (size_t i = first; i < found.size() && i < first + perPage; ++i)
        data.push_back(customerOut(found[i]));
    const bool more = first + perPage < found.size();
    QUrl next;
    if (more) {
        QByteArray q;
        // Repeats the caller's other parameters so that filters and per_page carry over to the
        // next page: "search=ana&page=2" becomes "search=ana&page=3". Keys and values are
        // percent-encoded one by one, so an ampersand inside a search text cannot split the query.
        for (const auto &[key, value] : request.query.items()) {
            if (key != QLatin1String("page"))
                q += key.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding() + '&';
        }
        q += "page=" + QByteArray::number(page + 1);
        next = QUrl(m_context.baseUrl + "/api/customers");
        next.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    }
    return HttpReply::json(200, {{"data", data}, {"current_page", page}, {"per_page", perPage},
                                 {"total", found.size()},
                                 {"next_page_url", more ? Json(next.toString().toStdString()) : Json()}});
}

// The handlers capture this, so the OrdersApi object must live as long as the router can call
// them.
void OrdersApi::addRoutes(HttpRouter &router)
{
    router.add("GET", "/api/orders", [this](HttpRequest &r) {
        HttpReply refusal;
        UserRecord *user = AccountApi::requireUser(m_context, r, refusal);
        if (!user)
            return refusal;
        Json list = Json::array();
        for (const StoredOrder *o : m_context.state.ordersOf(user->storeId))
            list.push_back(m_context.state.orderJson(*o));
        return HttpReply::json(200, list);
    });
    router.add("POST", "/api/orders", [this](HttpRequest &r) { return store(r); });
    router.add("PUT", "/api/orders/{id}/status", [this](HttpRequest &r) { return storefrontStatus(r); });
    router.add("GET", "/api/customers", [this](HttpRequest &r) { return customers(r); });
}
