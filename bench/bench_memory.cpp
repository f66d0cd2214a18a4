// Resident memory signed in, the board holding 500 live orders from ridodor-devserver, paired
// against the toolkit's floor (a minimal Qt Widgets program showing one 1280 x 720 window) on a
// private Xvfb. The app signs in with the demo owner's hand-over link; its figure is read once
// the resident size has settled (two seconds with less than 1 MiB of change). Each pair runs the
// two programs back to back, alternating which goes first, so that other work on the machine
// falls on both sides alike.
#include "devserver_process.h"
#include "x_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>

namespace {
// Gives an empty directory that only its owner can enter, as XDG_RUNTIME_DIR requires. The process
// id in the name keeps two benchmarks running at once from deleting each other's files.
std::string folder(const std::string &name)
{
    const std::string path = std::filesystem::temp_directory_path().string() + "/bench-memory-" +
                             std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// storage.json holds the user as a string that is itself JSON, hence the two parses. A missing
// file, a half-written one or an absent token all come out as false, so the caller can simply keep
// polling.
bool signedIn(const std::string &data)
{
    QFile file(QString::fromStdString(data) + QStringLiteral("/br.com.ridodor.desktop/storage.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject map = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject user = QJsonDocument::fromJson(map.value(QStringLiteral("user")).toString().toUtf8()).object();
    return !user.value(QStringLiteral("api_token")).toString().isEmpty();
}

// The resident size once it stops moving; -1 when the program died or never settled.
double settled(pid_t pid, int timeoutMs = 30000)
{
    const auto t0 = xprobe::Clock::now();
    std::vector<double> window;
    while (xprobe::msSince(t0) < timeoutMs) {
        const double now = xprobe::residentMiB(pid);
        if (now < 0)
            return -1;
        window.push_back(now);
        // Keeps the last 8 samples, which at 250 ms apart span about two seconds.
        if (window.size() > 8)
            window.erase(window.begin());
        // Samples from 210.0 to 210.8 MiB count as settled, while 210.0 to 211.5 do not. The
        // figure returned is the newest sample, not an average.
        if (window.size() == 8 && *std::max_element(window.begin(), window.end()) -
                                          *std::min_element(window.begin(), window.end()) < 1.0)
            return now;
        ::usleep(250 * 1000);
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the number of pairs; text that is not a number becomes 0, which runs
    // no pair and ends with status 1.
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 7;
    DevServerProcess server;
    if (!server.start({"--time-scale", "1"})) {
        std::fprintf(stderr, "bench-memory: ridodor-devserver did not start\n");
        return 1;
    }
    xprobe::Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "bench-memory: Xvfb did not start (scripts/setup-deps installs it)\n");
        return 1;
    }
    const std::string data = folder("data"), runtime = folder("runtime");
    const std::string api = server.url(QStringLiteral("/api/")).toString().toStdString();
    const std::string realtime = "ws://127.0.0.1:" + std::to_string(server.port()) + "/realtime/v1";
    // The app's data goes to a private folder, the same one signedIn reads, and its addresses
    // point at the local devserver.
    const std::vector<std::string> appEnv = {
        "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + data + "/config", "XDG_RUNTIME_DIR=" + runtime,
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "RIDODOR_BACKEND_URL=" + api,
        "RIDODOR_REALTIME_URL=" + realtime, "RIDODOR_PATCH_MANIFEST_URL=", "RIDODOR_SENTRY_DSN=", "QT_QPA_PLATFORM=xcb"};
    const std::vector<std::string> floorEnv = {"QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime};
    const std::vector<std::string> appArgv = {RIDODOR_APP_BIN, "ridodor://login?auth_token=demo-handover-5c1e2a"};
    const char *providers[] = {"storefront", "ifood", "anotaai", "deliverymuch"};

    auto runApp = [&]() -> double {
        server.reset();
        Json orders = Json::array();
        // The four providers take turns, so each has 125 of the 500 orders.
        for (int i = 0; i < 500; ++i)
            orders.push_back({{"provider", providers[i % 4]}});
        if (server.json("POST", QStringLiteral("/__control/orders/batch"), {{"orders", orders}}).status != 201) {
            std::fprintf(stderr, "bench-memory: the devserver refused the 500 orders\n");
            return -1;
        }
        // Without this wipe, signedIn would find the token of the previous run and the reading
        // would start before this run had signed in.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const xprobe::Start start = xprobe::launch(x, appArgv, appEnv);
        double resident = -1;
        const auto t0 = xprobe::Clock::now();
        // Waits only if the window was painted, and for at most 30 s.
        while (start.paintedMs >= 0 && xprobe::msSince(t0) < 30000 && !signedIn(data))
            ::usleep(100 * 1000);
        // Asked again because the loop also ends on a timeout; then the figure stays -1 and the
        // pair is dropped. The app is stopped either way.
        if (signedIn(data))
            resident = settled(start.pid);
        xprobe::stop(start.pid);
        return resident;
    };
    auto runFloor = [&]() -> double {
        const xprobe::Start start = xprobe::launch(x, {RIDODOR_MINIMAL_WINDOW_BIN}, floorEnv);
        const double resident = start.paintedMs >= 0 ? settled(start.pid) : -1;
        xprobe::stop(start.pid);
        return resident;
    };

    std::vector<double> appResident, floorResident, ratio;
    for (int i = 0; i < pairs; ++i) {
        double a, f;
        // Even pairs run the app first and odd ones the floor, so 7 pairs start 4 times with the
        // app and 3 times with the floor.
        if (i % 2) {
            f = runFloor();
            a = runApp();
        } else {
            a = runApp();
            f = runFloor();
        }
        // One failed half drops the whole pair, which keeps the three lists equal in length and
        // matched by index.
        if (a < 0 || f < 0) {
            std::fprintf(stderr, "pair %d: no figure (app %.1f MiB, floor %.1f MiB)\n", i, a, f);
            continue;
        }
        appResident.push_back(a);
        floorResident.push_back(f);
        // The ratio is taken within a pair, whose two runs are close in time: 150 MiB over 50 MiB
        // gives 3.0. The printed median is over these ratios, not a ratio of the two medians.
        ratio.push_back(a / f);
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(runtime);
    std::printf("memory against a minimal Qt window, %zu pairs, median [lowest-highest]:\n", ratio.size());
    xprobe::printRow("resident signed in, board with 500 orders", xprobe::spread(appResident),
                     xprobe::spread(floorResident), xprobe::spread(ratio), 2.5, "MiB");
    // The status tells only whether at least one pair gave a figure, not how the ratio turned out.
    return ratio.empty() ? 1 : 0;
}
