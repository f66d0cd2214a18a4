/*
 * Runs the storefront's catalogue, store settings, schedules and coupons between the pages and
 * CatalogService. A load takes a number, raises its loading flag, and stores its answer only if no
 * newer load has started and the controller is still in use. Saves and deletes report their result
 * in a toast and then reload the lists they touched. The catalogue and store settings go to shared
 * state, while schedules and coupons stay in the controller. One instance serves a session; reset
 * retires it and clears the shared state, so coroutines check for that after each wait before
 * touching members.
 */
#include "catalog_controller.h"

#include "controllers_manager.h"
#include "core/run_detached.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "models/user.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "services/catalog_service.h"

#include <QPointer>

namespace {
// Returned by reference so that instance() can fill the slot and reset() can empty it. Being a
// local static, it is built on first use and does not depend on the order in which other globals
// start.
std::shared_ptr<CatalogController> &catalogControllerSlot()
{
    static std::shared_ptr<CatalogController> slot;
    return slot;
}

// The heartbeat refreshes storefrontStatus, so the board sees a store change at once.
QCoro::Task<> heartbeatIfSignedIn()
{
    const auto user = currentUser().value();
    if (user && user->authenticated)
        co_await User::heartbeat();
}
} // namespace

CatalogController::CatalogController() = default;
CatalogController::~CatalogController() = default;

// Builds the controller on the first call and after each reset, and registers reset along with it.
// Keep the registration inside the branch, or each call would add another callback.
std::shared_ptr<CatalogController> CatalogController::instance()
{
    auto &slot = catalogControllerSlot();
    if (!slot) {
        slot = std::make_shared<CatalogController>();
        ControllersManager::registerCallback(&CatalogController::reset);
    }
    return slot;
}

void CatalogController::reset()
{
    // The flag is set before the slot lets go, because someone else may still hold the shared
    // pointer and keep the object alive. QPointer then stays non-null, and m_retired is what tells
    // a running load to stop. The shared state is cleared last, and a load that ends later finds
    // itself retired and does not fill it again.
    auto &slot = catalogControllerSlot();
    if (slot)
        slot->m_retired = true;
    slot.reset();
    clearCatalogState();
}

std::shared_ptr<CatalogService> CatalogController::service()
{
    // Kept for the controller's life: the bearer is fixed when a client is built, and the
    // controller itself is rebuilt for the next user.
    if (!m_service)
        m_service = std::make_shared<CatalogService>();
    return m_service;
}

// ---- loads -------------------------------------------------------------------------------

QCoro::Task<> CatalogController::doGetCatalog()
{
    // Taken before the first wait, because the controller may be destroyed while the request is
    // out. After the wait, self must be tested before any member is read; the order of the
    // conditions below relies on short-circuiting.
    QPointer<CatalogController> self(this);
    // This local shared pointer keeps the service alive for the length of the request, even if the
    // controller that made it goes away.
    auto client = service();
    // The number tells this load from later ones. If load 1 is still out when load 2 starts, the
    // counter is 2: load 1 finds 1 != 2 and leaves without a trace, and m_loading stays true until
    // load 2 ends.
    const quint64 load = ++m_catalogLoad;
    m_loading = true;
    emit changed();
    try {
        Catalog fresh = co_await client->getCatalog();
        // An older load that ends last must not put back older data.
        if (!self || self->m_retired || load != self->m_catalogLoad)
            co_return;
        catalog().setValue(std::move(fresh));
        m_loading = false;
        emit changed();
    } catch (const std::exception &e) {
        // An outdated or retired load fails silently: its error no longer matters to what is
        // shown, and the loading flag belongs to the newer load.
        if (!self || self->m_retired || load != self->m_catalogLoad)
            co_return;
        m_loading = false;
        emit changed();
        AppToasts::showError(e);
    }
}

QCoro::Task<> CatalogController::doGetStore()
{
    QPointer<CatalogController> self(this);
    auto client = service();
    // The store has its own counter, so a catalogue load never cancels a store load. doSaveStore
    // also advances it, to discard loads that started before the save.
    const quint64 load = ++m_storeLoad;
    m_loadingStore = true;
    emit changed();
    try {
        StoreSettings fresh = co_await client->getStore();
        if (!self || self->m_retired || load != self->m_storeLoad)
            co_return;
        storeSettings().setValue(std::move(fresh));
        m_loadingStore = false;
        emit changed();
    } catch (const std::exception &e) {
        if (!self || self->m_retired || load != self->m_storeLoad)
            co_return;
        m_loadingStore = false;
        emit changed();
        AppToasts::showError(e);
    }
}

