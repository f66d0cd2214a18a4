#pragma once

#include "models/user.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

class UserService;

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
    // Signs in with a token the app holds itself (training), leaving device() alone.
    QCoro::Task<bool> doLoginWithToken(QString token);
    // Saves the account; shows the error notice and rethrows on failure.
    QCoro::Task<User> doUpdateUser(User user);
    // True once when the saved sign-in was lost to an unreadable store this run (the sign-in
    // page says so).
    static bool savedSignInLost();

signals:
    // The account was saved: pages showing it rebuild.
    void userUpdated();

private:
    // Shows the loading overlay, signs in through `call` and finishes; false with the error notice
    // when any step fails.
    QCoro::Task<bool> signInWith(std::function<QCoro::Task<User>(UserService &)> call);
    // The signed-in part shared by every way in: store the user, load settings, mark it signed in.
    QCoro::Task<> finishSignIn(User user);
};
