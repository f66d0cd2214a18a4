/*
 * Shows dialogs as coroutines: the caller suspends until its dialog is closed and then gets the
 * result. showConfirmDialog() builds a message with two buttons and runs it through
 * showAlertDialog(); the buttons answer through close(), which finds the enclosing dialog and
 * gives it the value. A reject() leaves that value invalid, which is how a cancel differs from an
 * answer.
 */
#include "app_dialogs.h"

#include "app_colors.h"
#include "app_dialog.h"
#include "overlay_host.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <memory>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<QVariant> AppDialogs::showAlertDialog(QWidget *context, QWidget *content, QString title,
                                                  AlertDialogOptions options)
{
    QWidget *root = OverlayHost::rootFor(context);
    // Without a root there is nothing to show; content is deleted because the caller has already
    // given it away, and the result reads as a cancel.
    if (!root) {
        delete content;
        co_return QVariant();
    }
    QPointer<AppDialog> dialog = new AppDialog(root, content, title, options);
    // Waiting on `finished` alone would wait for ever when the dialog goes without finishing
    // (its root torn down at sign-out): its destruction ends the wait as a cancel.
    struct Outcome {
        QPromise<void> done;
        QVariant value;
    };
    // Shared by both handlers and this coroutine, so it lasts until the last of them is gone.
    auto outcome = std::make_shared<Outcome>();
    outcome->done.start();
    QObject::connect(dialog, &QDialog::finished, dialog, [outcome, dialog] {
        if (dialog)
            outcome->value = dialog->value();
        outcome->done.finish();
    });
    QObject::connect(dialog, &QObject::destroyed, [outcome] { outcome->done.finish(); });
    const QFuture<void> finished = outcome->done.future();
    dialog->present();
    co_await finished;
    // Null when the dialog was destroyed during the wait; then nothing is left to delete.
    if (dialog)
        dialog->deleteLater();
    co_return outcome->value;
}

QCoro::Task<std::optional<bool>> AppDialogs::showConfirmDialog(QWidget *context, QString confirmLabel,
                                                               QString message, QString title, bool destructive)
{
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("confirmContent"));
    // Expanding makes AppDialog::place() use the widest card allowed, up to the 420 set below,
    // instead of hugging a short message.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    auto *text = new QLabel(message, content);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(text);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), content);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto *confirm = new QPushButton(confirmLabel, content);
    confirm->setObjectName(QStringLiteral("confirmOk"));
    if (destructive)
        confirm->setProperty("variant", QStringLiteral("danger"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { AppDialogs::close(content, false); });
    QObject::connect(confirm, &QPushButton::clicked, content, [content] { AppDialogs::close(content, true); });

    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 420;
    options.showCloseButton = false;
    const QVariant value = co_await showAlertDialog(context, content, title, options);
    // Checked before toBool(), which would turn an Escape or an outside click into false, the same
    // as Cancelar.
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toBool();
}

// Starts at the widget itself and climbs through its parents to the nearest dialog; without one
// nothing happens. The default value is an invalid QVariant, so the awaiting caller sees a cancel.
void AppDialogs::close(QWidget *inside, const QVariant &value)
{
    for (QWidget *w = inside; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<AppDialog *>(w)) {
            dialog->closeWith(value);
            return;
        }
    }
}

bool AppDialogs::closeTopmost(QWidget *context)
{
    const auto open = AppDialog::openOn(OverlayHost::rootFor(context));
    if (open.isEmpty())
        return false;
    open.last()->reject();
    return true;
}
