#pragma once

#include "services/order_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <QList>

// The orders page's operations. One instance for the program (ControllersManager::shared),
// dropped at sign-out.
class OrderController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens an address in a window of its own; false when it could not. The browser otherwise.
    using WindowOpener = std::function<bool(const QUrl &)>;
    static constexpr int kRetryMs = 5000;

    // Told the board as it was just before a load replaced it (same turn of the event loop).
    using Replaced = std::function<void(const QList<Order> &before, const QList<Order> &loaded)>;

    // Loads the live orders into ordersQueue. A failure waits 5 s and tries again, in silence,
    // until one load goes through; it outlives the page that started it.
    QCoro::Task<> doGetOrders(Replaced replaced = {});
    // Asks the backend for the counter page and opens it; the toast on failure.
    QCoro::Task<> doAbrirBalcao();
    // "claro", "escuro", or none while the theme follows the system.
    static std::optional<QString> themeWord();
    static void setWindowOpener(WindowOpener opener);

    int loadAttempts() const { return m_loadAttempts; }

private:
    OrderService m_service;
    int m_loadAttempts = 0;
};
