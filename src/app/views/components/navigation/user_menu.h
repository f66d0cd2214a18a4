#pragma once

#include <QCoroTask>
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class ThemeModeSwitch;

// The menu under the user pill: the theme switch, opening at login, "Sair" (sign out) and
// "Sair do Ridodor" (end the program, the one way out on a desktop without a tray). Drawn as a layer over the window (so
// it shows in grabs of the window); a click outside or Escape closes it.
class UserMenu : public QWidget
{
    Q_OBJECT
public:
    // Opens under `anchor`, right-aligned with it, 50 below its top.
    static UserMenu *open(QWidget *anchor);

    QWidget *card() const { return m_card; }
    ThemeModeSwitch *themeSwitch() const { return m_switch; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    explicit UserMenu(QWidget *anchor);
    void place();
    void dismiss();
    QCoro::Task<> readLaunchAtStartup();
    QCoro::Task<> setLaunchAtStartup(bool enabled);

    QPointer<QWidget> m_anchor;
    QWidget *m_card = nullptr;
    ThemeModeSwitch *m_switch = nullptr;
    QPointer<QAbstractButton> m_launchRow;
};
