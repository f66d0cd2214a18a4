/*
 * Receives error-report envelopes over HTTP, splits each into a header and its items, and appends
 * the result to the shared context's reports. The parser walks the bytes with one position that
 * only moves forward, reading a JSON line and then the payload it describes. The route adds the
 * project, the auth header and the arrival time before storing. An envelope that fails to parse is
 * answered with 400 and nothing of it is kept.
 */
#include "sentry_intake.h"

#include "dev_context.h"
#include "order_converter.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIntake, "ridodor.devserver.intake")

namespace {

// Valid JSON that is not an object, such as a number or a list, also gives nullopt. For header
// lines that is an error; for payloads it only selects the base64 form.
std::optional<Json> parseLine(const QByteArray &line)
{
    Json parsed = Json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

std::optional<Json> SentryIntake::parseEnvelope(const QByteArray &body, std::string &error)
{
    // Without a newline the whole body is the header, and the item loop does not run.
    qsizetype pos = body.indexOf('\n');
    const auto header = parseLine(pos < 0 ? body : body.left(pos));
    if (!header) {
        error = "A primeira linha do envelope não é um objeto JSON.";
        return std::nullopt;
    }
    Json items = Json::array();
    pos = pos < 0 ? body.size() : pos + 1;
    while (pos < body.size()) {
        const qsizetype end = body.indexOf('\n', pos);
        const QByteArray itemLine = body.mid(pos, end < 0 ? -1 : end - pos);
        if (itemLine.trimmed().isEmpty()) {
            pos = end < 0 ? body.size() : end + 1;
            continue;
        }
        const auto itemHeader = parseLine(itemLine);
        if (!itemHeader) {
            error = "Cabeçalho de item inválido no envelope.";
            return std::nullopt;
        }
        pos = end < 0 ? body.size() : end + 1;
        QByteArray payload;
        // A declared length lets a payload contain newlines or binary bytes; without one, the
        // payload ends at the next newline.
        const auto length = jsonInt(*itemHeader, "length");
        if (length) {
            // With the payload starting at 40 in a body of 100 bytes, a length of 60 fits exactly
            // and 61 is refused. Without the test, mid() would quietly return a shortened payload.
            if (*length < 0 || pos + *length > body.size()) {
                error = "O tamanho declarado de um item passa do fim do envelope.";
                return std::nullopt;
            }
            payload = body.mid(pos, *length);
            pos += *length;
            // The newline after a counted payload is a separator and optional, so the last item
            // may end with the body.
            if (pos < body.size() && body[pos] == '\n')
                ++pos;
        } else {
            const qsizetype payloadEnd = body.indexOf('\n', pos);
            payload = body.mid(pos, payloadEnd < 0 ? -1 : payloadEnd - pos);
            pos = payloadEnd < 0 ? body.size() : payloadEnd + 1;
        }
        // The size is the payload's byte count before any base64. Other payloads are encoded
        // because JSON strings must be valid UTF-8, which raw bytes may not be.
        Json item{{"header", *itemHeader}, {"size", payload.size()}};
        if (const auto json = parseLine(payload))
            item["payload"] = *json;
        else
            item["payload_base64"] = payload.toBase64().toStdString();
        items.push_back(std::move(item));
    }
    return Json{{"header", *header}, {"items", items}};
}

void SentryIntake::addRoutes(HttpRouter &router)
{
    router.add("POST", "/sentry/api/{project}/envelope", [this](HttpRequest &r) {
        std::string error;
        auto envelope = parseEnvelope(r.body, error);
        if (!envelope)
            return HttpReply::message(400, error);
        (*envelope)["project"] = r.param("project");
        (*envelope)["auth"] = r.header("x-sentry-auth").toStdString();
        (*envelope)["received_at"] = isoNow();
        // A header without an event id is still accepted, and the reply then carries a null id.
        const Json id = (*envelope)["header"].value("event_id", Json());
        m_context.reports.push_back(*envelope);
        qCInfo(lcIntake) << "relatório de erro recebido, projeto" << QString::fromStdString(r.param("project"));
        return HttpReply::json(200, {{"id", id}});
    });
}
