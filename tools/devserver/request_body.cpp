/*
 * Turns a raw request body into one JSON object plus a map of uploaded files. Reading picks a
 * decoder by content type: JSON is taken whole, while both form types become an ordered list of
 * name and text pairs. Those names are then split into segments and built into a tree made of
 * objects only, and a second pass turns objects with numeric keys into lists. The second pass has
 * to wait for the last field, because a form may give its positions in any order.
 */
#include "request_body.h"

#include "multipart_form.h"

#include <algorithm>

namespace {

// "a[b][0]" -> {"a", "b", "0"}; "tags[]" -> {"tags", ""}. A name whose brackets do not close
// is a plain name, as PHP and Rack read it.
QStringList nameSegments(const QString &name)
{
    // A name that begins with a bracket has no base key, so position 0 counts as a plain name just
    // like -1.
    const qsizetype open = name.indexOf(u'[');
    if (open <= 0)
        return {name};
    QStringList segments{name.left(open)};
    qsizetype pos = open;
    while (pos < name.size() && name[pos] == u'[') {
        const qsizetype close = name.indexOf(u']', pos);
        if (close < 0)
            return {name};
        segments << name.mid(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    // In "a[b]c" the loop stops at "c", short of the end, so the whole text stays one plain key.
    if (pos != name.size())
        return {name};
    return segments;
}

// An object without keys passes too, and settle relies on that to produce the empty list. The
// limit of 9 digits keeps std::stol in range even where long has 32 bits.
bool allIndexes(const Json &object)
{
    for (const auto &[key, value] : object.items()) {
        if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }) || key.size() > 9)
            return false;
    }
    return true;
}

// Objects whose keys are all positions become lists, in the order of the positions; an
// object left without keys is the empty list an empty "key[]" asked for.
Json settle(Json value)
{
    if (!value.is_object())
        return value;
    for (auto &[key, child] : value.items())
        child = settle(child);
    if (!allIndexes(value))
        return value;
    // Sorting by number is needed because as text "10" comes before "2". Positions give only the
    // order: keys "2" and "10" become elements 0 and 1, with no gap kept.
    std::vector<std::pair<long, Json>> entries;
    for (auto &[key, child] : value.items())
        entries.emplace_back(std::stol(key), std::move(child));
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Json list = Json::array();
    for (auto &entry : entries)
        list.push_back(std::move(entry.second));
    return list;
}

} // namespace

Json RequestBody::nest(const QList<QPair<QString, QString>> &fields)
{
    Json root = Json::object();
    for (const auto &[name, text] : fields) {
        const QStringList segments = nameSegments(name);
        Json *node = &root;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const bool last = i == segments.size() - 1;
            std::string key = segments[i].toStdString();
            // A node just created is null and becomes an object here. So does a plain value from
            // an earlier field: "a=1" followed by "a[b]=2" loses the 1 and ends as {"b": "2"}.
            if (!node->is_object())
                *node = Json::object();
            if (key.empty()) {
                // "key[]": the next position; an empty value adds nothing but makes the list exist.
                if (last && text.isEmpty())
                    break;
                // "tags[]=a&tags[]=b" gets keys "0" and "1". After an explicit "tags[1]" the size
                // is 1 but that key is taken, so the new one becomes "10" and still sorts behind
                // it.
                key = std::to_string(node->size());
                while (node->contains(key))
                    key += "0";
            }
            if (last)
                (*node)[key] = text.isEmpty() ? Json() : Json(text.toStdString());
            else
                node = &(*node)[key];
        }
    }
    // The top level stays an object, whatever its names.
    for (auto &[key, child] : root.items())
        child = settle(child);
    return root;
}

const RequestBody::File *RequestBody::file(const std::string &name) const
{
    const auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

std::optional<RequestBody> RequestBody::read(const HttpRequest &request, HttpReply &refusal)
{
    RequestBody body;
    const QByteArray type = request.contentType();
    // A blank body returns before its content type is judged, so a request without a body is not
    // refused with 415. Multipart goes on to its own parser, which reports what is wrong.
    if (request.body.trimmed().isEmpty() && type != "multipart/form-data")
        return body;
    if (type == "application/json") {
        Json parsed = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
        if (parsed.is_discarded()) {
            refusal = HttpReply::message(400, "O corpo não é um JSON válido.");
            return std::nullopt;
        }
        if (!parsed.is_object()) {
            refusal = HttpReply::message(422, "O corpo da requisição precisa ser um objeto JSON.");
            return std::nullopt;
        }
        body.fields = std::move(parsed);
        return body;
    }
    QList<QPair<QString, QString>> pairs;
    if (type == "application/x-www-form-urlencoded") {
        pairs = UrlEncodedForm::parse(request.body).items();
    } else if (type == "multipart/form-data") {
        QString error;
        const auto parts = MultipartForm::parse(request.body, MultipartForm::boundaryOf(request.header("content-type")), error);
        if (!parts) {
            refusal = HttpReply::message(400, error.toStdString());
            return std::nullopt;
        }
        // Having a filename, even an empty one, makes a part a file, so an unpicked file input
        // leaves no key among the text fields.
        for (const MultipartForm::Part &part : *parts) {
            if (part.filename) {
                // A file input left empty sends a part with no name and no bytes: nothing picked.
                if (!part.filename->isEmpty() || !part.data.isEmpty())
                    body.files[part.name.toStdString()] = {*part.filename, part.contentType, part.data};
                continue;
            }
            pairs.append({part.name, QString::fromUtf8(part.data)});
        }
    } else {
        refusal = HttpReply::message(415, "Envie o corpo como application/json, application/x-www-form-urlencoded ou multipart/form-data.");
        return std::nullopt;
    }
    body.fromForm = true;
    QList<QPair<QString, QString>> kept;
    // "_method" is taken out before nesting, so it never shows up as a data field.
    for (const auto &pair : pairs) {
        if (pair.first == QLatin1String("_method"))
            body.methodOverride = pair.second.trimmed().toUpper().toStdString();
        else
            kept.append(pair);
    }
    body.fields = nest(kept);
    return body;
}
