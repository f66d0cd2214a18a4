/*
 * Cuts an in-memory form body into parts by walking one offset from delimiter to delimiter. A
 * caller takes the boundary from the content-type header with boundaryOf and hands it to parse,
 * which reads each part's headers and has readDisposition fill in the names. Both header readers
 * share headerParameters, so quoting follows one rule. A failure gives up the whole body: parts
 * already read are dropped.
 */
#include "multipart_form.h"

namespace {

// A header parameter value: a token, or a quoted string with backslash escapes.
QByteArray parameterValue(const QByteArray &text, qsizetype &pos)
{
    // pos is shared with the caller and ends after the value. In a quoted value, `a\"b` yields
    // a"b, and a ';' is ordinary text.
    QByteArray out;
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        while (pos < text.size() && text[pos] != '"') {
            if (text[pos] == '\\' && pos + 1 < text.size())
                ++pos;
            out.append(text[pos++]);
        }
        // Without a closing quote this leaves pos one past the end, where the caller's next
        // indexOf finds nothing and its loop stops.
        ++pos; // closing quote
        return out;
    }
    while (pos < text.size() && text[pos] != ';')
        out.append(text[pos++]);
    return out.trimmed();
}

// name=value pairs after the first ';' of a header value, names in lower case.
QList<QPair<QByteArray, QByteArray>> headerParameters(const QByteArray &value)
{
    QList<QPair<QByteArray, QByteArray>> params;
    qsizetype pos = value.indexOf(';');
    while (pos >= 0 && pos < value.size()) {
        ++pos; // past ';'
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t'))
            ++pos;
        const qsizetype equals = value.indexOf('=', pos);
        if (equals < 0)
            break;
        const QByteArray name = value.mid(pos, equals - pos).trimmed().toLower();
        pos = equals + 1;
        params.append({name, parameterValue(value, pos)});
        // Searching from behind the value just read keeps filename="a;b.png" one parameter.
        pos = value.indexOf(';', pos);
    }
    return params;
}

} // namespace

QByteArray MultipartForm::boundaryOf(const QByteArray &contentTypeHeader)
{
    for (const auto &[name, value] : headerParameters(contentTypeHeader))
        if (name == "boundary")
            return value;
    return {};
}

bool MultipartForm::readDisposition(const QByteArray &value, Part &part)
{
    if (value.split(';').value(0).trimmed().toLower() != "form-data")
        return false;
    bool named = false;
    for (const auto &[name, param] : headerParameters(value)) {
        if (name == "name") {
            part.name = QString::fromUtf8(param);
            named = true;
        } else if (name == "filename") {
            // Assigned even when the text is empty, because the optional being set is what marks a
            // file part.
            part.filename = QString::fromUtf8(param);
        }
    }
    return named;
}

std::optional<QList<MultipartForm::Part>> MultipartForm::parse(const QByteArray &body, const QByteArray &boundary,
                                                               QString &error)
{
    // 70 characters is the longest boundary RFC 2046 allows. An empty one would make every "--"
    // look like a delimiter.
    if (boundary.isEmpty() || boundary.size() > 70) {
        error = QStringLiteral("Formulário multipart sem \"boundary\" válido.");
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    // The first delimiter may follow a preamble; every later one follows a CRLF.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (pos < 0) {
        error = QStringLiteral("Formulário multipart sem nenhuma parte.");
        return std::nullopt;
    }
    // pos now stands just behind the delimiter, 2 being the CRLF in front of it. With boundary X
    // and no preamble it is 3.
    pos = body.startsWith(delimiter) ? delimiter.size() : pos + 2 + delimiter.size();
    while (true) {
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter; anything after it is an epilogue
        // Transport padding after the delimiter, then the line break.
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        // Each break in this loop leads to the malformed error at the end.
        if (body.mid(pos, 2) != "\r\n")
            break;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        Part part;
        bool disposition = false;
        // A part without headers starts straight with the blank line.
        const bool noHeaders = body.mid(pos, 2) == "\r\n";
        // A blank line beyond the next delimiter belongs to a later part, so this part's headers
        // never ended.
        if (!noHeaders && (headersEnd < 0 || headersEnd > next))
            break;
        const qsizetype dataStart = noHeaders ? pos + 2 : headersEnd + 4;
        // Equal offsets mean an empty value. dataStart passes next when the blank line's CRLF is
        // also the one before the delimiter.
        if (dataStart > next)
            break;
        if (!noHeaders) {
            // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes.
            for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
                const QByteArray header = line.trimmed();
                const qsizetype colon = header.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = header.left(colon).trimmed().toLower();
                const QByteArray value = header.mid(colon + 1).trimmed();
                if (name == "content-disposition")
                    disposition = readDisposition(value, part);
                else if (name == "content-type")
                    part.contentType = value.split(';').value(0).trimmed().toLower();
            }
        }
        if (!disposition) {
            error = QStringLiteral("Cada parte do formulário precisa de Content-Disposition form-data com \"name\".");
            return std::nullopt;
        }
        // The CRLF before the delimiter belongs to the delimiter, so the data ends at next and
        // keeps its own line breaks.
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(std::move(part));
        pos = next + 2 + delimiter.size();
    }
    error = QStringLiteral("Formulário multipart malformado ou incompleto.");
    return std::nullopt;
}
