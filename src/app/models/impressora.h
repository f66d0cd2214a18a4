#pragma once

#include "page_format.h"
#include "system_printer.h"

// One printer the store configured for receipts.
struct Impressora {
    SystemPrinter printer;
    PageFormat pageFormat = PageFormat::roll80();
    int copies = 1;

    // Throws JsonParseError when the printer record or "pageFormat" is missing.
    static Impressora fromMap(const Json &json);
    // "copies" is written as text, as stored files always had it.
    Json toMap() const;

    // Base text size of the receipt.
    double fontSize() const;
    // Rule thickness of the receipt: thinner on sheets than on rolls.
    double lineWidth() const { return pageFormat == PageFormat::a4() ? 1 : 2; }
    QString description() const { return printer.name + QStringLiteral(" - ") + pageFormatToString(pageFormat); }
};
