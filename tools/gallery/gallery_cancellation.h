#pragma once

#include "gallery.h"

// The cancellation and dispute dialogs, filled and with their field errors, and the photo viewer.
namespace GalleryCancellation {
QList<Gallery::Shot> shots();
}
