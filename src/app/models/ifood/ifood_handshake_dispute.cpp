/*
 * Builds a dispute from an event payload, whose fields sit in two nested objects both called
 * metadata. The outer one must exist and carries the identity, the dates and the alternatives; the
 * inner one carries the complaint's details and may be absent. Each list entry goes through its
 * own record's reader, and an exception from one of them abandons the whole dispute.
 */
#include "ifood_handshake_dispute.h"

#include "ifood_json.h"

using namespace IfoodJson;

namespace {
QDateTime ifoodDisputeInstant(const Json &metadata, const char *key)
{
    const QString text = JsonRead::requireText(metadata, key);
    const auto parsed = JsonRead::parseDateTime(text);
    if (!parsed)
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("data inválida"));
    return *parsed;
}
} // namespace

IfoodHandshakeDispute IfoodHandshakeDispute::fromJson(const Json &payload)
{
    requireObject(payload, "payload");
    const Json &m = member(payload, "metadata");
    requireObject(m, "metadata");
    IfoodHandshakeDispute d;
    d.disputeId = JsonRead::requireText(m, "disputeId");
    d.action = JsonRead::requireText(m, "action");
    // Checked for presence but not stored in the record.
    JsonRead::requireText(payload, "orderId");
    d.message = textOrNull(m, "message");
    d.alternatives = listOf<IfoodDisputeAlternative>(m, "alternatives", &IfoodDisputeAlternative::fromJson);
    d.expiresAt = ifoodDisputeInstant(m, "expiresAt");
    d.createdAt = ifoodDisputeInstant(m, "createdAt");
    // No requireObject here: without this inner object the four lists below read as empty.
    const Json &n = member(m, "metadata");
    d.items = listOf<IfoodItem>(n, "items", &IfoodItem::fromJson);
    d.garnishItems = listOf<IfoodGarnishItem>(n, "garnishItems", &IfoodGarnishItem::fromJson);
    d.evidences = listOf<IfoodMedia>(n, "evidences", &IfoodMedia::fromJson);
    // A reason that is not text fails the read instead of being skipped.
    const auto reasons = listOf<QString>(n, "acceptCancellationReasons", [](const Json &value) {
        if (!value.is_string())
            throw JsonParseError(QStringLiteral("acceptCancellationReasons"), QStringLiteral("não é um texto"));
        return JsonRead::toQString(value.get<std::string>());
    });
    d.acceptCancellationReasons = QStringList(reasons.begin(), reasons.end());
    return d;
}
