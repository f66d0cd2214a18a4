#include "bounded_json.h"

#include "errors.h"

namespace {
// Bracket depth outside strings, as the parser will see it: on every prefix the parser accepts,
// both agree, and the parser stops at the first byte it does not. nlohmann's own depth callback
// would do, but its parser then walks each array again at every object's end (quadratic).
bool nestsDeeperThan(const char *begin, const char *end, int limit)
{
    int depth = 0;
    bool inString = false;
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p == end)
                    break;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}
} // namespace

Json BoundedJson::parse(const char *begin, const char *end, std::size_t maxBytes, const char *what)
{
    const auto size = std::size_t(end - begin);
    if (size > maxBytes)
        throw JsonParseError(QString::fromUtf8(what), QStringLiteral("%1 bytes, acima do limite de %2")
                                                          .arg(qulonglong(size))
                                                          .arg(qulonglong(maxBytes)));
    if (nestsDeeperThan(begin, end, kMaxDepth))
        throw JsonParseError(QString::fromUtf8(what),
                             QStringLiteral("aninhamento acima de %1 níveis").arg(kMaxDepth));
    return Json::parse(begin, end, nullptr, false);
}
