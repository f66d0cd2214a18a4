#pragma once

#include "models/provider.h"

// Keeps a refreshed marketplace token in the signed-in user's connection list: the shared entry
// is kept (every holder sees the new token) and moved to the end; no change is announced.
namespace ConnectionTokens {

// Makes this the marketplace router's token keeper; the app does it at start, again is harmless.
void install();
void store(const Provider &refreshed);

} // namespace ConnectionTokens
