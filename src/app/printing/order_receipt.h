#pragma once

#include "models/impressora.h"
#include "models/order.h"
#include "receipt_layout.h"

#include <QString>

// The paper receipt of one order, laid out for one printer's paper. Safe to build on any thread
// once the fonts are loaded.
class OrderReceipt
{
public:
    using Result = ReceiptPdfResult;

    // Registers the receipt fonts once; call on the interface thread. Empty when they are there,
    // otherwise the error text.
    static QString loadFonts();
    // `training` puts the training mark at the top and the bottom, so nobody cooks it by habit.
    static Result build(const Order &order, const Impressora &printer, bool training = false);
};
