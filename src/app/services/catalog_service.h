#pragma once

#include "base_service.h"
#include "models/catalog/catalog.h"
#include "models/catalog/place_result.h"
#include "models/catalog/store_coupon.h"
#include "models/catalog/store_settings.h"
#include "models/storefront_status.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Coupons with the type labels the storefront offers.
struct CouponList {
    QList<StoreCoupon> cupons;
    QList<QPair<QString, QString>> tipos; // value → label, in order
};

// The backend's storefront endpoints ("catalog/..."). Holds no state: each call is one request,
// its reply read into the catalog records or into the common error. Saves that carry pictures go
// as multipart forms, the rest as JSON.
class CatalogService : public BaseService
{
public:
    using BaseService::BaseService;
    using FormFields = QList<QPair<QString, QString>>;

    QCoro::Task<Catalog> getCatalog();
    QCoro::Task<StoreSettings> getStore();
    // A form when a logo or a cover goes along.
    QCoro::Task<StoreSettings> saveStore(Json payload, std::optional<QByteArray> coverBytes = std::nullopt,
                                         std::optional<QString> coverFilename = std::nullopt,
                                         std::optional<QByteArray> logoBytes = std::nullopt,
                                         std::optional<QString> logoFilename = std::nullopt);

    // Creates without an id, updates with one. A form only when both the picture and its name are given.
    QCoro::Task<CatalogProduct> saveProduct(Json payload, std::optional<qint64> id = std::nullopt,
                                            std::optional<QByteArray> imageBytes = std::nullopt,
                                            std::optional<QString> imageFilename = std::nullopt);
    QCoro::Task<CatalogProduct> patchProduct(qint64 id, Json fields);
    QCoro::Task<> deleteProduct(qint64 id);
    QCoro::Task<> reorderProducts(qint64 categoryId, QList<qint64> ids);

    QCoro::Task<CatalogCategory> saveCategory(QString name, std::optional<QString> description,
                                              std::optional<qint64> availabilityId, std::optional<qint64> id = std::nullopt);
    QCoro::Task<> deleteCategory(qint64 id);
    QCoro::Task<> reorderCategories(QList<qint64> ids);

    // A form when some option carries a newly picked picture.
    QCoro::Task<CatalogOptionGroup> saveOptionGroup(CatalogOptionGroup group);
    QCoro::Task<> deleteOptionGroup(qint64 id);

    // POST catalog/store/pause {"paused": paused}: the store's status after it.
    QCoro::Task<StorefrontStatus> pauseStore(bool paused);
    // POST catalog/store/open {}: opens a store that is closed only by its hours. Same reply.
    QCoro::Task<StorefrontStatus> openStore();

    QCoro::Task<QList<StoreAvailability>> getAvailabilities();
    QCoro::Task<StoreAvailability> saveAvailability(Json payload, std::optional<qint64> id = std::nullopt);
    QCoro::Task<> deleteAvailability(qint64 id);

    QCoro::Task<CouponList> getCoupons();
    QCoro::Task<StoreCoupon> saveCoupon(Json payload, std::optional<qint64> id = std::nullopt);
    QCoro::Task<> deleteCoupon(qint64 id);

    // Any answer but 200 gives no suggestions instead of an error.
    QCoro::Task<QList<PlaceSuggestion>> searchPlaces(QString text, QString sessionToken);
    QCoro::Task<PlaceDetails> placeDetails(QString placeId, QString sessionToken);
    // The address as typed names its number. Any answer but 200 gives none.
    QCoro::Task<std::optional<PlaceDetails>> geocode(QString address);

    // The payload as form fields, in order: objects as key[sub], lists as key[0], key[1]…,
    // booleans as "1"/"0", reals always with a decimal point. A null is an empty field and an
    // empty list one empty "key[]", so a cleared value is saved rather than silently kept.
    static FormFields multipartFields(const Json &payload);

private:
    struct FilePart {
        QString name;
        QString filename;
        QByteArray bytes;
    };
    QCoro::Task<HttpResponse> sendForm(QString path, const Json &payload, bool update, QList<FilePart> files);
    // A record with an id is updated in place; a new one is created.
    QCoro::Task<HttpResponse> putOrPost(QString path, Json body, bool update);
    static StorefrontStatus storefrontOf(const HttpResponse &response);
};
