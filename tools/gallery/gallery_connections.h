#pragma once

#include "gallery.h"

// The connections page: loading, empty with its banner, every marketplace in every status, and
// its dialogs (new connection, sign-in, removal).
namespace GalleryConnections {
QList<Gallery::Shot> shots();
}
