#pragma once

#include <QWidget>

// First page of the navigator: the logo, a spinner and the status text.
class SplashPage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashPage(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
