#pragma once

#include <QString>
#include <functional>

// The notices of printing. One id per ticket (order at a printer): the waiting notice gives way
// to the failure notice, a reprint's to the next, and one ticket never shows two.
class PrintNotice
{
public:
    static const QString kReprint;

    // The ticket did not come out; it stays until the operator reprints or closes it.
    static void failed(const QString &id, const QString &displayId, const QString &printerName, const QString &reason,
                       std::function<void()> onReprint, std::function<void()> onDismiss);
    // The ticket has waited long at the printer.
    static void waiting(const QString &id, const QString &displayId, const QString &printerName,
                        std::function<void()> onReprint);
    // The receipt could not even be made for that printer.
    static void notBuilt(const QString &printerName, const QString &printerUrl);
    static void clear(const QString &id);

    static QString failedText(const QString &displayId, const QString &printerName, const QString &reason);
    static QString waitingText(const QString &displayId, const QString &printerName);
};
