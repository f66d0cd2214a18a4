// Start-up and memory at the splash, paired against the toolkit's floor (a minimal Qt Widgets
// program showing one 1280 x 720 window), on a private Xvfb:
// - exec until the first window is mapped, and until it is first painted;
// - resident memory a second after the first paint, and the shared objects open by then.
// The app starts with its backend down (a closed port) and an empty data folder each run.
// Each pair runs the two programs back to back, in alternating order; the ratio is taken per pair,
// so that load from other work on the machine falls on both sides alike.
#include "x_probe.h"

#include <filesystem>
#include <set>

namespace {
std::string folder(const std::string &name)
{
    const std::string path = std::filesystem::temp_directory_path().string() + "/bench-startup-" +
                             std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

struct Sample {
    double mapped = -1, painted = -1, resident = -1;
    int objects = 0;
    bool mesa = false;
};

Sample run(xprobe::Xvfb &x, const std::string &program, const std::vector<std::string> &env)
{
    Sample sample;
    const xprobe::Start start = xprobe::launch(x, {program}, env);
    sample.mapped = start.mappedMs;
    sample.painted = start.paintedMs;
    if (start.paintedMs >= 0) {
        ::usleep(1000 * 1000);
        sample.resident = xprobe::residentMiB(start.pid);
        std::ifstream maps("/proc/" + std::to_string(start.pid) + "/maps");
        std::set<std::string> objects;
        std::string line;
        while (std::getline(maps, line)) {
            const auto slash = line.find('/');
            if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
                objects.insert(line.substr(slash));
        }
        sample.objects = int(objects.size());
        for (const auto &o : objects)
            sample.mesa = sample.mesa || o.find("swrast") != std::string::npos || o.find("libLLVM") != std::string::npos;
    }
    xprobe::stop(start.pid);
    return sample;
}
} // namespace

int main(int argc, char **argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 15;
    xprobe::Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "bench-startup: Xvfb did not start (scripts/setup-deps installs it)\n");
        return 1;
    }
    const std::string data = folder("data"), runtime = folder("runtime");
    const std::vector<std::string> appEnv = {
        "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + data + "/config", "XDG_RUNTIME_DIR=" + runtime,
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "RIDODOR_BACKEND_URL=http://127.0.0.1:9/api/",
        "RIDODOR_REALTIME_URL=ws://127.0.0.1:9/realtime/v1", "RIDODOR_PATCH_MANIFEST_URL=", "RIDODOR_SENTRY_DSN=",
        "QT_QPA_PLATFORM=xcb"};
    const std::vector<std::string> floorEnv = {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime};

    // One of each first, unmeasured: the page cache then holds both programs' libraries.
    run(x, RIDODOR_APP_BIN, appEnv);
    run(x, RIDODOR_MINIMAL_WINDOW_BIN, floorEnv);

    std::vector<double> appMapped, floorMapped, mappedRatio, appPainted, floorPainted, paintedRatio, appResident,
        floorResident, residentRatio;
    Sample lastApp, lastFloor;
    for (int i = 0; i < pairs; ++i) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Sample app, floor;
        if (i % 2) {
            floor = run(x, RIDODOR_MINIMAL_WINDOW_BIN, floorEnv);
            app = run(x, RIDODOR_APP_BIN, appEnv);
        } else {
            app = run(x, RIDODOR_APP_BIN, appEnv);
            floor = run(x, RIDODOR_MINIMAL_WINDOW_BIN, floorEnv);
        }
        if (app.painted < 0 || floor.painted < 0 || app.resident < 0 || floor.resident < 0) {
            std::fprintf(stderr, "pair %d: a window never painted (app %.1f ms, floor %.1f ms)\n", i, app.painted,
                         floor.painted);
            continue;
        }
        appMapped.push_back(app.mapped);
        floorMapped.push_back(floor.mapped);
        mappedRatio.push_back(app.mapped / floor.mapped);
        appPainted.push_back(app.painted);
        floorPainted.push_back(floor.painted);
        paintedRatio.push_back(app.painted / floor.painted);
        appResident.push_back(app.resident);
        floorResident.push_back(floor.resident);
        residentRatio.push_back(app.resident / floor.resident);
        lastApp = app;
        lastFloor = floor;
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(runtime);
    std::printf("start-up against a minimal Qt window, %zu pairs, median [lowest-highest]; the machine may be busy:\n"
                "only the per-pair ratio is meant to be compared\n",
                mappedRatio.size());
    std::printf("%-44s %-30s %-31s %s\n", "", "ridodor", "minimal window", "ratio");
    using xprobe::printRow;
    using xprobe::spread;
    printRow("exec until the first window is mapped", spread(appMapped), spread(floorMapped), spread(mappedRatio), 1.5, "ms ");
    printRow("exec until its first paint", spread(appPainted), spread(floorPainted), spread(paintedRatio), 1.5, "ms ");
    printRow("resident 1 s after the first paint (splash)", spread(appResident), spread(floorResident),
             spread(residentRatio), 2.0, "MiB");
    std::printf("shared objects open at the splash: ridodor %d, minimal window %d; Mesa (swrast/LLVM) loaded: %s\n",
                lastApp.objects, lastFloor.objects, lastApp.mesa ? "yes" : "no");
    return mappedRatio.empty() ? 1 : 0;
}
