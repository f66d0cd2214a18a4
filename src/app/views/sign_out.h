#pragma once

#include <QCoroTask>

// Forgets the signed-in user and the settings, drops the page controllers and starts again from
// the splash. A second call while one runs does nothing. When the stored user cannot be removed
// the error notice shows and the user stays signed in: a sign-out that comes back at the next
// start is not a sign-out.
QCoro::Task<> signOut();
