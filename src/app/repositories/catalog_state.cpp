/*
 * Creates each notifier on first use and never deletes it, so references to it stay valid until
 * exit.
 */
#include "catalog_state.h"

Notifier<std::optional<Catalog>> &catalog()
{
    static auto *n = new Notifier<std::optional<Catalog>>();
    return *n;
}

Notifier<std::optional<StoreSettings>> &storeSettings()
{
    static auto *n = new Notifier<std::optional<StoreSettings>>();
    return *n;
}

void clearCatalogState()
{
    catalog().setValue(std::nullopt);
    storeSettings().setValue(std::nullopt);
}
