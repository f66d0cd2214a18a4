#pragma once

#include "core/notifier.h"
#include "models/enums/pages_enum.h"
#include "models/enums/permissao.h"

#include <QList>

class Navigator;

// Width classes of the window; the side bar follows them.
enum class AppLayoutSize { compact, medium, expanded };

// Process-wide navigation state and the permission gates every page asks.
class AppSettings
{
public:
    // The one navigator of the window (null before the App root exists).
    static Navigator *navigator();

    static Notifier<PagesEnum> &currentScreen();
    // Initially true when the window is wider than 600, read on first use.
    static Notifier<bool> &drawerVisible();

    // Switches pages only to a page the user may open; anything else is ignored.
    static void navigateTo(PagesEnum page);
    static QList<PagesEnum> paginasVisiveis();
    // Whether the new-order pop-up should show.
    static bool avisaPedidoNovo();

    // False while nobody is signed in.
    static bool pode(Permissao permissao);
    static bool podeAcessar(PagesEnum page);

    static AppLayoutSize layoutSizeFor(int windowWidth);
    static int sideBarWidth(AppLayoutSize size);
};
