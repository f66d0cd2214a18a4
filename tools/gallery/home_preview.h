#pragma once

#include "models/enums/pages_enum.h"
#include "models/user.h"

#include <QImage>
#include <QSize>
#include <QUrl>
#include <optional>

class HomePage;
class QWidget;

// Pictures of the home frame from fixture data, for the gallery and for checking the look.
// Nothing goes to the network. It spins the event loop and swaps the global user, settings,
// current page, drawer and theme (put back afterwards): fine in the gallery and in tests, never
// in the product, so it is not part of the library.
namespace HomePreview {
struct Options {
    PagesEnum page = PagesEnum::orders;
    QSize size{1400, 860};
    bool dark = false;
    bool userMenuOpen = false;
    std::optional<QUrl> supportUrl = QUrl(QStringLiteral("https://ajuda.ridodor.com.br"));
    bool reportsExpanded = false;
    // Opened in the other theme and switched to `dark` while the page is shown.
    bool switchedWhileOpen = false;
};

// A store owner with one expired connection: every entry of the side bar shows.
User demoOwner();
// The frame with `user` signed in (as authenticated) on `page`, started for nothing: no network is
// touched. Replaces the current user and page and leaves them so.
HomePage *page(User user, PagesEnum page, QWidget *parent = nullptr);
QImage render(const User &user, const Options &options);
} // namespace HomePreview
