/*
 * Stacks a title bar over a web view and wires them together: load signals drive the bar's loading
 * state, and the bar's requests reload the view or close the window.
 */
#include "balcao_web_window.h"

#include "views/components/balcao_title_bar.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
constexpr int kBalcaoWidth = 1280;
constexpr int kBalcaoHeight = 800;
constexpr int kBalcaoTitleBarHeight = 40;
} // namespace

BalcaoWebWindow::BalcaoWebWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("balcaoWindow"));
    setWindowTitle(QStringLiteral("Novo pedido"));
    resize(kBalcaoWidth, kBalcaoHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new BalcaoTitleBar(this);
    m_titleBar->setFixedHeight(kBalcaoTitleBarHeight);
    layout->addWidget(m_titleBar);
    // Created before the view, so Qt's own child cleanup would delete it first; hence the
    // destructor deletes the view by hand.
    m_profile = new QWebEngineProfile(QStringLiteral("balcao_webview"), this);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("balcaoWebView"));
    // The view owns the page, so deleting the view takes the page with it.
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, m_titleBar, [this] { m_titleBar->setLoading(true); });
    connect(m_view, &QWebEngineView::loadFinished, m_titleBar, [this](bool) { m_titleBar->setLoading(false); });
    connect(m_titleBar, &BalcaoTitleBar::reloadRequested, m_view, &QWebEngineView::reload);
    connect(m_titleBar, &BalcaoTitleBar::closeRequested, this, &QWidget::close);
}

// The page goes before its profile, which the engine insists on.
BalcaoWebWindow::~BalcaoWebWindow() { delete m_view; }

bool BalcaoWebWindow::open(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    m_view->load(url);
    // Also restores a minimized window, which raise() alone would not; a maximized one returns to
    // its normal size.
    showNormal();
    raise();
    activateWindow();
    return true;
}
