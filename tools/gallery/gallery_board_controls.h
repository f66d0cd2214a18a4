#pragma once

#include "gallery.h"

// The controls around the orders board: every form of the storefront banner, the alert bell in
// its three states with its menu, and where "Novo pedido" lands without a browser engine.
namespace GalleryBoardControls {
QList<Gallery::Shot> shots();
}
