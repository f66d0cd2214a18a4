// A storage file of any content -> the file back end's read: a corrupt or foreign file gives no
// value (the file set aside), never an error or a crash.
#include "fuzz_support.h"
#include "repositories/file_storage_backend.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ridodor-fuzz-storage-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("storage.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    FileStorageBackend backend(path);
    for (const char *key : {"user", "settings", "printers", "device", ""}) {
        try {
            auto task = backend.read(QString::fromUtf8(key));
            (void)QCoro::waitFor(task);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "storage read threw: %s\n", e.what());
            std::abort();
        }
    }
    // A file that does not read is set aside beside itself: one per run would pile up.
    if (!backend.setAsidePath().isEmpty())
        QFile::remove(backend.setAsidePath());
    return 0;
}
