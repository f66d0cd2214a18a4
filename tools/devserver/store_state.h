#pragma once

#include "http_types.h"

#include <QDateTime>

#include <deque>
#include <functional>
#include <map>
#include <vector>

struct ProviderRecord {
    int id = 0;
    int storeId = 0;
    std::string provider; // marketplace name: ifood, deliverymuch, anotaai...
    std::string status;   // active, inactive, expired, pending
    Json authData = Json::object();
    std::optional<std::string> token;
    std::optional<std::string> refreshToken;
    std::optional<QDateTime> tokenExpiresAt;
    bool shouldPoll = false;
    std::string merchantId; // the account on the marketplace's side (iFood merchant)

    Json toJson() const;
};

struct UserRecord {
    int id = 0;
    int storeId = 0;
    std::string name;
    std::string email;
    std::string password;
    std::string role = "user";
    std::optional<int> roleId;
    std::optional<Json> permissions; // absent: the client derives them from the role
    std::string apiToken;
    bool entregasActive = false;
    std::optional<std::string> entregasToken;
    std::optional<std::string> deviceToken;
};

// A team role of a store: a named set of permission names.
struct RoleRecord {
    int id = 0;
    int storeId = 0;
    std::string name;
    Json permissions = Json::array();
};

// A password-reset code waiting for its e-mail's owner.
struct ResetCodeRecord {
    std::string code;
    QDateTime expiresAt;
    int wrongTries = 0;
};

struct StoredOrder {
    int id = 0;
    int storeId = 0;
    int providerId = 0; // 0: the store's own storefront
    Json data;          // the order JSON without its "provider" object, filled in on the way out
};

struct StoreRecord {
    int id = 0;
    std::string name;
    Json storefront;
};

// Everything the backend keeps, in memory. Plain records; the API classes hold the rules.
class StoreState
{
public:
    std::function<void(int storeId, const Json &order)> onOrderChanged;

    void clear();

    StoreRecord &addStore(StoreRecord store);
    StoreRecord *store(int id);

    UserRecord &addUser(UserRecord user);
    UserRecord *userByToken(const std::string &token);
    UserRecord *userByEmail(const std::string &email);
    UserRecord *userById(int id);
    std::vector<int> userIdsOfStore(int storeId) const;
    Json userJson(const UserRecord &user) const;
    static Json defaultPermissions(const std::string &role);

    ProviderRecord &addProvider(ProviderRecord provider);
    ProviderRecord *provider(int id);
    ProviderRecord *providerByToken(const std::string &marketplace, const std::string &token);
    std::vector<ProviderRecord *> providersOf(int storeId);
    ProviderRecord *firstProvider(int storeId, const std::string &marketplace);
    bool removeProvider(int id);

    // Stores (insert or replace by id), fills missing line ids and announces the change.
    const StoredOrder &saveOrder(StoredOrder order);
    StoredOrder *order(int id);
    StoredOrder *orderByProviderOrderId(int providerId, const std::string &providerOrderId);
    std::vector<const StoredOrder *> ordersOf(int storeId) const;
    Json orderJson(const StoredOrder &order) const;
    std::string nextDisplayId(int storeId);

    void upsertCustomer(int storeId, const Json &customer, const std::string &marketplace);
    std::vector<Json> customersOf(int storeId) const;

    std::map<std::string, int> handoverTokens; // token -> user id
    std::map<std::string, ResetCodeRecord> resetCodes; // e-mail -> code
    std::map<int, RoleRecord> roles;                   // team roles by id
    std::map<std::string, int> counterSessions;    // counter page session -> store id
    Json settings;
    int nextId(); // one counter for every generated id

private:
    void fillLineIds(Json &order);

    std::deque<StoreRecord> m_stores;
    std::deque<UserRecord> m_users;
    std::deque<ProviderRecord> m_providers;
    std::deque<StoredOrder> m_orders;
    std::map<int, std::vector<Json>> m_customers;
    std::map<int, int> m_displayCounters;
    int m_nextId = 1000;
};

QString isoUtc(const QDateTime &moment);