QCoro::Task<> CatalogController::doGetAvailabilities()
{
    QPointer<CatalogController> self(this);
    auto client = service();
    const quint64 load = ++m_availabilityLoad;
    m_loadingAvailabilities = true;
    emit changed();
    try {
        QList<StoreAvailability> fresh = co_await client->getAvailabilities();
        if (!self || self->m_retired || load != self->m_availabilityLoad)
            co_return;
        // Kept in the controller rather than in shared state, so the schedules go when the
        // controller does.
        m_availabilities = std::move(fresh);
        m_loadingAvailabilities = false;
        emit changed();
    } catch (const std::exception &e) {
        if (!self || self->m_retired || load != self->m_availabilityLoad)
            co_return;
        m_loadingAvailabilities = false;
        emit changed();
        AppToasts::showError(e);
    }
}

QCoro::Task<> CatalogController::doGetCoupons()
{
    QPointer<CatalogController> self(this);
    auto client = service();
    const quint64 load = ++m_couponLoad;
    m_loadingCoupons = true;
    emit changed();
    try {
        CouponList fresh = co_await client->getCoupons();
        if (!self || self->m_retired || load != self->m_couponLoad)
            co_return;
        // The coupons and their types come in one answer and are replaced together before
        // changed() is emitted, so a listener never sees new coupons beside old types.
        m_coupons = std::move(fresh.cupons);
        m_couponTypes = std::move(fresh.tipos);
        m_loadingCoupons = false;
        emit changed();
    } catch (const std::exception &e) {
        if (!self || self->m_retired || load != self->m_couponLoad)
            co_return;
        m_loadingCoupons = false;
        emit changed();
        AppToasts::showError(e);
    }
}

QCoro::Task<> CatalogController::runReloads(int reloads)
{
    // The reloads argument is a set of bits: reloadAvailabilities | reloadCatalog runs the first
    // two steps and skips the third. The steps run one after another, and the controller is
    // checked between them because each may outlast it. A failed load shows its own notice and
    // does not throw, so the next step still runs.
    QPointer<CatalogController> self(this);
    if (reloads & reloadAvailabilities)
        co_await doGetAvailabilities();
    if (!self || m_retired)
        co_return;
    if (reloads & reloadCatalog)
        co_await doGetCatalog();
    if (!self || m_retired)
        co_return;
    if (reloads & reloadCoupons)
        co_await doGetCoupons();
}

// ---- the store's state -------------------------------------------------------------------

QCoro::Task<StorefrontStatus> CatalogController::pauseStore(bool paused)
{
    // Its own client: a sign-out while the call is out must not touch the dropped controller's.
    CatalogService client;
    // A failure is not caught or announced here; it reaches the caller, and the shared status
    // keeps its previous value.
    const StorefrontStatus status = co_await client.pauseStore(paused);
    storefrontStatus().setValue(status);
    co_return status;
}

QCoro::Task<StorefrontStatus> CatalogController::openStore()
{
    CatalogService client;
    const StorefrontStatus status = co_await client.openStore();
    storefrontStatus().setValue(status);
    co_return status;
}

// ---- saves and deletes -------------------------------------------------------------------

