#pragma once

#include "gallery.h"

// The team page for an owner, an admin and a cashier who manages people, with one and two teams,
// loading and unavailable; the role form and the member dialogs; each step of the password reset
// with its errors, the cooldown and the clipboard offer.
namespace GalleryTeam {
QList<Gallery::Shot> shots();
}
