#pragma once

#include "http_types.h"

#include <map>

// A request body decoded by its content type, the way a standard backend reads it:
// application/json as is; application/x-www-form-urlencoded and multipart/form-data as text
// fields whose bracketed names ("options[0][name]", "tags[]") are rebuilt into objects and lists.
// In a form an empty field reads as null and an empty "key[]" field as an empty list, so a form
// can clear a value; "_method" (PUT, PATCH) in a form sent with POST names the real method.
class RequestBody
{
public:
    struct File {
        QString filename;
        QByteArray contentType;
        QByteArray data;
    };

    // nullopt with `refusal` set: 415 for another content type, 400 for a body that does not
    // follow its format, 422 for JSON that is not an object. An empty body is an empty object.
    static std::optional<RequestBody> read(const HttpRequest &request, HttpReply &refusal);
    // Rebuilds bracketed names into nested objects and lists (public for the seed and tests).
    static Json nest(const QList<QPair<QString, QString>> &fields);

    Json fields = Json::object();
    std::map<std::string, File> files; // by the full field name: "image", "options[2][image]"
    bool fromForm = false;             // values are text: numbers and flags arrive as text
    std::string methodOverride;        // "_method" of a form, upper case; empty when none

    const File *file(const std::string &name) const;
};
