/*
 * Passes notices from anywhere in the program to the one ToastOverlay of the current root widget.
 * installOn() has to run first; until then, and again once the overlay is destroyed, notices go to
 * the log and dismissals do nothing.
 */
#include "app_toasts.h"

#include "core/errors.h"
#include "core/log.h"
#include "overlay_host.h"
#include "toast_overlay.h"

namespace {
// A QPointer turns null when the overlay is destroyed, so the checks below never see a dangling
// pointer.
QPointer<ToastOverlay> g_toastOverlay;

void showToast(ToastCard::Kind kind, const QString &title, const QString &description, const QString &id)
{
    if (!g_toastOverlay) {
        qCInfo(lcApp).noquote() << "aviso sem tela:" << title << description;
        return;
    }
    g_toastOverlay->show(kind, title, description, id);
}
} // namespace

void AppToasts::installOn(QWidget *root)
{
    // Installing on the same root again keeps the overlay and the notices it is showing; another
    // root gets a new overlay and the old one is deleted.
    if (g_toastOverlay && g_toastOverlay->parentWidget() == root)
        return;
    delete g_toastOverlay;
    OverlayHost::setRoot(root);
    g_toastOverlay = new ToastOverlay(root);
}

void AppToasts::success(const QString &title, const QString &description, const QString &id)
{
    showToast(ToastCard::Kind::success, title, description, id);
}

void AppToasts::error(const QString &title, const QString &description, const QString &id)
{
    showToast(ToastCard::Kind::error, title, description, id);
}

void AppToasts::errorWithAction(const QString &title, const QString &description, const QString &id,
                                const QString &actionLabel, std::function<void()> onAction, std::function<void()> onClosed)
{
    // Without an overlay both callbacks are dropped uncalled, so callers can't count on either one
    // running.
    if (!g_toastOverlay) {
        qCInfo(lcApp).noquote() << "aviso sem tela:" << title << description;
        return;
    }
    g_toastOverlay->show(ToastCard::Kind::error, title, description, id, actionLabel, std::move(onAction),
                         std::move(onClosed));
}

void AppToasts::dismiss(const QString &id)
{
    if (g_toastOverlay)
        g_toastOverlay->dismissId(id);
}

void AppToasts::info(const QString &title, const QString &description, const QString &id)
{
    showToast(ToastCard::Kind::info, title, description, id);
}

void AppToasts::showError(const std::exception &error, const QString &id)
{
    // Only a CustomException brings its own title, with the default replacing an empty one. Other
    // errors pass an empty title and the text from errorText().
    if (const auto *custom = dynamic_cast<const CustomException *>(&error)) {
        AppToasts::error(custom->title.isEmpty() ? kDefaultErrorTitle : custom->title, custom->message, id);
        return;
    }
    AppToasts::error(QString(), errorText(error), id);
}
