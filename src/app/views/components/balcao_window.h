#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class BalcaoTitleBar;
class BalcaoWebEngine;

// The counter-order page in a window of its own ("Novo pedido", 1280 x 800) under the counter
// title bar. One window at a time: opening again loads the new address in it.
class BalcaoWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens `url` in the window; false when no browser engine is available or it could not make
    // the view (the caller then goes to the system browser).
    static bool open(const QUrl &url);
    // The open window, if any.
    static BalcaoWindow *current();
    // Where the engine plugin is looked for; empty means none. Set by tests.
    static void setEnginePath(const QString &path);
    static QString enginePath();

    QUrl address() const { return m_address; }
    BalcaoTitleBar *titleBar() const { return m_titleBar; }

private:
    BalcaoWindow(BalcaoWebEngine *engine, QWidget *view);
    static BalcaoWebEngine *loadEngine();

    BalcaoWebEngine *m_engine;
    BalcaoTitleBar *m_titleBar;
    QPointer<QWidget> m_view;
    QUrl m_address;
};
