#pragma once

#include "gallery.h"

// The menu editors: the product dialog (empty, filled in two columns and in one, with its field
// errors), the category dialog, the option-group panel (new, filled, with errors) and the
// schedule picker in each of its states.
namespace GalleryCatalogEditors {
QList<Gallery::Shot> shots();
}
