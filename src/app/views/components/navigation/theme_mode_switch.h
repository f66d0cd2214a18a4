#pragma once

#include "models/enums/theme_mode.h"

#include <QWidget>

class QAbstractButton;

// Three-way switch of the theme mode (automatic, light, dark) shown as icons. Follows themeMode;
// a choice is stored through ThemeRepository.
class ThemeModeSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit ThemeModeSwitch(QWidget *parent = nullptr);

    QAbstractButton *button(ThemeMode mode) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    QList<QAbstractButton *> m_buttons;
};
