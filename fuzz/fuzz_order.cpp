// JSON text -> Order and everything it carries (products, options, customer, address, connection),
// then the derived values the board asks of every order.
#include "fuzz_support.h"
#include "models/order.h"
#include "models/user.h"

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
        const Order order = Order::fromJson(*json);
        User manager;
        manager.role = RoleEnum::admin;
        (void)order.statusesAvailable(&manager);
        (void)order.statusesNoCard(&manager);
        (void)order.statusesAvailable(nullptr);
        (void)order.aguardandoPreparo(QDateTime::fromSecsSinceEpoch(1'800'000'000));
        // The relay message is written from what was read; it must always serialise.
        (void)order.toJson().dump();
    });
    return 0;
}
