/*
 * Creates the top-level pages and swaps them through the navigator.
 */
#include "page_routes.h"

#include "helpers/navigator.h"
#include "screens/auth/login_page.h"
#include "screens/auth/password_reset_page.h"
#include "screens/home/home_page.h"
#include "screens/splash/splash_page.h"

namespace PageRoutes {
QWidget *splash() { return new SplashPage(); }
QWidget *login() { return new LoginPage(); }
QWidget *home() { return new HomePage(); }
QWidget *passwordReset() { return new PasswordResetPage(); }

void replaceAllWith(QWidget *page)
{
    // The page is taken over here: with no navigator it is deleted, so callers must not touch it
    // after the call.
    if (auto *navigator = Navigator::instance())
        navigator->replaceAll(page);
    else
        delete page;
}
} // namespace PageRoutes
