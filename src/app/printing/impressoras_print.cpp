// Print dispatch: receipts go to each printer's own line, copy after copy.
#include "impressoras.h"

#include "core/log.h"
#include "core/timing.h"
#include "print_journal.h"
#include "print_notice.h"
#include "repositories/global_state.h"

#include <algorithm>

QCoro::Task<> Impressoras::printOrder(Order order)
{
    if (!settings().value().autoPrinter) {
        qCInfo(lcPrint) << "impressão automática desligada; pedido não impresso:" << order.id.value_or(0);
        co_return;
    }
    // Copied before the loop, because other code can change the list during the waits below; the
    // copied pointers also keep a record alive if remove() takes it out meanwhile.
    const QList<ImpressoraPtr> configured = value();
    if (configured.isEmpty()) {
        qCInfo(lcPrint) << "nenhuma impressora configurada; pedido não impresso:" << order.id.value_or(0);
        co_return;
    }
    // Written before the first wait: a crash from here on reprints it at the next start. It stays
    // until every printer's ticket is out, or its failure notice was closed.
    const PrinterLine::Hold hold = PrintJournal::instance().hold(order);
    // One printer after the other. Each call gets its own copy of hold, so the journal entry lasts
    // as long as the last ticket that carries one.
    for (const ImpressoraPtr &printer : configured)
        co_await _imprimir(order, printer, printer->copies > 1, hold);
}

QCoro::Task<> Impressoras::printOrderWithPrinter(Order order, ImpressoraPtr printer, bool useCopies)
{
    co_await _imprimir(std::move(order), std::move(printer), useCopies, nullptr);
}

PrinterLine &Impressoras::line(const SystemPrinter &printer)
{
    // A reference to the map's slot, so the assignment below stores the new line under its url.
    // Later calls with that url get the same line, whatever else differs in their SystemPrinter.
    PrinterLine *&line = m_lines[printer.url];
    if (!line)
        line = new PrinterLine(printer, this);
    return *line;
}

int Impressoras::pending() const
{
    int n = 0;
    for (const PrinterLine *line : m_lines)
        n += line->pending();
    return n;
}

int Impressoras::unfinished() const
{
    int n = 0;
    for (const PrinterLine *line : m_lines)
        n += line->unfinished();
    return n;
}

QCoro::Task<> Impressoras::_imprimir(Order order, ImpressoraPtr printer, bool useCopies, PrinterLine::Hold hold)
{
    PrinterLine::Ticket ticket;
    // A failure to build is caught here and not passed on, so printOrder still goes on to the next
    // printer.
    try {
        const Impressora chosen = *printer;
        QCoro::Task<QByteArray> building = order.generatePdf(chosen);
        ticket.pdf = co_await std::move(building);
    } catch (const std::exception &e) {
        qCWarning(lcPrint) << "recibo não gerado para" << printer->printer.name << e.what();
        _avisarFalha(printer->printer);
        co_return;
    }
    // Id 42 gives "42"; an order without id but with display number 42 gives "n42", so the two
    // cannot be taken for each other.
    ticket.orderKey = order.id ? QString::number(*order.id) : QStringLiteral("n") + order.displayId;
    ticket.displayId = order.displayId;
    // With useCopies, 3 gives 3 and 0 is raised to 1; without it the result is 1 whatever the
    // record says.
    ticket.copies = useCopies ? std::max(1, printer->copies) : 1;
    ticket.hold = std::move(hold);
    co_await line(printer->printer).print(std::move(ticket));
}

void Impressoras::_avisarFalha(const SystemPrinter &printer) { PrintNotice::notBuilt(printer.name, printer.url); }
