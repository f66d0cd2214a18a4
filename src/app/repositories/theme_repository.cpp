/*
 * Keeps the theme mode in the shared notifier and in local storage. load() publishes once, after
 * reading; set() publishes before storing, so the change does not wait for storage.
 */
#include "theme_repository.h"

#include "core/log.h"
#include "global_state.h"
#include "local_storage.h"

namespace {
const QString kThemeKey = QStringLiteral("theme_mode");
}

QCoro::Task<> ThemeRepository::load()
{
    // Stays in force when nothing is stored or reading throws.
    ThemeMode mode = ThemeMode::system;
    try {
        const auto stored = co_await LocalStorage::instance().read(kThemeKey);
        if (stored)
            mode = themeModeFromName(*stored);
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "tema:" << e.what();
    }
    themeMode().setValue(mode);
}

QCoro::Task<> ThemeRepository::set(ThemeMode mode)
{
    themeMode().setValue(mode);
    try {
        co_await LocalStorage::instance().write(kThemeKey, themeModeName(mode));
    } catch (const std::exception &e) {
        qCInfo(lcStorage) << "tema:" << e.what();
    }
}
