#pragma once

struct DevContext;
struct StoreCatalog;

// The demo store's storefront: a menu of about 150 dishes in a dozen categories, option groups,
// schedules, coupons and settings; and a large generated menu for the benchmarks.
class DemoMenu
{
public:
    static constexpr int kLargeProducts = 3000;
    static constexpr int kLargeOptionGroups = 300;

    // Seeds the demo store (after DemoSeed, which empties the state); `large` seeds the large
    // menu instead of the demo one.
    static void apply(DevContext &context, bool large);
    // Replaces the store's menu (categories, products, option groups) with a generated one.
    static void large(DevContext &context, StoreCatalog &catalog, int products, int optionGroups);
};
