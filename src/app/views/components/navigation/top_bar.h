#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QToolButton;
#include "user_menu.h"
class UserMenuButton;

// The bar above the page: the menu toggle of the side bar at the left; at the right the order
// alert (for users who see orders) and the user menu.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    TopBar(bool showMenuToggle, QWidget *parent = nullptr);

    // The orders board registers its alert control here; the bar shows it to users with verPedidos.
    using WidgetFactory = std::function<QWidget *(QWidget *parent)>;
    static void setOrderAlertFactory(WidgetFactory factory);

    void setShowMenuToggle(bool show);
    UserMenuButton *userButton() const { return m_userButton; }
    UserMenu *openUserMenu();
    UserMenu *userMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshOrderAlert();
    void refreshIcons();

    QToolButton *m_menuToggle = nullptr;
    QHBoxLayout *m_trailing = nullptr;
    QPointer<QWidget> m_orderAlert;
    UserMenuButton *m_userButton = nullptr;
    QPointer<UserMenu> m_menu;
};
