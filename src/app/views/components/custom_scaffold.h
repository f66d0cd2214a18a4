#pragma once

#include "helpers/app_settings.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class SideBar;
class TopBar;
class QVBoxLayout;

// Outer frame of every page: the page background and, for a signed-in user, the navigation frame
// (side bar at the left, top bar above the body) as the two flags ask. Also keeps the side bar in
// step with the window's width.
class CustomScaffold : public QWidget
{
    Q_OBJECT
public:
    CustomScaffold(QWidget *body, bool showTopBar, bool showSideBar, QWidget *parent = nullptr);

    // Replaces the body; the old one is deleted.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // A floating button over the body (null removes it); `place` is a corner of the body.
    void setFloatingButton(QWidget *button, Qt::Alignment place = Qt::AlignBottom | Qt::AlignRight);
    QWidget *floatingButton() const { return m_floating; }

    bool showsFrame() const;
    SideBar *sideBar() const { return m_sideBar; }
    TopBar *topBar() const { return m_topBar; }
    // Width of the side bar's slot right now (it animates).
    int sideBarSlotWidth() const;
    std::optional<AppLayoutSize> layoutSize() const { return m_layoutSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFrame();
    void onLayoutSize(AppLayoutSize size);
    void animateSideBar();
    int targetSideBarWidth() const;
    void placeSideBar();
    void placeFloatingButton();
    int windowWidth() const;

    bool m_showTopBar;
    bool m_showSideBar;
    QWidget *m_sideBarSlot = nullptr;
    SideBar *m_sideBar = nullptr;
    TopBar *m_topBar = nullptr;
    QWidget *m_bodyHolder = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_floating;
    Qt::Alignment m_floatingPlace = Qt::AlignBottom | Qt::AlignRight;
    std::optional<AppLayoutSize> m_layoutSize;
    QVariantAnimation m_widthAnim;
};
