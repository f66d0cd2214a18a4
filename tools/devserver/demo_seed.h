#pragma once

struct DevContext;
class OrdersApi;

// The demo store everything starts from, and what a reset goes back to.
class DemoSeed
{
public:
    static constexpr const char *kOwnerEmail = "marta@cantinadamarta.com.br";
    static constexpr const char *kOwnerPassword = "ridodor123";
    static constexpr const char *kCashierEmail = "caio@cantinadamarta.com.br";
    static constexpr const char *kCashierPassword = "caixa123";
    static constexpr const char *kHandoverToken = "demo-handover-5c1e2a";
    static constexpr int kStoreId = 1;
    static constexpr int kOwnerId = 1;
    static constexpr int kCashierId = 2;

    static void apply(DevContext &context, OrdersApi &orders);
};
