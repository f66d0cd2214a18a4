#pragma once

#include <QWidget>

// Password reset, opened over the sign-in page. For now a titled page with the way back.
class PasswordResetPage : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordResetPage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
