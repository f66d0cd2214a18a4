#include "network_access.h"

#include <QNetworkAccessManager>
#include <memory>

QNetworkAccessManager &sharedNetworkAccess()
{
    static thread_local std::unique_ptr<QNetworkAccessManager> manager;
    if (!manager)
        manager = std::make_unique<QNetworkAccessManager>();
    return *manager;
}
