/*
 * Converts a configured printer to and from its stored JSON record and derives label and text size
 * from its settings. Reading is strict about the printer and page format but falls back to
 * defaults for copies and ticket, and toMap writes the four keys fromMap reads.
 */
#include "impressora.h"

#include "order_json.h"

using namespace JsonRead;

Impressora Impressora::fromMap(const Json &json)
{
    OrderJson::requireObjectItself(json, "printers");
    Impressora i;
    i.printer = SystemPrinter::fromMap(OrderJson::requireObject(json, "printer"));
    i.pageFormat = pageFormatFromString(requireText(json, "pageFormat"));
    // Text that doesn't parse gives one copy, the same as an absent or null value.
    if (const auto it = json.find("copies"); it != json.end() && !it->is_null())
        i.copies = static_cast<int>(intFromText(*it).value_or(1));
    if (const auto it = json.find("ticket"); it != json.end() && it->is_string())
        i.ticket = ticketFromString(QString::fromStdString(it->get<std::string>()));
    return i;
}

Json Impressora::toMap() const
{
    Json out = Json::object();
    out["printer"] = printer.toMap();
    out["pageFormat"] = toStd(pageFormatToString(pageFormat));
    out["copies"] = std::to_string(copies);
    out["ticket"] = toStd(ticketToString(ticket));
    return out;
}

QString Impressora::ticketLabel(TicketKind kind)
{
    return kind == TicketKind::kitchen ? QStringLiteral("Via da cozinha") : QStringLiteral("Via completa");
}

QString Impressora::ticketToString(TicketKind kind)
{
    return kind == TicketKind::kitchen ? QStringLiteral("kitchen") : QStringLiteral("full");
}

TicketKind Impressora::ticketFromString(const QString &text)
{
    return text.trimmed().compare(QLatin1String("kitchen"), Qt::CaseInsensitive) == 0 ? TicketKind::kitchen : TicketKind::full;
}

double Impressora::fontSize() const
{
    // Equality compares all six page values, so an A4 page with other margins gets 9, not 12.
    if (pageFormat == PageFormat::a4())
        return 12;
    if (pageFormat == PageFormat::roll57())
        return 7;
    return 9;
}
