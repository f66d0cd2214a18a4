#pragma once

#include "core/json_read.h"

#include <QByteArray>
#include <cstddef>

// The one parser for JSON that comes from outside (backend and marketplace answers, realtime
// frames, the patch manifest). A hostile peer can send nesting deep enough that the parser
// itself, a copy or dump() overflows the stack, or a body too big to hold: both are refused
// before a tree is built.
class BoundedJson
{
public:
    // Containers inside containers; far above any record we read.
    static constexpr int kMaxDepth = 64;
    // Orders and catalog answers are large but bounded.
    static constexpr std::size_t kAnswerMaxBytes = std::size_t(32) << 20;
    static constexpr std::size_t kFrameMaxBytes = std::size_t(4) << 20;

    // The value, or a discarded one when the text is not JSON. Throws JsonParseError (naming
    // `what`) when the text is over maxBytes or nested deeper than kMaxDepth.
    static Json parse(const char *begin, const char *end, std::size_t maxBytes, const char *what);
    static Json parse(const QByteArray &bytes, std::size_t maxBytes, const char *what)
    {
        return parse(bytes.constData(), bytes.constData() + bytes.size(), maxBytes, what);
    }
};
