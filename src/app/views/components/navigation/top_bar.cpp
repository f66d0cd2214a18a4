/*
 * Lays out a fixed-height bar with the drawer toggle at the left and a trailing group at the
 * right, and paints its own background. The toggle flips the shared drawerVisible value and leaves
 * the reaction to whoever follows it. The order alert comes from a factory registered by other
 * code and is created or deleted as the current user's permission changes. The user menu is opened
 * on demand and held by a guarded pointer.
 */
#include "top_bar.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_settings.h"
#include "repositories/global_state.h"
#include "user_menu.h"
#include "user_menu_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kBarHeight = 56;
constexpr int kMenuIcon = 25;
// In logical pixels of the bar's own width: at 299 the user button is told to hide the name, at
// 300 to show it.
constexpr int kNameFromWidth = 300;

// A function-local static is built on first use, so a factory can be registered during static
// initialisation whatever the order of the source files.
TopBar::WidgetFactory &orderAlertFactory()
{
    static TopBar::WidgetFactory factory;
    return factory;
}
} // namespace

void TopBar::setOrderAlertFactory(WidgetFactory factory) { orderAlertFactory() = std::move(factory); }

TopBar::TopBar(bool showMenuToggle, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the controls off the hairline that paintEvent() draws in the
    // last pixel row.
    row->setContentsMargins(12, 0, 16, 1);
    row->setSpacing(12);

    m_menuToggle = new QToolButton(this);
    m_menuToggle->setObjectName(QStringLiteral("menuToggle"));
    m_menuToggle->setToolTip(QStringLiteral("Menu"));
    m_menuToggle->setAccessibleName(QStringLiteral("Abrir menu"));
    m_menuToggle->setCursor(Qt::PointingHandCursor);
    m_menuToggle->setIconSize(QSize(kMenuIcon, kMenuIcon));
    m_menuToggle->setFixedSize(40, 40);
    m_menuToggle->setVisible(showMenuToggle);
    connect(m_menuToggle, &QToolButton::clicked, this,
            [] { AppSettings::drawerVisible().setValue(!AppSettings::drawerVisible().value()); });
    row->addWidget(m_menuToggle);
    row->addStretch(1);

    m_trailing = new QHBoxLayout();
    m_trailing->setSpacing(12);
    row->addLayout(m_trailing);

    m_userButton = new UserMenuButton(this);
    connect(m_userButton, &QAbstractButton::clicked, this, &TopBar::openUserMenu);
    m_trailing->addWidget(m_userButton);

    connect(&currentUser(), &NotifierBase::changed, this, &TopBar::refreshOrderAlert);
    // Queued: whoever switches the colours over may be told after this bar.
    connect(&themeMode(), &NotifierBase::changed, this, &TopBar::refreshIcons, Qt::QueuedConnection);
    refreshOrderAlert();
    refreshIcons();
}

void TopBar::setShowMenuToggle(bool show) { m_menuToggle->setVisible(show); }

void TopBar::refreshIcons() { m_menuToggle->setIcon(AppIcons::icon(AppIcons::menu, AppColors::primary(), kMenuIcon)); }

// Safe to repeat: it acts when the wish and the present state differ. Without a registered factory
// nothing is wanted, whatever the permission.
void TopBar::refreshOrderAlert()
{
    const bool wanted = AppSettings::pode(Permissao::verPedidos) && orderAlertFactory();
    if (wanted && !m_orderAlert) {
        m_orderAlert = orderAlertFactory()(this);
        // Index 0 puts the alert left of the user button, which is already in the layout.
        m_trailing->insertWidget(0, m_orderAlert);
    } else if (!wanted && m_orderAlert) {
        // Deleting also takes it out of the layout and nulls the guarded pointer, so a later user
        // with the permission gets a new one.
        delete m_orderAlert;
    }
}

// While a menu is open the same one is returned. It deletes itself on closing, which nulls m_menu
// and lets the next click build another.
UserMenu *TopBar::openUserMenu()
{
    if (!m_menu)
        m_menu = UserMenu::open(m_userButton);
    return m_menu;
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_userButton->setShowName(width() >= kNameFromWidth);
}

void TopBar::paintEvent(QPaintEvent *)
{
    // Elevation 1 on the page colour: a hairline is all it takes.
    QPainter p(this);
    p.fillRect(rect(), AppColors::background());
    p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::withAlpha(AppColors::border(), 0.7));
}