QCoro::Task<bool> CatalogController::runSave(QString overlay, QCoro::Task<> request, QString success, int reloads)
{
    // The overlay text is used only to know whether there is an overlay to hide: the caller has
    // already shown it, and an empty text means none was shown.
    QPointer<CatalogController> self(this);
    try {
        // A QCoro task starts when it is called, so the request is already running by now. An
        // exception it met is held in the task and thrown at this wait, which is why the handler
        // here catches it.
        co_await std::move(request);
    } catch (const std::exception &e) {
        if (!overlay.isEmpty())
            LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    if (!overlay.isEmpty())
        LoadingOverlay::hide();
    AppToasts::success(success);
    // The request has succeeded whatever became of the controller, so the notice and the true
    // result stand; only the reload is skipped after a sign-out.
    if (self && !m_retired)
        co_await runReloads(reloads);
    co_return true;
}

QCoro::Task<bool> CatalogController::doSaveStore(Json payload, std::optional<QByteArray> coverBytes,
                                                 std::optional<QString> coverFilename,
                                                 std::optional<QByteArray> logoBytes,
                                                 std::optional<QString> logoFilename)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando a loja, por favor aguarde..."));
    // Declared outside the try so that the answer outlives it; it is always filled once the code
    // gets past the catch.
    std::optional<StoreSettings> saved;
    try {
        saved = co_await client->saveStore(std::move(payload), std::move(coverBytes), std::move(coverFilename),
                                           std::move(logoBytes), std::move(logoFilename));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    if (self && !m_retired) {
        // The answer is the store as saved; a load still on its way is older than it.
        ++m_storeLoad;
        // The flag must be cleared here. If load 4 is still out, the counter is now 5, so load 4
        // will leave without touching the flag and the page would stay in its loading state.
        m_loadingStore = false;
        storeSettings().setValue(std::move(saved));
    }
    AppToasts::success(QStringLiteral("Loja atualizada!"));
    co_await heartbeatIfSignedIn();
    // Emitted after the heartbeat, so listeners also see the store status it brought. The
    // controller is checked again because that wait may have outlasted it.
    if (self)
        emit self->changed();
    co_return true;
}

QCoro::Task<bool> CatalogController::doSaveProduct(Json payload, std::optional<QByteArray> imageBytes,
                                                   std::optional<QString> imageFilename, std::optional<qint64> id)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando produto, por favor aguarde..."));
    try {
        // The arguments are moved into the call, so they are empty afterwards; id is passed by
        // value and still chooses the notice below. No id means a new product.
        co_await client->saveProduct(std::move(payload), id, std::move(imageBytes), std::move(imageFilename));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    AppToasts::success(id ? QStringLiteral("Produto atualizado!") : QStringLiteral("Produto criado!"));
    // The reload is skipped for a retired controller, while the heartbeat after it has its own
    // sign-in check and needs nothing from this object.
    if (self && !m_retired)
        co_await doGetCatalog();
    co_await heartbeatIfSignedIn();
    co_return true;
}

QCoro::Task<bool> CatalogController::doDeleteProduct(CatalogProduct product)
{
    auto client = service();
    const QString text = QStringLiteral("Excluindo produto, por favor aguarde...");
    // Shown before the request is built in the next statement, because calling the service already
    // starts it. runSave hides it again on either outcome.
    LoadingOverlay::show(text);
    co_return co_await runSave(text, client->deleteProduct(product.id), QStringLiteral("Produto excluído!"),
                               reloadCatalog);
}

QCoro::Task<> CatalogController::doToggleProduct(CatalogProduct product)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    Json fields = Json::object();
    // Only the status is sent, so the other fields are not part of the request. The new value is
    // the opposite of what the caller's copy says: an available product is sent as "unavailable".
    fields["status"] = product.isAvailable() ? "unavailable" : "available";
    try {
        co_await client->patchProduct(product.id, std::move(fields));
    } catch (const std::exception &e) {
        AppToasts::showError(e);
        // This task carries no result, so the error is thrown on after the notice to let the
        // caller know that the switch did not take. The reload below is then skipped.
        throw;
    }
    if (self && !m_retired)
        co_await doGetCatalog();
}

QCoro::Task<bool> CatalogController::doSaveCategory(QString name, std::optional<QString> description,
                                                    std::optional<qint64> availabilityId, std::optional<qint64> id)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando categoria, por favor aguarde..."));
    try {
        co_await client->saveCategory(std::move(name), std::move(description), availabilityId, id);
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    // As with products, an id means an update and its absence a new category. The categories are
    // part of the catalogue, so the whole catalogue is reloaded.
    AppToasts::success(id ? QStringLiteral("Categoria atualizada!") : QStringLiteral("Categoria criada!"));
    if (self && !m_retired)
        co_await doGetCatalog();
    co_return true;
}

QCoro::Task<bool> CatalogController::doDeleteCategory(qint64 id)
{
    auto client = service();
    const QString text = QStringLiteral("Excluindo categoria, por favor aguarde...");
    LoadingOverlay::show(text);
    co_return co_await runSave(text, client->deleteCategory(id), QStringLiteral("Categoria excluída!"), reloadCatalog);
}

QCoro::Task<bool> CatalogController::doSaveOptionGroup(CatalogOptionGroup group)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando complementos, por favor aguarde..."));
    try {
        // The group is moved into the request and must not be read after this line.
        co_await client->saveOptionGroup(std::move(group));
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    AppToasts::success(QStringLiteral("Complementos salvos!"));
    if (self && !m_retired)
        co_await doGetCatalog();
    co_return true;
}

QCoro::Task<bool> CatalogController::doDeleteOptionGroup(qint64 id)
{
    auto client = service();
    const QString text = QStringLiteral("Excluindo complementos, por favor aguarde...");
    LoadingOverlay::show(text);
    co_return co_await runSave(text, client->deleteOptionGroup(id), QStringLiteral("Complementos excluídos!"),
                               reloadCatalog);
}

