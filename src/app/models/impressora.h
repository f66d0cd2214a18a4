#pragma once

#include "page_format.h"
#include "system_printer.h"

// Which paper a printer gives: the counter's and courier's full receipt, or the kitchen's ticket
// (no prices, every option and sub-option, big lines).
enum class TicketKind { full, kitchen };

// One printer the store configured for receipts.
struct Impressora {
    SystemPrinter printer;
    PageFormat pageFormat = PageFormat::roll80();
    int copies = 1;
    // Records stored before the choice existed have no "ticket" and keep the full receipt.
    TicketKind ticket = TicketKind::full;

    // Throws JsonParseError when the printer record or "pageFormat" is missing.
    static Impressora fromMap(const Json &json);
    // "copies" is written as text, as stored files always had it.
    Json toMap() const;

    // Base text size of the receipt.
    double fontSize() const;
    // Rule thickness of the receipt: thinner on sheets than on rolls.
    double lineWidth() const { return pageFormat == PageFormat::a4() ? 1 : 2; }
    // "Via completa" / "Via da cozinha", as the printer form offers them.
    static QString ticketLabel(TicketKind kind);
    // The stored "ticket" text: "full" or "kitchen"; anything else reads as the full receipt.
    static QString ticketToString(TicketKind kind);
    static TicketKind ticketFromString(const QString &text);

    QString description() const { return printer.name + QStringLiteral(" - ") + pageFormatToString(pageFormat); }
};
