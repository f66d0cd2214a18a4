#pragma once

#include <QCoroTask>

// Ends the signed-in session on this computer, in this one place: forgets the stored user and the
// settings, stops the order intake, resets every process-wide value of the account (queues,
// timers, storefront status, a waiting link's wishes) and drops the page controllers. Sign-out and switching accounts both wait
// for it, so the next sign-in never starts beside a clear still running nor carries the old
// bearer. Throws when the stored user cannot be removed; the session then stays as it was.
QCoro::Task<> clearSession();