void CatalogController::reorderFailed(const std::exception &error)
{
    AppToasts::showError(error);
    // Brings back the order the server holds after a refused move. The load runs detached because
    // this is called from catch handlers, where a coroutine may not wait, and a retired controller
    // starts none.
    if (!m_retired)
        runDetached(doGetCatalog(), QStringLiteral("cardápio"));
}

QCoro::Task<> CatalogController::doReorderProducts(qint64 categoryId, QList<qint64> ids)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    try {
        // Sends the ids of one category's products in their new order. Success is silent and
        // reloads nothing; a failure is announced but not thrown on, so the caller cannot tell it
        // from the task's end.
        co_await client->reorderProducts(categoryId, std::move(ids));
    } catch (const std::exception &e) {
        // If the controller is gone there is nothing left to reload, but the operator still learns
        // of the failure.
        if (self)
            self->reorderFailed(e);
        else
            AppToasts::showError(e);
    }
}

QCoro::Task<> CatalogController::doReorderCategories(QList<qint64> ids)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    try {
        co_await client->reorderCategories(std::move(ids));
    } catch (const std::exception &e) {
        if (self)
            self->reorderFailed(e);
        else
            AppToasts::showError(e);
    }
}

QCoro::Task<bool> CatalogController::doSaveAvailability(Json payload, std::optional<qint64> id)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando agenda, por favor aguarde..."));
    try {
        co_await client->saveAvailability(std::move(payload), id);
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    AppToasts::success(id ? QStringLiteral("Agenda atualizada!") : QStringLiteral("Agenda criada!"));
    // Only the schedules are fetched again after a save; deleting one also reloads the catalogue.
    if (self && !m_retired)
        co_await doGetAvailabilities();
    co_return true;
}

QCoro::Task<bool> CatalogController::doDeleteAvailability(StoreAvailability availability)
{
    // Without an id there is nothing to ask the server to delete. The result is false with no
    // notice, unlike a failed request, which shows one.
    if (!availability.id)
        co_return false;
    auto client = service();
    // Products and categories may have lost the schedule: both lists come back.
    co_return co_await runSave({}, client->deleteAvailability(*availability.id), QStringLiteral("Agenda removida"),
                               reloadAvailabilities | reloadCatalog);
}

QCoro::Task<bool> CatalogController::doSaveCoupon(Json payload, std::optional<qint64> id)
{
    QPointer<CatalogController> self(this);
    auto client = service();
    LoadingOverlay::show(QStringLiteral("Salvando cupom, por favor aguarde..."));
    try {
        co_await client->saveCoupon(std::move(payload), id);
    } catch (const std::exception &e) {
        LoadingOverlay::hide();
        AppToasts::showError(e);
        co_return false;
    }
    LoadingOverlay::hide();
    AppToasts::success(id ? QStringLiteral("Cupom atualizado!") : QStringLiteral("Cupom criado!"));
    // Reloading coupons also refreshes their types, as both come in the same answer.
    if (self && !m_retired)
        co_await doGetCoupons();
    co_return true;
}

QCoro::Task<bool> CatalogController::doDeleteCoupon(StoreCoupon coupon)
{
    if (!coupon.id)
        co_return false;
    auto client = service();
    // The empty overlay text tells runSave that no overlay was raised, so it hides none.
    co_return co_await runSave({}, client->deleteCoupon(*coupon.id), QStringLiteral("Cupom removido"), reloadCoupons);
}

// ---- address look-ups --------------------------------------------------------------------

QCoro::Task<QList<PlaceSuggestion>> CatalogController::doSearchPlaces(QString text, QString sessionToken)
{
    auto client = service();
    try {
        co_return co_await client->searchPlaces(std::move(text), std::move(sessionToken));
    } catch (const std::exception &) {
        // A failed search looks the same as one without matches. It stays silent, so a lookup made
        // while the operator is typing does not raise notices.
        co_return QList<PlaceSuggestion>{};
    }
}

QCoro::Task<std::optional<PlaceDetails>> CatalogController::doPlaceDetails(QString placeId, QString sessionToken)
{
    auto client = service();
    try {
        co_return co_await client->placeDetails(std::move(placeId), std::move(sessionToken));
    } catch (const std::exception &e) {
        // Unlike the search and the geocoding, this failure is announced; the caller gets no value
        // either way and needs no notice of its own.
        AppToasts::showError(e);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<PlaceDetails>> CatalogController::doGeocode(QString address)
{
    auto client = service();
    try {
        co_return co_await client->geocode(std::move(address));
    } catch (const std::exception &) {
        // An empty result here covers a failed request too, and nothing is shown, so telling the
        // operator is left to the caller.
        co_return std::nullopt;
    }
}
