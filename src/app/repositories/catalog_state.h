#pragma once

#include "core/notifier.h"
#include "models/catalog/catalog.h"
#include "models/catalog/store_settings.h"

#include <optional>

// The signed-in store's storefront, as last loaded. Both start empty and are emptied at sign-out.
Notifier<std::optional<Catalog>> &catalog();
Notifier<std::optional<StoreSettings>> &storeSettings();

// Empties both (and tells their listeners).
void clearCatalogState();
