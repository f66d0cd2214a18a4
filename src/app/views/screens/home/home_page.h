#pragma once

#include <QWidget>

// The signed-in frame: side bar, top bar and the current working page.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
};
