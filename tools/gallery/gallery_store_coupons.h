#pragma once

#include "gallery.h"

// Coupons and schedules of the store settings: both lists loading, empty and with rows, and
// their dialogs empty, filled, with field errors and for each kind of discount.
namespace GalleryStoreCoupons {
QList<Gallery::Shot> shots();
}
