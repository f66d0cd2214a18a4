// JSON text -> Setting, both as the backend sends it and as it is stored; the stored form reads
// back the same.
#include "fuzz_support.h"
#include "models/setting.h"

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
    for (const bool fromApi : {true, false}) {
        FuzzSupport::readsCleanly([&] {
            const Setting setting = fromApi ? Setting::fromApiJson(*json) : Setting::fromJson(*json);
            const Json stored = setting.toJson();
            FUZZ_CHECK(Setting::fromJson(stored).toJson() == stored);
        });
    }
    return 0;
}
