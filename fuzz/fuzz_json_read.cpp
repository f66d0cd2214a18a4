// The lenient readers every record leans on: numbers, integers, flags, texts and dates, on any
// JSON value and on the raw text as a date.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)JsonRead::parseDateTime(FuzzSupport::text(data, size));
    const auto json = FuzzSupport::json(data, size);
    if (!json)
        return 0;
    (void)JsonRead::textOf(*json);
    (void)JsonRead::lenientNumber(*json);
    (void)JsonRead::intFromText(*json);
    (void)JsonRead::strictFlag(*json);
    if (json->is_string())
        (void)JsonRead::parseDateTime(JsonRead::toQString(json->get<std::string>()));
    if (json->is_object()) {
        for (const auto &item : json->items()) {
            const std::string key = item.key();
            (void)JsonRead::optText(*json, key.c_str());
            (void)JsonRead::optDateTime(*json, key.c_str());
            (void)JsonRead::strictFlag(*json, key.c_str());
            FuzzSupport::readsCleanly([&] { (void)JsonRead::requireInt(*json, key.c_str()); });
            FuzzSupport::readsCleanly([&] { (void)JsonRead::requireText(*json, key.c_str()); });
        }
    }
    return 0;
}
