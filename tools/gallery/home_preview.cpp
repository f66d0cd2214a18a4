/*
 * Puts the home frame into a chosen state through the app's global notifiers and takes its
 * picture. Both page() and render() set the user and the current screen before building HomePage.
 * page() hands the live widget back, while render() drives it through clicks and theme changes,
 * grabs it, deletes it and restores the globals. settle() runs between those steps so that each
 * acts on an updated layout.
 */
#include "home_preview.h"

#include "helpers/app_colors.h"
#include "helpers/app_settings.h"
#include "helpers/app_theme.h"
#include "repositories/global_state.h"
#include "views/components/custom_scaffold.h"
#include "views/components/navigation/side_bar.h"
#include "views/components/navigation/top_bar.h"
#include "views/screens/home/home_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

namespace HomePreview {
User demoOwner()
{
    return User::fromJson(Json::parse(R"({
        "id": 1, "name": "Marina Albuquerque Costa", "email": "marina@cantinadamarina.com.br",
        "role": "user", "api_token": "demo",
        "providers": [
            {"id": 10, "provider": "ifood", "status": "active"},
            {"id": 11, "provider": "deliverymuch", "status": "expired"}
        ]
    })"));
}

// `user` is a copy, so marking it authenticated leaves the caller's object alone.
HomePage *page(User user, PagesEnum page, QWidget *parent)
{
    user.authenticated = true;
    currentUser().setValue(std::make_shared<User>(std::move(user)));
    AppSettings::currentScreen().setValue(page);
    return HomePage::withoutStarting(parent);
}

namespace {
// Runs three rounds of at least 40 ms, so 120 ms or more in all. Deferred deletes are sent
// explicitly because processEvents() may leave them waiting; one posted during a round is handled
// at the start of the next.
void settle()
{
    // Lets layouts, deferred deletes and the short animations finish.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 40)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
} // namespace

QImage render(const User &user, const Options &options)
{
    const auto savedUser = currentUser().value();
    const Setting savedSettings = settings().value();
    const PagesEnum savedScreen = AppSettings::currentScreen().value();
    const bool savedDrawer = AppSettings::drawerVisible().value();
    const ThemeMode savedMode = themeMode().value();
    // Kept apart from the mode, since the notifier and the applied style are set by separate
    // calls.
    const bool savedDark = AppColors::isDark();

    AppTheme::loadFonts();
    // With dark = true and switchedWhileOpen = true this gives false: the page opens light and
    // turns dark further down.
    const bool openDark = options.switchedWhileOpen ? !options.dark : options.dark;
    themeMode().setValue(openDark ? ThemeMode::dark : ThemeMode::light);
    AppTheme::apply(openDark);
    Setting s = savedSettings;
    s.supportUrl = options.supportUrl;
    settings().setValue(s);
    // The default width of 1400 shows the drawer; 600 or less hides it.
    AppSettings::drawerVisible().setValue(options.size.width() > 600);

    QImage image;
    {
        auto signedIn = std::make_shared<User>(user);
        signedIn->authenticated = true;
        currentUser().setValue(signedIn);
        AppSettings::currentScreen().setValue(options.page);
        HomePage *page = HomePage::withoutStarting();
        // show() still lays the page out, but no window appears on the desktop.
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(options.size);
        page->show();
        settle();
        if (options.reportsExpanded) {
            if (auto *group = page->findChild<QAbstractButton *>(QStringLiteral("sideBarEntry_reports")))
                group->click();
            settle();
        }
        if (options.switchedWhileOpen) {
            // As the user menu's switch does it: the notifier, then the App root's style.
            themeMode().setValue(options.dark ? ThemeMode::dark : ThemeMode::light);
            AppTheme::apply(options.dark);
            settle();
        }
        if (options.userMenuOpen) {
            page->scaffold()->topBar()->openUserMenu();
            settle();
        }
        image = page->grab().toImage();
        // Deleted at once, not with deleteLater(), so the page is gone before the globals change
        // back.
        delete page;
    }

    currentUser().setValue(savedUser);
    settings().setValue(savedSettings);
    AppSettings::currentScreen().setValue(savedScreen);
    AppSettings::drawerVisible().setValue(savedDrawer);
    if (savedMode != themeMode().value())
        themeMode().setValue(savedMode);
    AppTheme::apply(savedDark);
    return image;
}
} // namespace HomePreview
