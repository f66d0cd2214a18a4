#pragma once

#include <QCoroTask>

// Ends the signed-in session on this computer: forgets the stored user and the settings, stops
// the session's timers and drops the page controllers. Sign-out and switching accounts both wait
// for it, so the next sign-in never starts beside a clear still running nor carries the old
// bearer. Throws when the stored user cannot be removed; the session then stays as it was.
QCoro::Task<> clearSession();
