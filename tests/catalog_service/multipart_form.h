/*
 * Reads a multipart/form-data body in one forward pass, so a test can compare what was sent part
 * by part. The content type gives the boundary, each pair of delimiters frames one part, and each
 * part's headers give its name, file name and type. Only the closing delimiter makes the form
 * valid. Parsing that stops earlier returns the parts completed so far, so check the valid flag
 * before relying on the list.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A multipart/form-data body read the way a standard server reads it (RFC 7578): the boundary
// from the content type, quoted or not; each part's name, file name and content type from its
// headers; the body up to the CRLF before the next delimiter.
struct MultipartForm {
    struct Part {
        QString name;
        std::optional<QString> filename;
        QByteArray contentType;
        QByteArray body;
    };
    QList<Part> parts;
    bool valid = false;

    QList<Part> named(const QString &name) const
    {
        QList<Part> out;
        for (const Part &p : parts)
            if (p.name == name)
                out << p;
        return out;
    }
    // The text fields (parts without a file name), in order.
    QList<QPair<QString, QString>> fields() const
    {
        QList<QPair<QString, QString>> out;
        for (const Part &p : parts)
            if (!p.filename)
                out.push_back({p.name, QString::fromUtf8(p.body)});
        return out;
    }

    // The key must be given in lower case, because only the header's side is lowered before the
    // comparison. Pieces without an equals sign, such as the leading form-data, are skipped.
    static std::optional<QByteArray> parameter(const QByteArray &header, const QByteArray &key)
    {
        for (QByteArray piece : header.split(';')) {
            piece = piece.trimmed();
            const int eq = piece.indexOf('=');
            if (eq < 0 || piece.left(eq).trimmed().toLower() != key)
                continue;
            QByteArray value = piece.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
        return std::nullopt;
    }

    static MultipartForm parse(const QByteArray &contentType, const QByteArray &body)
    {
        MultipartForm form;
        if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
            return form;
        const auto boundary = parameter(contentType, "boundary");
        if (!boundary || boundary->isEmpty())
            return form;
        const QByteArray delimiter = "--" + *boundary;
        qsizetype pos = body.indexOf(delimiter);
        if (pos < 0)
            return form;
        pos += delimiter.size();
        for (;;) {
            // Two characters after a delimiter decide what comes next: two dashes close the form,
            // a CRLF opens another part, and anything else ends parsing with the form not valid.
            if (body.mid(pos, 2) == "--") {
                form.valid = true;
                return form;
            }
            if (body.mid(pos, 2) != "\r\n")
                return form;
            pos += 2;
            const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
            if (headersEnd < 0)
                return form;
            Part part;
            for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
                // Splitting on the line feed leaves a carriage return on the line, which trimming
                // removes.
                const QByteArray l = line.trimmed();
                const int colon = l.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = l.left(colon).trimmed().toLower();
                const QByteArray value = l.mid(colon + 1).trimmed();
                if (name == "content-disposition") {
                    part.name = QString::fromUtf8(parameter(value, "name").value_or(QByteArray()));
                    if (const auto file = parameter(value, "filename"))
                        part.filename = QString::fromUtf8(*file);
                } else if (name == "content-type") {
                    part.contentType = value;
                }
            }
            // Looking for the CRLF together with the delimiter lets a body hold line breaks and
            // dashes of its own.
            const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
            if (next < 0)
                return form;
            // With headersEnd at 50 and next at 60, the body starts at 54 and is 6 bytes long.
            part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
            form.parts << part;
            pos = next + 2 + delimiter.size();
        }
    }
};
