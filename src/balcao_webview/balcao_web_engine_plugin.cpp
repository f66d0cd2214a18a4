#include "balcao_web_engine_plugin.h"

#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {
// Only web addresses load in the counter window; anything else is refused by the engine.
bool balcaoLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

QWebEngineProfile *BalcaoWebEnginePlugin::profile()
{
    if (!m_profile) {
        // Chromium will not start its sandbox for root; a store PC never runs us as root, the
        // demo machine and CI do.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_profile = new QWebEngineProfile(QStringLiteral("balcao_webview"), this);
    }
    return m_profile;
}

QWidget *BalcaoWebEnginePlugin::createView(const QUrl &url, std::function<void(bool loading)> loading, QWidget *parent)
{
    if (!balcaoLoadable(url))
        return nullptr;
    // The engine draws through the context the program shares from its start; a program started
    // without one (or on a platform with no GL) would crash in the engine: the browser then.
    if (!QOpenGLContext::globalShareContext())
        return nullptr;
    auto *view = new QWebEngineView(parent);
    view->setObjectName(QStringLiteral("balcaoWebView"));
    view->setPage(new QWebEnginePage(profile(), view));
    QObject::connect(view, &QWebEngineView::loadStarted, view, [loading] { loading(true); });
    QObject::connect(view, &QWebEngineView::loadFinished, view, [loading](bool) { loading(false); });
    view->load(url);
    return view;
}

void BalcaoWebEnginePlugin::load(QWidget *view, const QUrl &url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view); web && balcaoLoadable(url))
        web->load(url);
}

void BalcaoWebEnginePlugin::reload(QWidget *view)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        web->reload();
}
