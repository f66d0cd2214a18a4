#pragma once

#include "core/json_read.h"
#include "enums/provider_enum.h"
#include "enums/provider_status_enum.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One marketplace connection of the store.
struct Provider {
    qint64 id = 0;
    ProviderEnum provider = ProviderEnum::ifood;
    ProviderStatusEnum status = ProviderStatusEnum::pending;
    Json authData = Json::object();
    std::optional<QString> token;
    std::optional<QDateTime> tokenExpiration;
    std::optional<QString> refreshToken;
    bool shouldPoll = false;

    static Provider fromJson(const Json &json);
    // Only what the token write-back needs: never status, auth_data or should_poll.
    Json toJson() const;
};
