/*
 * Keeps pages in index order with the last one on top, and announces each change once; replaceAll
 * empties the stack and leaves the announcement to push.
 */
#include "navigator.h"

namespace {
QPointer<Navigator> g_instance;
}

Navigator::Navigator(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    g_instance = this;
}

Navigator::~Navigator()
{
    // A navigator built later may have taken the pointer over, and must keep it.
    if (g_instance == this)
        g_instance = nullptr;
}

Navigator *Navigator::instance() { return g_instance; }

void Navigator::push(QWidget *page)
{
    addWidget(page);
    setCurrentWidget(page);
    emit pageChanged(page);
}

void Navigator::pop()
{
    if (count() <= 1)
        return;
    QWidget *top = widget(count() - 1);
    removeWidget(top);
    // Deferred, so a page whose own handler called pop can finish running.
    top->deleteLater();
    setCurrentIndex(count() - 1);
    emit pageChanged(currentWidget());
}

void Navigator::replaceAll(QWidget *page)
{
    while (count() > 0) {
        QWidget *old = widget(0);
        removeWidget(old);
        old->deleteLater();
    }
    push(page);
}
