/*
 * Keeps a table from class name to runner, filled by add() during static initialisation, and lets
 * run() pass the command line to the one runner it names.
 */
#include "test_registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// Built on first use, because add() is called from static initialisers in other source files,
// whose order is not fixed.
std::map<std::string, TestRegistry::Runner> &runners()
{
    static std::map<std::string, TestRegistry::Runner> all;
    return all;
}

std::string baseName(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

bool TestRegistry::add(const char *file, Runner runner)
{
    // On a duplicate name emplace keeps the first runner.
    const auto [it, fresh] = runners().emplace(baseName(file), runner);
    if (!fresh)
        std::fprintf(stderr, "test class registered twice: %s\n", it->first.c_str());
    return fresh;
}

int TestRegistry::run(int argc, char **argv)
{
    // A bare start also lists the names but returns 2, so it cannot pass for a successful run.
    if (argc < 2 || std::strcmp(argv[1], "--list") == 0) {
        for (const auto &entry : runners())
            std::printf("%s\n", entry.first.c_str());
        return argc < 2 ? 2 : 0;
    }
    const auto found = runners().find(argv[1]);
    if (found == runners().end()) {
        std::fprintf(stderr, "no test class named %s (see --list)\n", argv[1]);
        return 2;
    }
    // The class sees the program name and whatever came after its own name.
    std::vector<char *> args{argv[0]};
    // "prog test_x -v2" becomes "prog -v2". The closing null is not counted in argc.
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(int(args.size()) - 1, args.data());
}
