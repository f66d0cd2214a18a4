#include "bounded_json.h"

#include "errors.h"

namespace {
// Thrown out of the parser's callback: it stops the parse at the first container too deep,
// before the parser pushes it.
struct BoundedJsonTooDeep {};
} // namespace

Json BoundedJson::parse(const char *begin, const char *end, std::size_t maxBytes, const char *what)
{
    const auto size = std::size_t(end - begin);
    if (size > maxBytes)
        throw JsonParseError(QString::fromUtf8(what), QStringLiteral("%1 bytes, acima do limite de %2")
                                                          .arg(qulonglong(size))
                                                          .arg(qulonglong(maxBytes)));
    // The callback sees the number of open containers before a new one starts.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
            && depth >= kMaxDepth)
            throw BoundedJsonTooDeep{};
        return true;
    };
    try {
        return Json::parse(begin, end, limitDepth, false);
    } catch (const BoundedJsonTooDeep &) {
        throw JsonParseError(QString::fromUtf8(what),
                             QStringLiteral("aninhamento acima de %1 níveis").arg(kMaxDepth));
    }
}
