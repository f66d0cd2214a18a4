#pragma once

#include <QtPlugin>
#include <QUrl>
#include <functional>

class QWidget;

// What the counter window needs from a browser engine. The engine lives in a plugin loaded only
// when the window first opens, so the program does not pay for it at start.
class BalcaoWebEngine
{
public:
    virtual ~BalcaoWebEngine() = default;
    // A view showing `url`; `loading` is told when a load starts (true) and ends (false).
    // Null when the engine cannot make one.
    virtual QWidget *createView(const QUrl &url, std::function<void(bool loading)> loading, QWidget *parent) = 0;
    virtual void load(QWidget *view, const QUrl &url) = 0;
    virtual void reload(QWidget *view) = 0;
};

#define RidodorBalcaoWebEngine_iid "br.com.ridodor.desktop.BalcaoWebEngine/1"
Q_DECLARE_INTERFACE(BalcaoWebEngine, RidodorBalcaoWebEngine_iid)
