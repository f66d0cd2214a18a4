/*
 * Drives a provider sign-in panel through its real widgets and collects what it reports. A test
 * builds a Provider, passes it to open(), then finds fields and buttons by searching the panel's
 * child widgets and sends them simulated input. Submitted values gather in a shared vector, while
 * notices are read from the window's widget tree. The lookups dereference the panel, so open()
 * must come first and the panel must still exist.
 */
#pragma once

#include "app_window.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/toast_card.h"
#include "models/provider.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/providers/auth/provider_auth_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>
#include <vector>

// A sign-in panel as the connections page shows it: inside the "Autenticação" dialog of a window,
// with every value it hands on recorded.
struct AuthPanelFixture {
    AppWindow window;
    // Shared with the panel's callback, so the vector outlives whichever of the two goes first.
    std::shared_ptr<std::vector<Json>> values = std::make_shared<std::vector<Json>>();
    // QPointer turns null once the panel is destroyed, which close() relies on.
    QPointer<ProviderAuthPanel> panel;

    static Provider connection(ProviderEnum marketplace, Json authData = Json::object())
    {
        Provider p;
        p.id = 41;
        p.provider = marketplace;
        p.status = ProviderStatusEnum::pending;
        p.authData = std::move(authData);
        return p;
    }

    // The title and options are coroutine locals, so they stay alive in its frame until the
    // awaited dialog finishes.
    static QCoro::Task<> hosted(QWidget *root, ProviderAuthPanel *panel)
    {
        AlertDialogOptions options;
        options.maxWidth = 640;
        const QString title = QStringLiteral("Autenticação");
        co_await AppDialogs::showAlertDialog(root, panel, title, options);
    }

    ProviderAuthPanel *open(const Provider &provider)
    {
        auto sink = values;
        panel = ProviderAuthPanel::authPanel(provider, [sink](const Json &value) { sink->push_back(value); });
        runDetached(hosted(window.root.get(), panel), QStringLiteral("teste"));
        // Runs the event loop for 20 ms so that pending events are handled before the test touches
        // the panel.
        QTest::qWait(20);
        return panel;
    }

    void close()
    {
        if (panel)
            AppDialogs::close(panel);
    }

    // Gives null when no descendant has that object name and type.
    CustomTextField *field(const char *name) const { return panel->findChild<CustomTextField *>(QLatin1String(name)); }

    // The visible button with this text (both steps of a panel may carry one of the same name).
    QAbstractButton *button(const QString &text) const
    {
        for (QAbstractButton *b : panel->findChildren<QAbstractButton *>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        return nullptr;
    }

    // True means a click was sent, not that the button acted on it.
    bool press(const QString &text) const
    {
        QAbstractButton *b = button(text);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }

    static void type(CustomTextField *field, const QString &text)
    {
        field->lineEdit()->setFocus();
        // Typing replaces the selection, so "abc" over "xy" leaves "abc"; an empty text sends no
        // keys and leaves the old content.
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // The notices on screen as "id: title".
    QStringList toasts() const
    {
        QStringList shown;
        for (ToastCard *card : window.root->findChildren<ToastCard *>()) {
            // Cards on their way out still exist as widgets, so they are filtered by state.
            if (card->state() != ToastCard::State::leaving)
                shown << card->id() + QStringLiteral(": ") + card->title();
        }
        return shown;
    }
};
