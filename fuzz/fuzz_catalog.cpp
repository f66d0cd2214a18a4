// JSON text -> the storefront readers: the whole menu, the store's settings, coupons, schedules and
// the address search's answers. Their derived texts are built too (they index into what was read),
// and what is written back for a save reads back the same.
#include "fuzz_support.h"
#include "models/catalog/catalog.h"
#include "models/catalog/place_result.h"
#include "models/catalog/store_availability.h"
#include "models/catalog/store_coupon.h"
#include "models/catalog/store_settings.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = FuzzSupport::json(data, size);
    if (!json)
        return 0;
    FuzzSupport::readsCleanly([&] {
        const Catalog menu = Catalog::fromJson(*json);
        (void)menu.allProducts();
        for (const CatalogOptionGroup &group : menu.optionGroups) {
            (void)group.ruleLabel();
            const Json written = group.toJson();
            FUZZ_CHECK(CatalogOptionGroup::fromJson(written).toJson() == written);
        }
    });
    FuzzSupport::readsCleanly([&] {
        const StoreSettings store = StoreSettings::fromJson(*json);
        (void)store.distanceBands();
        (void)store.neighborhoods();
        if (store.activation)
            (void)store.activation->pending();
    });
    FuzzSupport::readsCleanly([&] { (void)StoreCoupon::fromJson(*json).resumo(); });
    FuzzSupport::readsCleanly([&] {
        const StoreAvailability schedule = StoreAvailability::fromJson(*json);
        (void)schedule.resumo();
        const Json written = schedule.toJson();
        FUZZ_CHECK(StoreAvailability::fromJson(written).toJson() == written);
    });
    FuzzSupport::readsCleanly([&] { (void)PlaceSuggestion::fromJson(*json); });
    FuzzSupport::readsCleanly([&] { (void)PlaceDetails::fromJson(*json); });
    return 0;
}
