/*
 * Walks Qt's focus chain once round from the container, collects the widgets that Tab can reach
 * and moves focus within that list. The list is rebuilt on every call, so widgets hidden or
 * disabled in between drop out.
 */
#include "focus_chain.h"

#include <QApplication>
#include <QWidget>

QList<QWidget *> FocusChain::tabStops(QWidget *container)
{
    QList<QWidget *> stops;
    if (!container)
        return stops;
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (!container->isAncestorOf(w) || !w->isVisible() || !w->isEnabled())
            continue;
        // A widget that hands its focus on is reached through the one it hands it to.
        if (w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!stops.contains(w))
            stops.append(w);
    }
    return stops;
}

bool FocusChain::move(QWidget *container, bool next)
{
    const QList<QWidget *> stops = tabStops(container);
    if (stops.isEmpty())
        return false;
    // indexOf gives -1 when the focus is outside the list. Adding the size before the modulo keeps
    // a backward step from going negative: with 3 stops, (0 - 1 + 3) % 3 = 2.
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : stops.size() - 1;
    else
        target = (at + (next ? 1 : -1) + stops.size()) % stops.size();
    stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusChain::focusFirst(QWidget *container)
{
    const QList<QWidget *> stops = tabStops(container);
    if (stops.isEmpty())
        return false;
    stops.first()->setFocus(Qt::TabFocusReason);
    return true;
}
