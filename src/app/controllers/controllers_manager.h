#pragma once

#include <QList>
#include <memory>

// Page controllers live once per page kind, so a page reopened after switching keeps its data.
// Each registers a reset here; sign-out drops them all.
class ControllersManager
{
public:
    using ResetCallback = void (*)();

    // The same callback twice is kept once.
    static void registerCallback(ResetCallback callback);
    // Calls every callback in registration order.
    static void resetAll();

    // The shared controller of kind T, built on first use; registers its reset when it is built.
    template<typename T>
    static std::shared_ptr<T> shared()
    {
        auto &slot = sharedSlot<T>();
        if (!slot) {
            slot = std::make_shared<T>();
            registerCallback(&dropShared<T>);
        }
        return slot;
    }

private:
    template<typename T>
    static std::shared_ptr<T> &sharedSlot()
    {
        static std::shared_ptr<T> slot;
        return slot;
    }
    template<typename T>
    static void dropShared()
    {
        sharedSlot<T>().reset();
    }

    static QList<ResetCallback> &callbacks();
};
