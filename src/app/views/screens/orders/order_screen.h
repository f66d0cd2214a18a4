#pragma once

#include <QWidget>
#include <chrono>
#include <memory>

class OrderBoard;
class OrderController;
class PeriodicTimer;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

// The orders page: the storefront's banner on top, the page's actions, then the board of live
// orders, or the empty state when there is none. Creating it loads the live orders and starts the
// minute timer that moves scheduled orders on time.
class OrderScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRedrawPeriod{60000};

    // `load` asks the backend for the live orders (the gallery and previews show fixtures instead).
    explicit OrderScreen(QWidget *parent = nullptr, bool load = true);
    ~OrderScreen() override;

    OrderBoard *board() const { return m_board; }
    bool showsEmptyState() const;
    OrderController *controller() const { return m_controller.get(); }

    // Where the storefront banner goes: above everything else on the page.
    QVBoxLayout *topSlot() const { return m_topSlot; }
    // The page's actions, right of its title.
    QHBoxLayout *headerActions() const { return m_headerActions; }

private:
    // Fills m_headerActions; the one place the page's header buttons are added.
    void addHeaderActions();
    void showEmptyState(bool empty);

    std::shared_ptr<OrderController> m_controller;
    QVBoxLayout *m_topSlot = nullptr;
    QHBoxLayout *m_headerActions = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_emptyState = nullptr;
    OrderBoard *m_board = nullptr;
    PeriodicTimer *m_redrawTimer = nullptr;
};
