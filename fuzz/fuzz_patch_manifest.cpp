// JSON text -> the patch manifest the update page downloads. Whatever it accepts names a real patch
// for this build to fetch over http or https, never a file or another scheme.
#include "fuzz_support.h"
#include "services/patch_updater.h"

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
        const auto manifest = PatchUpdater::Manifest::fromJson(*json);
        if (!manifest)
            return;
        FUZZ_CHECK(!manifest->version.isEmpty() && manifest->patch > 0 && manifest->url.isValid());
        const QString scheme = manifest->url.scheme();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    });
    return 0;
}
