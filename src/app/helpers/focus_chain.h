#pragma once

#include <QList>

class QWidget;

// Tab and Shift+Tab that stay inside one container: an open dialog or a pop-up menu must not
// hand the keyboard to the page behind it.
class FocusChain
{
public:
    // The visible, enabled widgets inside `container` that Tab reaches, in the window's focus order.
    static QList<QWidget *> tabStops(QWidget *container);
    // Moves focus to the next (or previous) stop inside `container`, wrapping at the ends; from
    // outside the container it enters at the first (or last) stop. false when there is no stop.
    static bool move(QWidget *container, bool next);
    // Focuses the first stop; false when there is none.
    static bool focusFirst(QWidget *container);
};
