/*
 * Keeps the backend's records in memory and finds them by walking through them. Lookups hand out
 * pointers into the containers, null when nothing matches. The main records sit in deques, where
 * appending leaves existing elements in place, so a pointer survives later additions but not a
 * removal or a clear. Saving an order completes its ids, replaces or appends the record, and then
 * announces the JSON that clients would read. Generated ids for providers, orders, order lines and
 * customers come from one counter.
 */
#include "store_state.h"

#include <algorithm>

// Converting first makes the text end in "Z", so times from different zones can be compared.
QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// Absent optional values are written as null instead of being left out, so the set of keys stays
// the same. The store id and merchant id are not part of the output.
Json ProviderRecord::toJson() const
{
    return Json{
        {"id", id},
        {"provider", provider},
        {"status", status},
        {"auth_data", authData},
        {"token", token ? Json(*token) : Json()},
        {"token_expires_at", tokenExpiresAt ? Json(isoUtc(*tokenExpiresAt).toStdString()) : Json()},
        {"refresh_token", refreshToken ? Json(*refreshToken) : Json()},
        {"should_poll", shouldPoll},
    };
}

// The onOrderChanged listener stays connected. The id counter starts over at 1000, so ids given
// out earlier will be used again, and pointers or ids held from before must be dropped.
void StoreState::clear()
{
    m_stores.clear();
    m_users.clear();
    m_providers.clear();
    m_orders.clear();
    m_customers.clear();
    m_displayCounters.clear();
    handoverTokens.clear();
    resetCodes.clear();
    roles.clear();
    counterSessions.clear();
    settings = Json::object();
    m_nextId = 1000;
}

int StoreState::nextId()
{
    return m_nextId++;
}

StoreRecord &StoreState::addStore(StoreRecord store)
{
    m_stores.push_back(std::move(store));
    return m_stores.back();
}

StoreRecord *StoreState::store(int id)
{
    for (auto &s : m_stores)
        if (s.id == id)
            return &s;
    return nullptr;
}

// The id is kept as given, even 0; unlike addProvider, this does not generate one.
UserRecord &StoreState::addUser(UserRecord user)
{
    m_users.push_back(std::move(user));
    return m_users.back();
}

UserRecord *StoreState::userByToken(const std::string &token)
{
    // A user's apiToken is empty by default, so without this test an empty token would match a
    // user who has none.
    if (token.empty())
        return nullptr;
    for (auto &u : m_users)
        if (u.apiToken == token)
            return &u;
    return nullptr;
}

// Case is ignored on both sides, but only the searched address is trimmed. If two users share an
// address, the one added first is found.
UserRecord *StoreState::userByEmail(const std::string &email)
{
    const QString wanted = QString::fromStdString(email).trimmed().toLower();
    for (auto &u : m_users)
        if (QString::fromStdString(u.email).toLower() == wanted)
            return &u;
    return nullptr;
}

UserRecord *StoreState::userById(int id)
{
    for (auto &u : m_users)
        if (u.id == id)
            return &u;
    return nullptr;
}

std::vector<int> StoreState::userIdsOfStore(int storeId) const
{
    std::vector<int> ids;
    for (const auto &u : m_users)
        if (u.storeId == storeId)
            ids.push_back(u.id);
    return ids;
}

// Every role name other than "cashier" gets the full list, including the default "user" and
// unknown names.
Json StoreState::defaultPermissions(const std::string &role)
{
    if (role == "cashier")
        return Json::array({"orders.view", "orders.status", "orders.create"});
    return Json::array({"orders.view", "orders.status", "orders.create", "catalog.view",
                        "catalog.edit", "store.edit", "reports.view", "providers.manage",
                        "team.manage"});
}

// Permissions set on the user win even when they are an empty list; the role's defaults apply only
// when none are set. The providers are those of the user's store, collected anew on each call.
Json StoreState::userJson(const UserRecord &user) const
{
    Json providers = Json::array();
    for (const auto &p : m_providers)
        if (p.storeId == user.storeId)
            providers.push_back(p.toJson());
    Json json{
        {"id", user.id},
        {"name", user.name},
        {"email", user.email},
        {"device_token", user.deviceToken ? Json(*user.deviceToken) : Json()},
        {"api_token", user.apiToken},
        {"entregas_expressas_active", user.entregasActive},
        {"entregas_expressas_token", user.entregasToken ? Json(*user.entregasToken) : Json()},
        {"role", user.role},
        {"role_id", user.roleId ? Json(*user.roleId) : Json()},
        {"permissions", user.permissions.value_or(defaultPermissions(user.role))},
        {"providers", providers},
    };
    return json;
}

ProviderRecord &StoreState::addProvider(ProviderRecord provider)
{
    // Id 0 means not assigned yet; a caller that brings its own id keeps it.
    if (provider.id == 0)
        provider.id = nextId();
    m_providers.push_back(std::move(provider));
    return m_providers.back();
}

