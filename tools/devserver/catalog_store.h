#pragma once

#include "http_types.h"

#include <QDateTime>

#include <deque>
#include <map>
#include <vector>

// One store's online storefront as the backend keeps it: menu, option groups, schedules,
// coupons and settings. Records are JSON objects holding only what is stored; the computed
// members (positions, counts, linked groups, the checklist) are added on the way out.
struct StoreCatalog {
    int storeId = 0;
    std::vector<Json> categories;     // id, uuid, name, description, status, availability_id
    std::vector<Json> products;       // id, uuid, category_id, ..., image_url, option_group_ids, tags
    std::vector<Json> optionGroups;   // id, uuid, name, ..., options
    std::vector<Json> availabilities; // id, name, start_date, end_date, hours
    std::vector<Json> coupons;        // the coupon's members and its results
    Json settings = Json::object();   // merchant, profile, channel, takeout, hours, areas, payments
    bool published = false;

    Json *category(long long id);
    Json *product(long long id);
    Json *optionGroup(long long id);
    Json *availability(long long id);
    Json *coupon(long long id);
};

class CatalogStore
{
public:
    struct Upload {
        QByteArray contentType;
        QByteArray data;
    };

    void clear();
    // The store's catalog, made empty with default settings on first use.
    StoreCatalog &of(int storeId);
    bool has(int storeId) const;
    bool slugTaken(const std::string &slug, int exceptStoreId) const;

    // Answers of the read calls.
    Json catalogJson(const StoreCatalog &catalog) const;
    Json categoryJson(const StoreCatalog &catalog, const Json &category) const;
    Json productJson(const StoreCatalog &catalog, const Json &product) const;
    Json optionGroupJson(const StoreCatalog &catalog, const Json &group) const;
    Json availabilityJson(const StoreCatalog &catalog, const Json &availability) const;
    static Json couponJson(const Json &coupon);
    Json settingsJson(const StoreCatalog &catalog, bool courierAvailable) const;
    Json activationJson(const StoreCatalog &catalog) const;

    static Json availableTags();
    static Json availablePaymentMethods();
    static Json availableTimezones();
    static Json couponTypes();
    static QString storefrontDomain();
    static Json defaultSettings(const std::string &storeName);

    // Pictures sent by the client, kept in memory and served under /media/catalog/uploads/.
    std::string keepUpload(const QString &baseUrl, const QByteArray &contentType, const QByteArray &data);
    const Upload *upload(const std::string &name) const;

    QString baseUrl; // for the addresses of pictures

private:
    // Every group with its position and `used_in`, by id: worked out once per answer.
    std::map<long long, Json> renderedGroups(const StoreCatalog &catalog) const;
    Json productJson(const Json &product, long long index, const std::map<long long, Json> &groups) const;
    Json categoryJson(const StoreCatalog &catalog, const Json &category, long long index,
                      const std::map<long long, Json> &groups) const;

    std::deque<StoreCatalog> m_catalogs;
    std::map<std::string, Upload> m_uploads;
    int m_uploadCounter = 0;
};

// Today's window of a list of hours as the storefront reads it, for is_open / next_opening_at.
struct OpeningState {
    bool open = false;
    std::optional<QDateTime> nextOpening;
    static OpeningState at(const Json &hours, const QDateTime &now);
};
