// The ridodor program: chooses the application library (the newest signed patch, or the one
// installed with the program), loads it, then enters the host.
#include "patch_choice.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QByteArray launcherFolder()
{
    char buffer[4096];
    const ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (size <= 0)
        return ".";
    QByteArray path(buffer, size);
    return path.left(path.lastIndexOf('/'));
}

// Sign-in and marketplace tokens live in this process's memory: a crash must not write them
// into a core file. A developer who needs one sets RIDODOR_ALLOW_CORE_DUMPS=1.
void keepTokensOutOfCoreFiles()
{
    if (qgetenv("RIDODOR_ALLOW_CORE_DUMPS") == "1")
        return;
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Also stops a core handler in a pipe, and other programs of the user reading our memory.
    ::prctl(PR_SET_DUMPABLE, 0);
}
} // namespace

int main(int argc, char **argv)
{
    keepTokensOutOfCoreFiles();
#ifdef RIDODOR_LAUNCHER_TEST_KEY
    // The tests' launcher trusts the tests' key instead of the build's.
    PatchChoice patches(PatchChoice::folderForThisBuild(), QStringLiteral(RIDODOR_LAUNCHER_TEST_KEY));
#else
    PatchChoice patches = PatchChoice::forThisBuild();
#endif
    void *library = nullptr;
    PatchChoice::OpenPatch patch = patches.choose();
    if (patch) {
        library = ::dlopen(patch.loadName().constData(), RTLD_NOW | RTLD_GLOBAL);
        patch.close();
        if (library) {
            std::fprintf(stderr, "ridodor: patch %d loaded\n", patches.currentPatch());
        } else {
            std::fprintf(stderr, "ridodor: patch %d set aside, it does not load: %s\n", patches.currentPatch(), ::dlerror());
            patches.loadFailed();
        }
    }
    // The installed library: beside the program once installed, else where the build left it
    // (named in full: under the address sanitizer dlopen does not see the program's run path).
    const QByteArray installed[] = {launcherFolder() + "/libridodor-app.so", RIDODOR_BUILT_APP_LIBRARY};
    for (const QByteArray &candidate : installed) {
        if (!library && QFile::exists(QFile::decodeName(candidate)))
            library = ::dlopen(candidate.constData(), RTLD_NOW | RTLD_GLOBAL);
    }
    if (!library) {
        std::fprintf(stderr, "ridodor: the application library does not load: %s\n", ::dlerror());
        return 1;
    }
    // The host needs "libridodor-app.so": the library loaded above already answers to that name.
    const QByteArray hostPath = launcherFolder() + "/libridodor-host.so";
    void *host = ::dlopen(hostPath.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!host) {
        std::fprintf(stderr, "ridodor: %s\n", ::dlerror());
        return 1;
    }
    using Entry = int (*)(int, char **);
    auto entry = reinterpret_cast<Entry>(::dlsym(host, "ridodorHostMain"));
    if (!entry) {
        std::fprintf(stderr, "ridodor: %s\n", ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
