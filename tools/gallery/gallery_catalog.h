#pragma once

#include "gallery.h"

// The "Cardápio" page: loading, empty, a pizzeria's menu with pictures, the publish checklist, a
// category being dragged, read-only, and the "Complementos" tab wide and narrow.
namespace GalleryCatalog {
QList<Gallery::Shot> shots();
}
