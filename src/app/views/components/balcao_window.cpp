/*
 * Shows a web page in a single reusable window, using a browser engine loaded from a plugin. The
 * first open() loads the engine, builds the window and has the engine create the view; later calls
 * send the new address to the window already open. Closing deletes the window, which empties the
 * shared pointer, so the next open() builds a new one. When no engine or view is to be had, open()
 * returns false.
 */
#include "balcao_window.h"

#include "balcao_title_bar.h"
#include "balcao_web_engine.h"
#include "balcao_webview_config.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QVBoxLayout>

#include <optional>

namespace {
constexpr int kBalcaoWidth = 1280;
constexpr int kBalcaoHeight = 800;
constexpr int kBalcaoTitleBarHeight = 40;

// A QPointer turns null by itself when the window is deleted on close, so no code has to reset it.
QPointer<BalcaoWindow> &balcaoCurrent()
{
    static QPointer<BalcaoWindow> window;
    return window;
}

// Optional, to tell "not set" from "set to empty": an empty override means no engine, while no
// override falls back to the built-in path.
std::optional<QString> &balcaoEnginePathOverride()
{
    static std::optional<QString> path;
    return path;
}
} // namespace

void BalcaoWindow::setEnginePath(const QString &path) { balcaoEnginePathOverride() = path; }

QString BalcaoWindow::enginePath()
{
    if (balcaoEnginePathOverride())
        return *balcaoEnginePathOverride();
    const QString built = QStringLiteral(RIDODOR_BALCAO_WEBVIEW_PLUGIN);
    if (built.isEmpty())
        return {};
    // Next to the program first (an installed copy), then where the build put it.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(built).fileName());
    return QFileInfo::exists(beside) ? beside : built;
}

BalcaoWebEngine *BalcaoWindow::loadEngine()
{
    const QString path = enginePath();
    // A missing plugin file ends here without a log line; the warning below is for a file that
    // exists but does not give a usable engine.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    // The loader stays loaded for the rest of the run: views made by the plugin live in it.
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    auto *engine = qobject_cast<BalcaoWebEngine *>(instance);
    if (!engine)
        qCWarning(lcApp).noquote() << "janela do balcão sem navegador embutido:" << loader.errorString();
    return engine;
}

bool BalcaoWindow::open(const QUrl &url)
{
    // The address comes from the server: only a web page opens here.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // Runs before the engine is loaded, so a second open() keeps the existing view and engine.
    // showNormal also brings back a minimised window.
    if (BalcaoWindow *window = balcaoCurrent()) {
        window->m_address = url;
        window->m_engine->load(window->m_view, url);
        window->showNormal();
        window->raise();
        window->activateWindow();
        return true;
    }
    BalcaoWebEngine *engine = loadEngine();
    if (!engine)
        return false;
    // The view needs the window as its parent, so the window is made first with no view and gets
    // it below.
    auto *window = new BalcaoWindow(engine, nullptr);
    // The engine keeps the callback and could call it once the bar is gone; the QPointer then
    // reads null and the call does nothing.
    QPointer<BalcaoTitleBar> bar = window->m_titleBar;
    QWidget *view = engine->createView(url, [bar](bool loading) {
        if (bar)
            bar->setLoading(loading);
    }, window);
    if (!view) {
        // The window has not been shown or recorded in balcaoCurrent yet, so deleting it directly
        // leaves no trace.
        delete window;
        return false;
    }
    window->m_view = view;
    window->m_address = url;
    window->layout()->addWidget(view);
    balcaoCurrent() = window;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

BalcaoWindow *BalcaoWindow::current() { return balcaoCurrent(); }

BalcaoWindow::BalcaoWindow(BalcaoWebEngine *engine, QWidget *view) : QWidget(nullptr), m_engine(engine), m_view(view)
{
    setObjectName(QStringLiteral("balcaoWindow"));
    setWindowTitle(QStringLiteral("Novo pedido"));
    // Closing deletes the window and its children. The reuse in open() depends on this: a window
    // merely hidden would still count as current.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fresh size each time: the window does not come back where it was left.
    resize(kBalcaoWidth, kBalcaoHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new BalcaoTitleBar(this);
    // Replaces the height of 44 that the bar sets in its own constructor; in this window it is 40.
    m_titleBar->setFixedHeight(kBalcaoTitleBarHeight);
    layout->addWidget(m_titleBar);
    connect(m_titleBar, &BalcaoTitleBar::reloadRequested, this, [this] {
        if (m_view)
            m_engine->reload(m_view);
    });
    connect(m_titleBar, &BalcaoTitleBar::closeRequested, this, &QWidget::close);
}
