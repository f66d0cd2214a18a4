/*
 * Puts a yes/no question to the user and returns the answer to a coroutine as a bool. The
 * constructor stacks logo, title, message and two buttons, and each button closes the dialog with
 * false or true. ask() builds the content, sizes the dialog to the window and suspends until that
 * value arrives. Closing without a button counts as a no.
 */
#include "request_choice_dialog.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "helpers/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

RequestChoiceDialog::RequestChoiceDialog(const QString &title, const QString &message, const QString &confirmLabel,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("requestChoiceDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(12);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("choiceLogo"));
    const QPixmap pixmap(AppColors::isDark() ? QStringLiteral(":/assets/images/logo-wordmark-dark.png")
                                             : QStringLiteral(":/assets/images/logo-wordmark.png"));
    // Scaled by height alone, so the width follows and both theme variants keep their proportions.
    logo->setPixmap(pixmap.scaledToHeight(40, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("choiceTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    AppStyles::header().applyTo(titleLabel);
    column->addWidget(titleLabel);

    auto *messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("choiceMessage"));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(messageLabel);
    column->addWidget(messageLabel);
    column->addSpacing(8);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("choiceCancel"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto *confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("choiceConfirm"));
    confirm->setProperty("variant", QStringLiteral("danger"));
    confirm->setCursor(Qt::PointingHandCursor);
    // Equal stretch gives both buttons the same width, however long the confirm label is.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    // The bool given to close() is what the co_await in ask() receives, so these two values must
    // match its reading: true confirms.
    connect(cancel, &QPushButton::clicked, this, [this] { AppDialogs::close(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { AppDialogs::close(this, true); });
}

QCoro::Task<bool> RequestChoiceDialog::ask(QWidget *context, QString title, QString message, QString confirmLabel)
{
    auto *content = new RequestChoiceDialog(title, message, confirmLabel);
    AlertDialogOptions options;
    options.dismissible = true;
    // The title is passed empty and the close button left out because the content draws its own
    // heading and has its own way to cancel.
    options.showCloseButton = false;
    // 5 % of the window stays free on each side.
    const QWidget *root = OverlayHost::rootFor(context);
    // At most 480 pixels: a 500 pixel window gives 450, a 1000 pixel one would give 900 and is
    // held to 480. Without a root widget 800 is assumed, which also ends at 480.
    options.maxWidth = std::min(480, int((root ? root->width() : 800) * 0.9));
    const QVariant value = co_await AppDialogs::showAlertDialog(context, content, QString(), options);
    // A dialog closed without a value yields an invalid variant, which must not pass for a
    // confirmation.
    co_return value.isValid() && value.toBool();
}
