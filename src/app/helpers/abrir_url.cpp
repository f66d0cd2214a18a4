#include "abrir_url.h"

#include "app_toasts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace {
bool enderecoPermitido(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

bool tentarAbrirUrl(const QUrl &url) { return enderecoPermitido(url) && QDesktopServices::openUrl(url); }

bool abrirUrl(const QUrl &url)
{
    // An address we refuse is no address to hand the operator either: copied, a paste into the
    // browser would run it all the same.
    if (!enderecoPermitido(url)) {
        AppToasts::error(QStringLiteral("Endereço recusado"), QStringLiteral("Este endereço não é seguro e não foi aberto."));
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(url.toString());
    AppToasts::error(QStringLiteral("Não foi possível abrir o navegador"),
                     QStringLiteral("O link foi copiado. Cole no seu navegador."));
    return false;
}
