#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A multipart/form-data body split into its parts, as a standard server reads it (RFC 7578):
// parts between "--boundary" lines, each with its headers, a blank line and the bytes.
class MultipartForm
{
public:
    struct Part {
        QString name;
        std::optional<QString> filename; // present for a file part, even when empty
        QByteArray contentType;          // of the part, lower case; empty when not given
        QByteArray data;
    };

    // The boundary parameter of a content-type header value; empty when missing.
    static QByteArray boundaryOf(const QByteArray &contentTypeHeader);
    // nullopt (with `error` in Portuguese) when the body does not follow the format.
    static std::optional<QList<Part>> parse(const QByteArray &body, const QByteArray &boundary, QString &error);

private:
    static bool readDisposition(const QByteArray &value, Part &part);
};
