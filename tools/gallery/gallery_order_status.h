#pragma once

#include "gallery.h"

// The preparation countdown chip in each state and the connection status badges.
namespace GalleryOrderStatus {
QList<Gallery::Shot> shots();
}
