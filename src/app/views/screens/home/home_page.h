#pragma once

#include "controllers/order_intake.h"
#include "models/enums/pages_enum.h"
#include "models/user.h"

#include <QCoroTask>
#include <QWidget>

class CustomScaffold;
class NotificationSound;

// The signed-in frame: side bar, top bar and the current working page, which follows currentScreen.
// Building it starts the session: first page, the first-page check and the order intake.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;

    // The frame for looking at it (gallery, tests): shows the current user and page and starts
    // nothing, so no network is touched.
    static HomePage *withoutStarting(QWidget *parent = nullptr);

    // Where a session starts: orders when allowed, else the first visible page, else orders.
    static PagesEnum firstPage();

    CustomScaffold *scaffold() const { return m_scaffold; }
    QWidget *currentPageWidget() const { return m_page; }

private:
    HomePage(bool start, QWidget *parent);
    void start();
    void showCurrentScreen();
    QCoro::Task<> firstPageCheck();
    OrderIntake::Hooks intakeHooks();

    CustomScaffold *m_scaffold = nullptr;
    QWidget *m_page = nullptr;
    NotificationSound *m_sound = nullptr;
    bool m_started = false;
};
