/*
 * Extends the connection's own JSON with the choice about teams.
 */
#include "provider_form.h"

Json ProviderForm::toJson() const
{
    Json out = provider.toJson();
    out["add_to_teams"] = addToTeams;
    return out;
}
