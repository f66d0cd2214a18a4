// A hand-over address -> the host's token parser -> the "token||flags" split the sign-in uses.
#include "fuzz_support.h"
#include "host_bridge.h"
#include "models/hand_over_token.h"

// Checks the split on two texts per input, the token taken from the address and the raw address
// itself, so separators reach it even when the token parser drops them.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

namespace {
void fuzzHandOverSplit(const QString &text)
{
    const HandOverToken handOver = HandOverToken::split(text);
    FUZZ_CHECK(!handOver.token.contains(QLatin1String("||")));
    // Flags exist exactly when the separator does; without it, the whole text must come back as
    // the token.
    FUZZ_CHECK(handOver.flags.has_value() == text.contains(QLatin1String("||")));
    if (!handOver.flags)
        FUZZ_CHECK(handOver.token == text);
    (void)handOver.isEmpty();
    (void)handOver.openAddProvider();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = FuzzSupport::text(data, size);
    fuzzHandOverSplit(HostBridge::tokenFromAddress(address));
    fuzzHandOverSplit(address);
    return 0;
}
