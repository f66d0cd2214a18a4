#pragma once

#include "core/notifier.h"
#include "models/impressora.h"
#include "models/order.h"
#include "print_queue.h"

#include <QCoroTask>
#include <QList>
#include <chrono>
#include <memory>

// Records are shared so that update() and remove() can find the very record they were given.
using ImpressoraPtr = std::shared_ptr<const Impressora>;

// The configured printers, stored under "printers", and the one print line of the program.
// add, update and remove change the list in place without notifying: the page that made the
// change redraws itself.
class Impressoras : public Notifier<QList<ImpressoraPtr>>
{
public:
    static constexpr const char *kStorageKey = "printers";
    // The longest the print server gets to take a job.
    static constexpr std::chrono::milliseconds kAnswerLimit{45000};
    static constexpr std::chrono::milliseconds kCopyGap{300};

    using Notifier::Notifier;

    // Throws JsonParseError when the stored text is not a list of printer records.
    QCoro::Task<QList<ImpressoraPtr>> load();
    QCoro::Task<> add(ImpressoraPtr printer);
    QCoro::Task<> update(ImpressoraPtr old, ImpressoraPtr replacement);
    QCoro::Task<> remove(ImpressoraPtr printer);

    // On every configured printer, when automatic printing is on.
    QCoro::Task<> printOrder(Order order);
    // One copy, or the printer's copies when `useCopies`. Failures become the notice, never an error.
    QCoro::Task<> printOrderWithPrinter(Order order, ImpressoraPtr printer, bool useCopies);

    PrintQueue &queue() { return m_queue; }

    static QList<ImpressoraPtr> decode(const QString &stored);
    static QString encode(const QList<ImpressoraPtr> &list);

private:
    QCoro::Task<> _salvar();
    // false when the server refused or failed; none when it did not answer in time.
    QCoro::Task<std::optional<bool>> _enviar(SystemPrinter printer, QByteArray pdf, QString jobName);
    static void _avisarFalha(const SystemPrinter &printer);

    PrintQueue m_queue;
};

// The program's configured printers: empty at start, filled by the splash and the printers page.
Impressoras &printers();
