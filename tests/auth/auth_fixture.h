#pragma once

#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "helpers/toast_card.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/screens/auth/login_page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A window as the App root builds it: the navigator with the toasts and the loading overlay above.
struct AuthWindow {
    std::unique_ptr<QWidget> root;
    Navigator *navigator = nullptr;

    AuthWindow()
    {
        root = std::make_unique<QWidget>();
        root->resize(1100, 760);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(root.get());
        layout->addWidget(navigator);
        AppToasts::installOn(root.get());
        LoadingOverlay::installOn(root.get());
        root->show();
    }

    LoginPage *openLogin()
    {
        auto *page = new LoginPage();
        navigator->replaceAll(page);
        return page;
    }
    QWidget *currentPage() const { return navigator->currentPage(); }
    QList<ToastCard *> toasts() const { return root->findChildren<ToastCard *>(); }
};

inline CustomTextField *field(QWidget *page, const char *name)
{
    return page->findChild<CustomTextField *>(QString::fromLatin1(name));
}

inline void type(QWidget *page, const char *name, const QString &text)
{
    QLineEdit *edit = field(page, name)->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline QAbstractButton *visibleButton(QWidget *root, const QString &text)
{
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}
