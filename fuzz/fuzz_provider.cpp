// JSON text -> Provider (one marketplace connection); what is written of it reads back the same.
#include "fuzz_support.h"
#include "models/provider.h"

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
        const Json written = Provider::fromJson(*json).toJson();
        FUZZ_CHECK(Provider::fromJson(written).toJson() == written);
    });
    return 0;
}
