// JSON text -> a Delivery Much order document as the polling loop reads it; the journal's form of
// the event reads back the same.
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
    Provider deliveryMuch;
    deliveryMuch.id = 9;
    deliveryMuch.provider = ProviderEnum::deliverymuch;
    FuzzSupport::readsCleanly([&] {
        const std::optional<Event> event = Event::fromDeliveryMuchEvent(*json, deliveryMuch);
        if (!event)
            return;
        const Json kept = event->toJson();
        FUZZ_CHECK(Event::fromJson(kept).toJson() == kept);
    });
    return 0;
}
