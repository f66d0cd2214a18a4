#pragma once

#include "core/notifier.h"
#include "models/impressora.h"
#include "models/order.h"
#include "printer_line.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <chrono>
#include <memory>

// Records are shared so that update() and remove() can find the very record they were given.
using ImpressoraPtr = std::shared_ptr<const Impressora>;

// The configured printers, stored under "printers", and a print line for each system printer.
// add, update and remove change the list in place without notifying: the page that made the
// change redraws itself.
class Impressoras : public Notifier<QList<ImpressoraPtr>>
{
public:
    static constexpr const char *kStorageKey = "printers";
    static constexpr std::chrono::milliseconds kCopyGap = PrinterLine::kCopyGap;

    using Notifier::Notifier;

    // Throws JsonParseError when the stored text is not a list of printer records.
    QCoro::Task<QList<ImpressoraPtr>> load();
    QCoro::Task<> add(ImpressoraPtr printer);
    QCoro::Task<> update(ImpressoraPtr old, ImpressoraPtr replacement);
    QCoro::Task<> remove(ImpressoraPtr printer);

    // On every configured printer, when automatic printing is on.
    QCoro::Task<> printOrder(Order order);
    // One copy, or the printer's copies when `useCopies`; returns once the print server holds
    // them. Each is followed until it is out; failures become the notice, never an error. A ticket
    // of this order at this printer that has not come out is cancelled first.
    QCoro::Task<> printOrderWithPrinter(Order order, ImpressoraPtr printer, bool useCopies);

    // The line of one system printer (made on first use).
    PrinterLine &line(const SystemPrinter &printer);
    // Copies not yet handed to the print server, on every line.
    int pending() const;
    // Tickets not out yet on every line, failed ones the operator has not closed included.
    int unfinished() const;

    static QList<ImpressoraPtr> decode(const QString &stored);
    static QString encode(const QList<ImpressoraPtr> &list);

private:
    QCoro::Task<> _salvar();
    QCoro::Task<> _imprimir(Order order, ImpressoraPtr printer, bool useCopies, PrinterLine::Hold hold);
    static void _avisarFalha(const SystemPrinter &printer);

    QMap<QString, PrinterLine *> m_lines; // by the printer's url, for the program's life
};

// The program's configured printers: empty at start, filled by the splash and the printers page.
Impressoras &printers();
