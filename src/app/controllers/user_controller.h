#pragma once

#include "models/user.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// Sign-in, sign-up, hand-over token sign-in and account updates. Pages share one instance
// through ControllersManager::shared<UserController>(), dropped at sign-out.
class UserController : public QObject
{
    Q_OBJECT
public:
    explicit UserController(QObject *parent = nullptr);

    // Each shows the loading overlay, signs in and stores the user; true when signed in, and the
    // page then moves on to the home page. Failures end in the standard error notice and give
    // false; the page stays as it was.
    QCoro::Task<bool> doLogin(QString email, QString password);
    QCoro::Task<bool> doRegister(User user);
    // Consumes the hand-over token waiting in device(), successful or not.
    QCoro::Task<bool> doLoginToken();
    // Saves the account; shows the error notice and rethrows on failure.
    QCoro::Task<User> doUpdateUser(User user);

signals:
    // The account was saved: pages showing it rebuild.
    void userUpdated();

private:
    // The signed-in part shared by every way in: store the user, load settings, mark it signed in.
    QCoro::Task<> finishSignIn(User user);
};
