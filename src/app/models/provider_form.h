#pragma once

#include "provider.h"

// What the "Nova conexão" dialog yields: a new connection of the chosen marketplace, and whether
// every team gets it.
struct ProviderForm {
    Provider provider;
    bool addToTeams = false;

    // The connection's own form (only `provider` for a new one) plus `add_to_teams`.
    Json toJson() const;
};
