#pragma once

#include "controllers/splash_controller.h"

#include <QWidget>

class QLabel;

// First page of the navigator: runs the start-up checks and moves on to the page they choose.
class SplashPage : public QWidget
{
    Q_OBJECT
public:
    // autoStart false: only the look, for the gallery and tests.
    explicit SplashPage(QWidget *parent = nullptr, bool autoStart = true);
    SplashController *controller() const { return m_controller; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onNextScreen(SplashController::Target target);

    SplashController *m_controller;
    QLabel *m_status;
    bool m_autoStart;
    bool m_started = false;
};
