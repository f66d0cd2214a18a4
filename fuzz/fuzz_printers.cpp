// Stored text -> the configured printers; what is stored again reads back the same.
#include "fuzz_support.h"
#include "printing/impressoras.h"

// Decodes arbitrary stored text, builds each printer's derived values, then checks that encoding
// is stable.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString stored = FuzzSupport::text(data, size);
    FuzzSupport::readsCleanly([&] {
        const QList<ImpressoraPtr> printers = Impressoras::decode(stored);
        for (const ImpressoraPtr &printer : printers) {
            (void)printer->fontSize();
            (void)printer->description();
        }
        const QString again = Impressoras::encode(printers);
        // The comparison starts from the first encoding, not from the input, because arbitrary
        // text need not be in the form encode writes.
        FUZZ_CHECK(Impressoras::encode(Impressoras::decode(again)) == again);
    });
    return 0;
}
