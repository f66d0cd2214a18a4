#pragma once

#include "gallery.h"

// The marketplace sign-in panels in their "Autenticação" dialog: each marketplace, both iFood
// steps, Delivery Much with a kept user, both Mais Delivery steps and the Anota AI help.
namespace GalleryAuthPanels {
QList<Gallery::Shot> shots();
}
