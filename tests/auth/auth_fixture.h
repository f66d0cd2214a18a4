/*
 * Lets sign-in tests act as a user would: a window opens the page, and free helpers find its
 * inputs by object name and its buttons by caption.
 */
#pragma once

#include "app_window.h"
#include "helpers/toast_card.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/screens/auth/login_page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

// The App root's window with the sign-in page at hand.
struct AuthWindow : AppWindow {
    LoginPage *openLogin()
    {
        auto *page = new LoginPage();
        navigator->replaceAll(page);
        return page;
    }
    QList<ToastCard *> toasts() const { return root->findChildren<ToastCard *>(); }
};

inline CustomTextField *field(QWidget *page, const char *name)
{
    return page->findChild<CustomTextField *>(QString::fromLatin1(name));
}

// Replaces the field's text instead of adding to it, key by key. The name must exist on the page,
// because the lookup result is used directly.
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
