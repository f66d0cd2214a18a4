// JSON text -> the Delivery Much company record.
#include "fuzz_support.h"
#include "models/deliverymuch/delivery_much_company.h"

// Feeds each input that parses as JSON to the company reader, which may refuse it with a
// JsonParseError; any other standard exception aborts.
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
    FuzzSupport::readsCleanly([&] { (void)DeliveryMuchCompany::fromJson(*json); });
    return 0;
}
