#pragma once

#include "gallery.h"

// The store settings inputs on a settings card: the opening hours of a working week, the
// address picker while it lists streets, asks for the number and once confirmed, the brand
// colour and the storefront link.
namespace GalleryCatalogInputs {
QList<Gallery::Shot> shots();
}
