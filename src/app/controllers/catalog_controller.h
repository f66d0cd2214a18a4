#pragma once

#include "core/json_read.h"
#include "models/catalog/catalog.h"
#include "models/catalog/place_result.h"
#include "models/catalog/store_coupon.h"
#include "models/catalog/store_settings.h"
#include "models/storefront_status.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

class CatalogService;

// The storefront operations shared by the catalog page, the store settings page and their
// dialogs. One instance for the program, dropped at sign-out together with the catalog and store
// notifiers. Each do… shows its own overlay and notices; saves answer whether they worked.
class CatalogController : public QObject
{
    Q_OBJECT
public:
    CatalogController();
    ~CatalogController() override;

    // The shared instance, built on first use.
    static std::shared_ptr<CatalogController> instance();

    bool loading() const { return m_loading; }
    bool loadingStore() const { return m_loadingStore; }
    bool loadingCoupons() const { return m_loadingCoupons; }
    bool loadingAvailabilities() const { return m_loadingAvailabilities; }
    const QList<StoreCoupon> &coupons() const { return m_coupons; }
    const QList<QPair<QString, QString>> &couponTypes() const { return m_couponTypes; }
    const QList<StoreAvailability> &availabilities() const { return m_availabilities; }

    // Loads: only the newest of overlapping loads is applied; a failure keeps what was there.
    QCoro::Task<> doGetCatalog();
    QCoro::Task<> doGetStore();
    QCoro::Task<> doGetAvailabilities();
    QCoro::Task<> doGetCoupons();
    // The store paused, resumed or opened out of its hours; the answer goes to storefrontStatus, so
    // the board's banner shows it at once. Failures are thrown to the caller, which tells them.
    QCoro::Task<StorefrontStatus> pauseStore(bool paused);
    QCoro::Task<StorefrontStatus> openStore();

    QCoro::Task<bool> doSaveStore(Json payload, std::optional<QByteArray> coverBytes = std::nullopt,
                                  std::optional<QString> coverFilename = std::nullopt,
                                  std::optional<QByteArray> logoBytes = std::nullopt,
                                  std::optional<QString> logoFilename = std::nullopt);
    QCoro::Task<bool> doSaveProduct(Json payload, std::optional<QByteArray> imageBytes = std::nullopt,
                                    std::optional<QString> imageFilename = std::nullopt,
                                    std::optional<qint64> id = std::nullopt);
    QCoro::Task<bool> doDeleteProduct(CatalogProduct product);
    // Flips available/unavailable. A failure is shown and then thrown to the caller.
    QCoro::Task<> doToggleProduct(CatalogProduct product);
    QCoro::Task<bool> doSaveCategory(QString name, std::optional<QString> description,
                                     std::optional<qint64> availabilityId, std::optional<qint64> id = std::nullopt);
    QCoro::Task<bool> doDeleteCategory(qint64 id);
    QCoro::Task<bool> doSaveOptionGroup(CatalogOptionGroup group);
    QCoro::Task<bool> doDeleteOptionGroup(qint64 id);
    // A failure reloads the catalog so the server's order is back on screen.
    QCoro::Task<> doReorderProducts(qint64 categoryId, QList<qint64> ids);
    QCoro::Task<> doReorderCategories(QList<qint64> ids);

    QCoro::Task<bool> doSaveAvailability(Json payload, std::optional<qint64> id = std::nullopt);
    QCoro::Task<bool> doDeleteAvailability(StoreAvailability availability);
    QCoro::Task<bool> doSaveCoupon(Json payload, std::optional<qint64> id = std::nullopt);
    QCoro::Task<bool> doDeleteCoupon(StoreCoupon coupon);

    // Empty on any failure, without a notice.
    QCoro::Task<QList<PlaceSuggestion>> doSearchPlaces(QString text, QString sessionToken);
    // None after an error notice.
    QCoro::Task<std::optional<PlaceDetails>> doPlaceDetails(QString placeId, QString sessionToken);
    // None on any failure, without a notice.
    QCoro::Task<std::optional<PlaceDetails>> doGeocode(QString address);

signals:
    void changed();

private:
    enum Reload { reloadCatalog = 1, reloadAvailabilities = 2, reloadCoupons = 4 };
    std::shared_ptr<CatalogService> service();
    // Overlay (when text is given), request, then the notice and the reloads in the order
    // schedules, catalog, coupons; false after a failure.
    QCoro::Task<bool> runSave(QString overlay, QCoro::Task<> request, QString success, int reloads);
    QCoro::Task<> runReloads(int reloads);
    void reorderFailed(const std::exception &error);
    static void reset();

    std::shared_ptr<CatalogService> m_service;
    // Set at sign-out: answers still on their way must not reach the next user's screens.
    bool m_retired = false;
    bool m_loading = false;
    bool m_loadingStore = false;
    bool m_loadingCoupons = false;
    bool m_loadingAvailabilities = false;
    quint64 m_catalogLoad = 0;
    quint64 m_storeLoad = 0;
    quint64 m_couponLoad = 0;
    quint64 m_availabilityLoad = 0;
    QList<StoreCoupon> m_coupons;
    QList<QPair<QString, QString>> m_couponTypes;
    QList<StoreAvailability> m_availabilities;
};
