#pragma once

#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A window as the App root builds it: the navigator, with the toasts and the loading overlay above.
struct A11yWindow {
    std::unique_ptr<QWidget> root;
    Navigator *navigator = nullptr;

    explicit A11yWindow(QSize size = QSize(1280, 720))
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
        // Keyboard focus only lives in the active window.
        root->activateWindow();
        QTest::qWaitForWindowActive(root.get());
    }

    ~A11yWindow() { LoadingOverlay::hide(); }
};
