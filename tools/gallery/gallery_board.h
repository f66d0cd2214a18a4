#pragma once

#include "gallery.h"

// The orders board, the order view and the new-order pop-up with fixture orders.
namespace GalleryBoard {
QList<Gallery::Shot> shots();
} // namespace GalleryBoard
