#pragma once

#include <QtTest/QTest>

// Each area's QtTest classes share one binary; CTest starts it once per class, named after the
// class's file (`tests-kit test_kit_formats`), so every class still runs in a fresh process and
// `ctest -R test_kit_formats` still picks one.
namespace TestRegistry {
using Runner = int (*)(int argc, char **argv);

// Registers the runner under the base name of `file` (its __FILE__).
bool add(const char *file, Runner runner);
// Runs the class named by argv[1] with the remaining arguments; `--list` prints the names.
int run(int argc, char **argv);
} // namespace TestRegistry

// What QTEST_MAIN does, as a registered runner instead of main().
#define RIDODOR_TEST_RUNNER(TestObject, ...)                                                       \
    namespace {                                                                                    \
    int ridodorRun##TestObject(int argc, char **argv)                                              \
    {                                                                                              \
        QTest::Internal::callInitMain<TestObject>();                                               \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool ridodorRegistered##TestObject =                                    \
        TestRegistry::add(__FILE__, &ridodorRun##TestObject);                                      \
    }

#define RIDODOR_TEST_MAIN(TestObject) RIDODOR_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
#define RIDODOR_TEST_GUILESS_MAIN(TestObject) \
    RIDODOR_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
