#include "controllers_manager.h"

QList<ControllersManager::ResetCallback> &ControllersManager::callbacks()
{
    static QList<ResetCallback> list;
    return list;
}

void ControllersManager::registerCallback(ResetCallback callback)
{
    if (callback && !callbacks().contains(callback))
        callbacks().append(callback);
}

void ControllersManager::resetAll()
{
    // A reset may build or register again (a page still on screen); walk a copy.
    const auto snapshot = callbacks();
    for (const auto callback : snapshot)
        callback();
}
