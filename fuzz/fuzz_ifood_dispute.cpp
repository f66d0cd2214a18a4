// JSON text -> the iFood dispute readers: the handshake dispute payload and the cancel reasons.
#include "fuzz_support.h"
#include "models/ifood/ifood_cancel_reason.h"
#include "models/ifood/ifood_handshake_dispute.h"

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
    FuzzSupport::readsCleanly([&] { (void)IfoodHandshakeDispute::fromJson(*json); });
    FuzzSupport::readsCleanly([&] { (void)IfoodCancelReason::fromJson(*json); });
    return 0;
}
