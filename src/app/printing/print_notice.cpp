/*
 * Puts the texts of the printing notices together and shows them as error toasts. The id decides
 * which notice is replaced or cleared, so a ticket has to use the same one for waiting, failed and
 * clear. The text builders are separate from the calls that show them and touch no toast.
 */
#include "print_notice.h"

#include "helpers/app_toasts.h"

const QString PrintNotice::kReprint = QStringLiteral("Imprimir de novo");

namespace {
// "17" gives "O pedido #17"; an empty display number gives "O pedido", without a stray "#".
QString orderName(const QString &displayId)
{
    return displayId.isEmpty() ? QStringLiteral("O pedido") : QStringLiteral("O pedido #") + displayId;
}
} // namespace

QString PrintNotice::failedText(const QString &displayId, const QString &printerName, const QString &reason)
{
    // One arg call fills the three places at once, so a "%1" inside a printer name or reason stays
    // as it is.
    return QStringLiteral("%1 não saiu na impressora %2: %3.").arg(orderName(displayId), printerName, reason);
}

QString PrintNotice::waitingText(const QString &displayId, const QString &printerName)
{
    return QStringLiteral("%1 ainda está esperando na impressora %2.").arg(orderName(displayId), printerName);
}

void PrintNotice::failed(const QString &id, const QString &displayId, const QString &printerName, const QString &reason,
                         std::function<void()> onReprint, std::function<void()> onDismiss)
{
    AppToasts::errorWithAction(QStringLiteral("Não foi possível imprimir"), failedText(displayId, printerName, reason), id,
                               kReprint, std::move(onReprint), std::move(onDismiss));
}

// Takes no callback for closing, unlike failed.
void PrintNotice::waiting(const QString &id, const QString &displayId, const QString &printerName,
                          std::function<void()> onReprint)
{
    AppToasts::errorWithAction(QStringLiteral("Impressão demorando"), waitingText(displayId, printerName), id, kReprint,
                               std::move(onReprint));
}

// The id comes from the printer's url, not from a ticket, so orders that fail at one printer share
// a notice.
void PrintNotice::notBuilt(const QString &printerName, const QString &printerUrl)
{
    AppToasts::error(QStringLiteral("Não foi possível imprimir"),
                     QStringLiteral("O pedido não saiu na impressora %1. Confira se ela está ligada e instalada no sistema.")
                         .arg(printerName),
                     QStringLiteral("impressao-") + printerUrl);
}

void PrintNotice::clear(const QString &id) { AppToasts::dismiss(id); }