ProviderRecord *StoreState::provider(int id)
{
    for (auto &p : m_providers)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The marketplace has to match as well, so equal tokens at two marketplaces are not confused.
ProviderRecord *StoreState::providerByToken(const std::string &marketplace, const std::string &token)
{
    if (token.empty())
        return nullptr;
    for (auto &p : m_providers)
        if (p.provider == marketplace && p.token && *p.token == token)
            return &p;
    return nullptr;
}

std::vector<ProviderRecord *> StoreState::providersOf(int storeId)
{
    std::vector<ProviderRecord *> list;
    for (auto &p : m_providers)
        if (p.storeId == storeId)
            list.push_back(&p);
    return list;
}

// An active provider wins wherever it stands in the list; otherwise the first one added is
// returned. With "expired" then "active" the second is chosen, with "expired" then "pending" the
// first.
ProviderRecord *StoreState::firstProvider(int storeId, const std::string &marketplace)
{
    ProviderRecord *fallback = nullptr;
    for (auto &p : m_providers) {
        if (p.storeId != storeId || p.provider != marketplace)
            continue;
        if (p.status == "active")
            return &p;
        if (!fallback)
            fallback = &p;
    }
    return fallback;
}

// The provider's orders go with it, without a call to onOrderChanged. The result tells whether a
// provider was removed, and pointers to providers or orders must not be used afterwards.
bool StoreState::removeProvider(int id)
{
    const auto before = m_providers.size();
    std::erase_if(m_providers, [id](const ProviderRecord &p) { return p.id == id; });
    std::erase_if(m_orders, [id](const StoredOrder &o) { return o.providerId == id; });
    return m_providers.size() != before;
}

void StoreState::fillLineIds(Json &order)
{
    // Only a missing or null id is filled, so lines that already have one keep it when the order
    // is saved again.
    auto fill = [this](Json &list) {
        if (!list.is_array())
            return;
        for (Json &line : list)
            if (line.is_object() && (!line.contains("id") || line["id"].is_null()))
                line["id"] = nextId();
    };
    fill(order["products"]);
    // Indexing a missing "options" or "sub_options" adds the key with null. The fill step skips
    // null and looping over it does nothing, so such products pass through.
    for (Json &product : order["products"]) {
        fill(product["options"]);
        for (Json &option : product["options"])
            fill(option["sub_options"]);
    }
}

const StoredOrder &StoreState::saveOrder(StoredOrder order)
{
    if (order.id == 0)
        order.id = nextId();
    // The record's id overwrites whatever id the JSON carried, so the two cannot disagree.
    order.data["id"] = order.id;
    if (!order.data.contains("products") || !order.data["products"].is_array())
        order.data["products"] = Json::array();
    fillLineIds(order.data);
    // Replacing in place keeps the order's position and the pointers to it. After either branch
    // `order` has been moved from, so the rest must go through `stored`.
    StoredOrder *stored = nullptr;
    for (auto &o : m_orders) {
        if (o.id == order.id) {
            o = std::move(order);
            stored = &o;
            break;
        }
    }
    if (!stored) {
        m_orders.push_back(std::move(order));
        stored = &m_orders.back();
    }
    // The listener runs after the record is in place, so reading the state from it gives the new
    // version. Calling an empty std::function would throw, hence the test.
    if (onOrderChanged)
        onOrderChanged(stored->storeId, orderJson(*stored));
    return *stored;
}

StoredOrder *StoreState::order(int id)
{
    for (auto &o : m_orders)
        if (o.id == id)
            return &o;
    return nullptr;
}

StoredOrder *StoreState::orderByProviderOrderId(int providerId, const std::string &providerOrderId)
{
    // An order without this key compares as null and so never matches a string; an id stored as a
    // number does not match its text either.
    for (auto &o : m_orders)
        if (o.providerId == providerId && o.data.value("provider_order_id", Json()) == providerOrderId)
            return &o;
    return nullptr;
}

std::vector<const StoredOrder *> StoreState::ordersOf(int storeId) const
{
    std::vector<const StoredOrder *> list;
    for (const auto &o : m_orders)
        if (o.storeId == storeId)
            list.push_back(&o);
    return list;
}

// The provider object is looked up on each call, so a changed status also shows on older orders.
// It stays null when no provider has the order's provider id.
Json StoreState::orderJson(const StoredOrder &order) const
{
    Json json = order.data;
    json["id"] = order.id;
    Json provider;
    for (const auto &p : m_providers)
        if (p.id == order.providerId)
            provider = p.toJson();
    json["provider"] = provider;
    return json;
}

std::string StoreState::nextDisplayId(int storeId)
{
    // A store seen for the first time gets a counter of 0, which is raised to 1000 and then
    // incremented, so its first display id is "1001" and the next "1002".
    int &counter = m_displayCounters[storeId];
    if (counter == 0)
        counter = 1000;
    return std::to_string(++counter);
}

// Within a store a customer is known by name and phone together, and a missing phone counts as
// null. A repeat order only raises the count, so the marketplace and other details stay those of
// the first order. Customers without a name are not recorded.
void StoreState::upsertCustomer(int storeId, const Json &customer, const std::string &marketplace)
{
    if (!customer.is_object() || !customer.contains("name"))
        return;
    auto &list = m_customers[storeId];
    for (Json &known : list) {
        if (known["name"] == customer["name"] && known["phone"] == customer.value("phone", Json())) {
            known["orders_count"] = known.value("orders_count", 0) + 1;
            return;
        }
    }
    Json entry = customer;
    if (!entry.contains("id") || entry["id"].is_null())
        entry["id"] = nextId();
    entry["marketplace"] = marketplace;
    entry["orders_count"] = 1;
    list.push_back(std::move(entry));
}

std::vector<Json> StoreState::customersOf(int storeId) const
{
    // Using find() keeps this const and avoids creating an empty list for an unknown store. The
    // caller gets a copy, so changing it does not affect the state.
    const auto it = m_customers.find(storeId);
    return it == m_customers.end() ? std::vector<Json>{} : it->second;
}
