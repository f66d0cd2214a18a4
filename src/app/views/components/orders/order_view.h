#pragma once

#include "helpers/app_dialogs.h"
#include "models/order.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QVBoxLayout;

// The whole order: the express delivery, its data, the customer, the items and, when opened with
// a status action, the confirmation countdown and the buttons that move it on. Used by the card's
// dialog and by the new-order pop-up.
class OrderView : public QWidget
{
    Q_OBJECT
public:
    using StatusAction = std::function<void(OrderStatusEnum)>;
    static constexpr int kWideFrom = 600;
    static constexpr QSize kTitleMarkSize{48, 28};

    explicit OrderView(Order order, StatusAction action = {}, QWidget *parent = nullptr);

    const Order &order() const { return m_order; }
    // Redraws for a newer record of the same order; the countdown keeps running.
    void setOrder(const Order &order);
    // Two columns from 600 logical pixels of window width, one below.
    void setWindowWidth(int width);
    bool isWide() const { return m_windowWidth >= kWideFrom; }
    bool isExpired() const { return m_expired; }
    qint64 remainingMs() const { return m_remainingMs; }

    // "MM:SS", or "HH:MM:SS" when more than an hour remains.
    static QString formatRemaining(qint64 ms);
    // "tel:" + digits (+ ",," + localizer); none for a phone of 9 digits or fewer.
    static std::optional<QUrl> callUrl(const Order &order);
    // The click-to-chat address with 55 in front; none with a localizer, for iFood, or a short phone.
    static std::optional<QUrl> chatUrl(const Order &order);
    // Width of the dialog that holds the view: 90 % of the window, at most 1200.
    static int dialogWidthFor(int windowWidth);
    // The dialog that holds the view: that width, at most 80 % of the window's height, and the
    // marketplace's mark before the title.
    static AlertDialogOptions dialogOptions(const Order &order, int windowWidth);

private:
    void rebuild();
    QWidget *buildExpress();
    QWidget *buildOrderData();
    QWidget *buildCustomer();
    QWidget *buildItems();
    QWidget *buildActions();
    void startCountdown();
    void tick();
    void openExternal(const QUrl &url);
    void choosePrinter();

    Order m_order;
    StatusAction m_action;
    int m_windowWidth = 1100;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_remaining = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_remainingMs = 0;
    bool m_counting = false;
    bool m_expired = false;
};
