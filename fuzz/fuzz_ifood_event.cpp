// JSON text -> an iFood polling event; what the journal keeps of it reads back the same. The
// journal's own reader gets the same bytes.
#include "fuzz_support.h"
#include "models/event.h"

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
    Provider ifood;
    ifood.id = 7;
    ifood.provider = ProviderEnum::ifood;
    FuzzSupport::readsCleanly([&] {
        const std::optional<Event> event = Event::fromIfoodEvent(*json, ifood);
        if (!event)
            return;
        const Json kept = event->toJson();
        FUZZ_CHECK(Event::fromJson(kept).toJson() == kept);
    });
    FuzzSupport::readsCleanly([&] {
        const Json kept = Event::fromJson(*json).toJson();
        FUZZ_CHECK(Event::fromJson(kept).toJson() == kept);
    });
    return 0;
}
