/*
 * Hands web addresses to the desktop's browser after checking their scheme. abrirUrl adds a
 * clipboard copy and a notice when that attempt returns false.
 */
#include "abrir_url.h"

#include "app_toasts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool tentarAbrirUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme check comes first, so file: or a custom scheme does not reach the desktop's
    // handlers.
    const bool allowed = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    return allowed && QDesktopServices::openUrl(url);
}

bool abrirUrl(const QUrl &url)
{
    if (tentarAbrirUrl(url))
        return true;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(url.toString());
    AppToasts::error(QStringLiteral("Não foi possível abrir o navegador"),
                     QStringLiteral("O link foi copiado. Cole no seu navegador."));
    return false;
}
