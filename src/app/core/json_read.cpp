/*
 * Turns loosely typed JSON values into Qt values. The optional readers go through optText, so a
 * missing key and a null both end as none, and a number is first turned into text. The two date
 * readers share jsonReadStamp, which splits the text into date, time and zone; they differ only in
 * what they do with the zone. The require readers throw JsonParseError instead of returning none.
 */
#include "json_read.h"
#include "wall_clock.h"

#include "errors.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace JsonRead {

QString toQString(const std::string &text) { return QString::fromStdString(text); }
std::string toStd(const QString &text) { return text.toStdString(); }

QString textOf(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get<std::string>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        // Whole values below 1e15 print as integers, so 42.0 gives "42". The bound keeps the cast
        // to qint64 defined and the value exact; 12.5, or 1e15 and above, goes to the 15-digit
        // form below.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    // Arrays and objects come out as compact JSON, with keys in the order they were received.
    default:
        return toQString(value.dump());
    }
}

std::optional<QString> optText(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return std::nullopt;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    return textOf(*it);
}

std::optional<double> lenientNumber(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        QString text = toQString(value.get<std::string>()).trimmed();
        // A decimal comma becomes a point, so "12,5" reads as 12.5. Thousands separators are not
        // understood: "1.234,5" becomes "1.234.5", fails to convert and gives none.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<qint64> intFromText(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Whole numbers past the 64-bit range have no integer reading (and casting them is undefined).
        constexpr double kInt64Bound = 9223372036854775808.0; // 2^63
        // The upper bound is exclusive because 2^63 is one past the largest qint64, while -2^63
        // itself fits. 42.0 gives 42, and 42.5 gives none.
        if (std::isfinite(d) && d == std::floor(d) && d >= -kInt64Bound && d < kInt64Bound)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        // Text must be a plain integer once trimmed: " 42 " gives 42, but "42.0" gives none
        // although the number 42.0 is accepted.
        const qint64 n = toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// The number 1 and the text "true" both read as false here, without an error.
bool strictFlag(const Json &value) { return value.is_boolean() && value.get<bool>(); }

bool strictFlag(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return false;
    const auto it = obj.find(key);
    return it != obj.end() && strictFlag(*it);
}

namespace {
// The parts of a date text before any zone is applied, so each caller decides whether to convert.
// offsetSeconds has meaning only when zone is offset.
struct JsonReadStamp {
    QDate date;
    QTime time;
    enum { local, utc, offset } zone = local; // as written: no zone, "Z", or an offset
    int offsetSeconds = 0;
};

std::optional<JsonReadStamp> jsonReadStamp(const QString &text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone; the code below
    // relies on these numbers. Time, seconds, fraction and zone may each be absent, and the
    // anchors refuse trailing text.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    // The fraction is cut or padded to milliseconds, not rounded: "5" becomes 500 and "123987"
    // becomes 123.
    if (!m.captured(7).isEmpty())
        msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Absent groups are empty and convert to 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    // The pattern checks digits only; this refuses values such as 2024-02-30 or 25:00.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    JsonReadStamp stamp{date, time};
    const QString zone = m.captured(8);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        stamp.zone = JsonReadStamp::utc;
    } else if (!zone.isEmpty()) {
        // Without sign and colon, "-03:00" leaves "0300": 3 hours and 0 minutes, so -10800
        // seconds. "+05" has no minutes and gives 18000.
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        stamp.zone = JsonReadStamp::offset;
        stamp.offsetSeconds = (zone.startsWith(QLatin1Char('-')) ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return stamp;
}
} // namespace

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const auto stamp = jsonReadStamp(text);
    if (!stamp)
        return std::nullopt;
    QDateTime result;
    switch (stamp->zone) {
    case JsonReadStamp::local: result = QDateTime(stamp->date, stamp->time, Qt::LocalTime); break;
    case JsonReadStamp::utc: result = QDateTime(stamp->date, stamp->time, Qt::UTC); break;
    case JsonReadStamp::offset:
        result = QDateTime(stamp->date, stamp->time, Qt::OffsetFromUTC, stamp->offsetSeconds);
        break;
    }
    if (!result.isValid())
        return std::nullopt;
    // The instant stays the same and only its presentation changes: 12:00 at -03:00 is 15:00 UTC,
    // shown in this machine's zone.
    return result.toLocalTime();
}

std::optional<QDateTime> parseWallClock(const QString &text)
{
    const auto stamp = jsonReadStamp(text);
    if (!stamp)
        return std::nullopt;
    // The parsed zone is ignored, so 12:00 at -03:00 stays 12:00. A malformed zone still fails in
    // jsonReadStamp.
    return QDateTime(stamp->date, stamp->time, Qt::UTC);
}

std::optional<QDateTime> optWallClock(const Json &obj, const char *key)
{
    const auto text = optText(obj, key);
    return text ? parseWallClock(*text) : std::nullopt;
}

std::optional<QDateTime> optDateTime(const Json &obj, const char *key)
{
    const auto text = optText(obj, key);
    return text ? parseDateTime(*text) : std::nullopt;
}

qint64 requireInt(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key))
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("ausente"));
    // A null value passes the presence check and is reported as not an integer, whereas
    // requireText reports null as absent.
    const auto n = intFromText(obj.at(key));
    if (!n)
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é um número inteiro"));
    return *n;
}

QString requireText(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key) || obj.at(key).is_null())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("ausente"));
    const Json &value = obj.at(key);
    // Stricter than optText: a number is refused, not turned into text. An empty string is
    // accepted.
    if (!value.is_string())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("não é um texto"));
    return toQString(value.get<std::string>());
}

} // namespace JsonRead
