#pragma once

#include <QUrl>
#include <QWidget>

class BalcaoTitleBar;
class QWebEngineProfile;
class QWebEngineView;

// The counter-order page ("Novo pedido", 1280 x 800) under the counter title bar, in the counter
// program. Pages keep their data (the counter page's session) in a profile of their own,
// "balcao_webview", apart from anything else.
class BalcaoWebWindow : public QWidget
{
    Q_OBJECT
public:
    BalcaoWebWindow();
    ~BalcaoWebWindow() override;
    // Only web addresses load; false for anything else.
    bool open(const QUrl &url);

private:
    BalcaoTitleBar *m_titleBar;
    QWebEngineProfile *m_profile;
    QWebEngineView *m_view;
};
