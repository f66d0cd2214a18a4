#pragma once

#include "views/components/balcao_web_engine.h"

#include <QObject>

class QWebEngineProfile;

// QtWebEngine behind the counter window. Pages keep their data (the counter page's session) in a
// profile of their own, "balcao_webview", apart from anything else.
class BalcaoWebEnginePlugin : public QObject, public BalcaoWebEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID RidodorBalcaoWebEngine_iid)
    Q_INTERFACES(BalcaoWebEngine)

public:
    QWidget *createView(const QUrl &url, std::function<void(bool loading)> loading, QWidget *parent) override;
    void load(QWidget *view, const QUrl &url) override;
    void reload(QWidget *view) override;

private:
    QWebEngineProfile *profile();

    QWebEngineProfile *m_profile = nullptr;
};
