#pragma once

#include <QWidget>

// Sign-in page.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
};
