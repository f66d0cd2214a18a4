#pragma once

#include "models/impressora.h"
#include "models/order.h"
#include "receipt_layout.h"

// The kitchen's copy of an order: what to make and nothing about money. The order number large,
// big item lines, every option and sub-option with its quantity, the item and order notes. Safe
// to build on any thread once the fonts are loaded (ReceiptLayout::loadFonts).
class KitchenTicket
{
public:
    static ReceiptPdfResult build(const Order &order, const Impressora &printer, bool training = false);
};
