/*
 * Starts a private X server, launches one program at a time on it and times that program's first
 * window by map events and then by reading pixels back. Xvfb::start must succeed before launch,
 * which uses the server's display name and its one connection. The pid that launch returns belongs
 * to the caller, who can pass it to residentMiB while the program runs and must end with stop.
 * Times and memory read -1 when they could not be measured. spread and printRow turn the collected
 * figures into table rows.
 */
#pragma once
// Watches programs start on a private Xvfb: when their first window is mapped, when it is first
// painted, and how much of them is resident. The programs are started with posix_spawn so that
// nothing of this process (no Qt) stands between the clock and the exec.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace xprobe {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Xvfb
{
public:
    // A black root (-br): a window that has not painted yet reads back as black.
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            // The pipe's write end stays open across exec, and Xvfb writes the display number it
            // picked there, so no fixed number can clash with a running server.
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-br", "-nolisten", "tcp",
                     "-noreset", static_cast<char *>(nullptr));
            // Reached only if exec fails. Leaving at once closes the child's write end, so the
            // parent reads end of file and start returns false.
            std::_Exit(127);
        }
        ::close(fds[1]);
        char buffer[32] = {};
        ssize_t got = 0;
        // The number may arrive in pieces, so reading goes on until the newline. Stopping at 31
        // bytes keeps the last byte of the buffer zero as a terminator.
        while (got < 31) {
            const ssize_t n = ::read(fds[0], buffer + got, 31 - got);
            if (n <= 0)
                break;
            got += n;
            if (std::memchr(buffer, '\n', got))
                break;
        }
        ::close(fds[0]);
        if (got <= 0)
            return false;
        // "99\n" becomes ":99".
        m_display = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
        m_conn = xcb_connect(m_display.c_str(), nullptr);
        if (xcb_connection_has_error(m_conn))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        // On the root window this mask reports the mapping of its direct children, which are the
        // top-level windows, and not of widgets nested inside them.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
        return true;
    }
    ~Xvfb()
    {
        if (m_conn)
            xcb_disconnect(m_conn);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &display() const { return m_display; }
    xcb_connection_t *conn() const { return m_conn; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = 0;
};

// A mappedMs of 0 or more with paintedMs at -1 means the window appeared but no paint was seen
// before the timeout.
struct Start {
    pid_t pid = -1;
    double mappedMs = -1;
    double paintedMs = -1;
};

// Entries in extraEnv win over inherited ones of the same name. Returns -1 when the program can't
// be started.
inline pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string &x) { return x.substr(0, x.find('=')) == name; });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // These arrays point into the strings of argv and env, so neither may change before
    // posix_spawn returns.
    std::vector<char *> cargv, cenv;
    for (const auto &a : argv)
        cargv.push_back(const_cast<char *>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto &e : env)
        cenv.push_back(const_cast<char *>(e.c_str()));
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The programs' chatter would disturb the table.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// True when any pixel of a small square in the middle of the window is not black.
inline bool painted(xcb_connection_t *conn, xcb_window_t window, int width, int height)
{
    // In a 1280 x 720 window the square starts at 632, 352. For a tiny window the start is clamped
    // to 0; if the square still doesn't fit, the server answers with an error and the result is
    // false.
    const int side = 16;
    auto *reply = xcb_get_image_reply(conn,
                                      xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::max(0, width / 2 - side / 2),
                                                    std::max(0, height / 2 - side / 2), side, side, ~0u),
                                      nullptr);
    if (!reply)
        return false;
    const uint8_t *data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    bool any = false;
    for (int i = 0; i < length && !any; ++i)
        any = data[i] != 0;
    free(reply);
    return any;
}

// Starts the program and waits for its first top-level window to be mapped and then painted.
inline Start launch(Xvfb &x, const std::vector<std::string> &argv, std::vector<std::string> env, int timeoutMs = 20000)
{
    env.push_back("DISPLAY=" + x.display());
    xcb_connection_t *conn = x.conn();
    // Drop what earlier runs left queued.
    while (xcb_generic_event_t *old = xcb_poll_for_event(conn))
        free(old);
    Start start;
    // Taken before the spawn, so the cost of creating the process is part of both times.
    const Clock::time_point t0 = Clock::now();
    start.pid = spawn(argv, env);
    if (start.pid < 0)
        return start;
    xcb_window_t window = 0;
    int width = 0, height = 0;
    pollfd pfd{xcb_get_file_descriptor(conn), POLLIN, 0};
    while (msSince(t0) < timeoutMs && start.mappedMs < 0) {
        ::poll(&pfd, 1, 5);
        while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
            // The mask strips the flag that marks events sent by another client. Only the first
            // map counts; later events are still drained and freed.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && start.mappedMs < 0) {
                start.mappedMs = msSince(t0);
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            }
            free(event);
        }
    }
    // No window came in time, but pid is still set and the process still has to be stopped.
    if (!window)
        return start;
    if (auto *geometry = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr)) {
        width = geometry->width;
        height = geometry->height;
        free(geometry);
    }
    // The deadline still counts from t0: a window mapped after 19,000 ms has 1,000 ms left of the
    // default timeout to paint.
    while (msSince(t0) < timeoutMs) {
        if (painted(conn, window, width, height)) {
            start.paintedMs = msSince(t0);
            break;
        }
        ::usleep(500);
    }
    return start;
}

// The kernel gives VmRSS in kB, so 204800 becomes 200 MiB. Returns -1 if the process is gone.
inline double residentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

inline void stop(pid_t pid)
{
    // kill treats 0 and negative pids as groups of processes, so a failed launch must not get that
    // far.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // Allows about 2 seconds (200 waits of 10 ms) for a normal exit before SIGKILL. waitpid also
    // reaps the child, so no zombie is left.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Median and spread (lowest, highest) of a set of figures.
struct Spread {
    double median = 0, low = 0, high = 0;
};
// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 3, 4, 10 gives 3.5. An empty set gives zeros.
inline Spread spread(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

// The goal is judged on the median of the ratios passed in, not on app.median divided by
// floor.median, which can differ.
inline void printRow(const char *figure, const Spread &app, const Spread &floor, const Spread &ratio, double goal,
                     const char *unit)
{
    std::printf("%-44s %8.1f %s [%6.1f-%6.1f]  %7.1f %s [%6.1f-%6.1f]  %5.2fx [%4.2f-%4.2f]  goal <= %.1fx  %s\n", figure,
                app.median, unit, app.low, app.high, floor.median, unit, floor.low, floor.high, ratio.median, ratio.low,
                ratio.high, goal, ratio.median <= goal ? "met" : "NOT met");
}

} // namespace xprobe
