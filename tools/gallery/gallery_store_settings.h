#pragma once

#include "gallery.h"

// "Minha loja": the list with its steps, each section wide and narrow, the field errors, the
// link change that asks first, and the page while the store loads.
namespace GalleryStoreSettings {
QList<Gallery::Shot> shots();
}
