#pragma once

#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A window as the App root builds it: the navigator, with the toasts and the loading overlay above.
struct AppWindow {
    std::unique_ptr<QWidget> root;
    Navigator *navigator = nullptr;

    explicit AppWindow(QSize size = QSize(1100, 760))
    {
        root = std::make_unique<QWidget>();
        root->setObjectName(QStringLiteral("appRoot"));
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(root.get());
        layout->addWidget(navigator);
        AppToasts::installOn(root.get());
        LoadingOverlay::installOn(root.get());
        root->show();
    }

    // Keyboard focus only lives in the active window.
    bool activate()
    {
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }

    QWidget *currentPage() const { return navigator->currentPage(); }

    // Pages drawn as in the product, and any call they make fails at once instead of reaching out.
    static void prepareOffline()
    {
        qputenv("RIDODOR_BACKEND_URL", "http://127.0.0.1:9/api/");
        AppTheme::loadFonts();
        AppTheme::apply(false);
    }
};
