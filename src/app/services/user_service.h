#pragma once

#include "base_service.h"

#include <QList>

class UserService : public BaseService
{
public:
    using BaseService::BaseService;
    // POST heartbeat: updates storefrontStatus and the signed-in user's permissions;
    // returns the ids of the connections this device must poll.
    QCoro::Task<QList<qint64>> heartbeat();
};
