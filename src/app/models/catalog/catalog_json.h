#pragma once

#include "core/json_read.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Typed readers for the storefront replies. Unlike JsonRead's lenient ones, a value of the wrong
// type fails with JsonParseError naming the key: a text "id" must not become a record that later
// saves to the wrong address. Absent and null both take the default.
namespace CatalogJson {

// The member, or nullptr when absent or null.
const Json *member(const Json &obj, const char *key);

qint64 requireInt(const Json &obj, const char *key);
std::optional<qint64> optInt(const Json &obj, const char *key);
qint64 intOr(const Json &obj, const char *key, qint64 fallback);

QString requireString(const Json &obj, const char *key);
std::optional<QString> optString(const Json &obj, const char *key);
QString stringOr(const Json &obj, const char *key, const QString &fallback);

bool boolOr(const Json &obj, const char *key, bool fallback);
// Number or numeric text; text that is no number gives none (never fails).
std::optional<double> optNumber(const Json &obj, const char *key);

const Json &requireObject(const Json &obj, const char *key);
// nullptr when absent or null; fails for any other non-object.
const Json *optObject(const Json &obj, const char *key);
const Json &requireList(const Json &obj, const char *key);
// nullptr when absent or null; fails for any other non-list.
const Json *optList(const Json &obj, const char *key);

// [{value, label}] as an ordered value → label map; a later duplicate value replaces the label
// in place.
using ValueLabels = QList<QPair<QString, QString>>;
ValueLabels valueLabels(const Json *list);

template<typename T, typename Read>
QList<T> listOf(const Json *list, Read read)
{
    QList<T> out;
    if (!list)
        return out;
    out.reserve(qsizetype(list->size()));
    for (const Json &item : *list)
        out.push_back(read(item));
    return out;
}

// Root of a reply: fails naming `key` unless the body is an object.
void expectObject(const Json &json, const char *key);

} // namespace CatalogJson
