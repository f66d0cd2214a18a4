/*
 * Writes refreshed marketplace credentials into the signed-in user's connections; install
 * registers store with MarketplaceRouter for that.
 */
#include "connection_tokens.h"

#include "repositories/global_state.h"
#include "services/providers/marketplace_router.h"

void ConnectionTokens::install() { MarketplaceRouter::setTokenKeeper(&ConnectionTokens::store); }

void ConnectionTokens::store(const Provider &refreshed)
{
    const auto &user = currentUser().value();
    if (!user)
        return;
    std::shared_ptr<Provider> kept;
    for (const auto &entry : user->providers) {
        if (entry && entry->id == refreshed.id) {
            kept = entry;
            break;
        }
    }
    // A connection not in the list is added as a new entry.
    if (!kept)
        kept = std::make_shared<Provider>(refreshed);
    kept->token = refreshed.token;
    kept->tokenExpiration = refreshed.tokenExpiration;
    kept->refreshToken = refreshed.refreshToken;
    // Drops null entries and duplicates of this id too; kept holds its own reference, so the entry
    // survives.
    user->providers.removeIf([&](const std::shared_ptr<Provider> &entry) { return !entry || entry->id == refreshed.id; });
    user->providers.append(kept);
}
