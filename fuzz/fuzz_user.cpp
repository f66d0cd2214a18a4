// JSON text -> User with its connections; what is stored of it reads back the same.
#include "fuzz_support.h"
#include "models/user.h"

// Does the shared setup once, then reads each input as a User and checks that the written form no
// longer changes when it is read and written again, for the user and for each provider alone.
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
        const User user = User::fromJson(*json);
        (void)user.getFirstName();
        (void)user.hasExpiredProviders();
        // The input is not compared with the result: the first written form is the reference.
        const Json stored = user.toJson();
        const Json again = User::fromJson(stored).toJson();
        FUZZ_CHECK(again == stored);
        for (const auto &provider : user.providers) {
            const Json written = provider->toJson();
            FUZZ_CHECK(Provider::fromJson(written).toJson() == written);
        }
    });
    return 0;
}
