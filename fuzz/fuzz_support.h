#pragma once

#include "core/bounded_json.h"
#include "core/errors.h"
#include "core/json_read.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// What every target shares: one quiet application object, bytes as JSON or text, and a check
// that stops the run (so libFuzzer keeps the input) when something that must hold does not.
namespace FuzzSupport {

// Warnings about unreadable input are expected by the million; only a fatal message matters.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

inline void init()
{
    static int argc = 1;
    static char name[] = "ridodor-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = nullptr;
    if (app)
        return;
    qputenv("TZ", "America/Sao_Paulo");
    qInstallMessageHandler(quietMessages);
    app = new QCoreApplication(argc, argv);
}

// Through the limits every outside answer goes through: a refusal there is a clean one.
inline std::optional<Json> json(const uint8_t *data, size_t size)
{
    Json value;
    try {
        const auto *text = reinterpret_cast<const char *>(data);
        value = BoundedJson::parse(text, text + size, BoundedJson::kAnswerMaxBytes, "entrada");
    } catch (const JsonParseError &) {
        return std::nullopt;
    }
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

// Runs a reader: a JsonParseError is the clean refusal; anything else thrown is a finding.
template<typename F>
bool readsCleanly(F &&read)
{
    try {
        read();
        return true;
    } catch (const JsonParseError &) {
        return false;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "reader threw something other than a parse error: %s\n", e.what());
        std::abort();
    }
}

} // namespace FuzzSupport

#define FUZZ_CHECK(cond)                                                                            \
    do {                                                                                            \
        if (!(cond))                                                                                \
            FuzzSupport::fail(#cond, __FILE__, __LINE__);                                           \
    } while (0)
