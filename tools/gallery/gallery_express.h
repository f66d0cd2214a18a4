#pragma once

#include "gallery.h"

// The Delivery Much stores dialog (loading, with stores, a refused time, a store being saved) and
// the Entregas Expressas card and token dialog in each of their states.
namespace GalleryExpress {
QList<Gallery::Shot> shots();
}
