// JSON text -> StorefrontStatus (the storefront's open/closed answer).
#include "fuzz_support.h"
#include "models/storefront_status.h"

// Runs the status reader on each input that parses as JSON; a JsonParseError counts as a refusal,
// another standard exception aborts.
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
    FuzzSupport::readsCleanly([&] { (void)StorefrontStatus::fromJson(*json); });
    return 0;
}
