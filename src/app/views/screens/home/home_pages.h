#pragma once

#include "models/enums/pages_enum.h"

class QWidget;

// What the home frame shows for each page. The working pages replace their placeholder here as
// they arrive.
namespace HomePages {
// `load`: the page may ask the backend for its data (false in previews).
QWidget *build(PagesEnum page, QWidget *parent = nullptr, bool load = true);
// The page's floating button, or null. The orders board brings "Novo pedido" (for users with
// lancarPedido) and wires it here; no other page has one.
QWidget *floatingButton(PagesEnum page, QWidget *parent = nullptr);
} // namespace HomePages
