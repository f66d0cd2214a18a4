/*
 * Keeps a column of schedule rows in step with the list held by a shared controller, and runs the
 * add, edit and remove flows as coroutines. The controller's change signal leads to rebuild, which
 * compares the new list with the one last shown and replaces the rows only when they differ. Row
 * signals bring a schedule back to openForm or remove, which are started detached. The ids in
 * m_removing outlive the row widgets, so a rebuild in the middle of a removal gives the new row
 * its waiting state again.
 */
#include "availabilities_section.h"

#include "availability_form.h"
#include "availability_row.h"
#include "controllers/catalog_controller.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "views/components/inputs/custom_button.h"

#include <QPointer>

namespace {
// Includes the usage counts because the rows print them. A field that a row shows but this leaves
// out would go stale on screen, as rebuild would see no difference.
bool sameAvailability(const StoreAvailability &a, const StoreAvailability &b)
{
    return a.id == b.id && a.name == b.name && a.startDate == b.startDate && a.endDate == b.endDate && a.hours == b.hours
           && a.usedByItems == b.usedByItems && a.usedByCategories == b.usedByCategories;
}

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b. Order counts: the same schedules in another order are a difference.
bool sameAvailabilities(const QList<StoreAvailability> &a, const QList<StoreAvailability> &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), &sameAvailability);
}

// A free coroutine taking its arguments by value, so its frame keeps the controller alive while
// the request runs. Were the lambda in openForm a coroutine itself, it would read its captures
// from a closure that may be gone after a suspension.
QCoro::Task<bool> availabilitiesSave(std::shared_ptr<CatalogController> controller, Json payload, std::optional<qint64> id)
{
    co_return co_await controller->doSaveAvailability(std::move(payload), id);
}

QCoro::Task<> availabilitiesDetached(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

AvailabilitiesSection::AvailabilitiesSection(QWidget *parent)
    : StoreListSection(QStringLiteral("Agendas"),
                       QStringLiteral("Para o que só existe em certos dias e horas — feijoada de quarta, almoço executivo, "
                                      "café da manhã. Depois de criada, escolha a agenda no produto ou na categoria."),
                       QStringLiteral("Nova agenda"), parent),
      m_controller(CatalogController::instance())
{
    setObjectName(QStringLiteral("availabilitiesSection"));
    createButton()->setObjectName(QStringLiteral("newAvailability"));
    createButton()->setOnPressed(
        [this] { runDetached(availabilitiesDetached(openForm()), QStringLiteral("nova agenda")); });
    // The signal only covers later changes; the direct call below shows what the controller holds
    // already.
    connect(m_controller.get(), &CatalogController::changed, this, &AvailabilitiesSection::rebuild);
    rebuild();
}

// isHidden looks at the row's own state, not at its ancestors, so rows still count while the page
// around them is not visible.
QList<AvailabilityRow *> AvailabilitiesSection::rows() const
{
    QList<AvailabilityRow *> out;
    for (AvailabilityRow *row : rowsBox()->findChildren<AvailabilityRow *>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->isHidden())
            out << row;
    return out;
}

void AvailabilitiesSection::rebuild()
{
    const QList<StoreAvailability> &list = m_controller->availabilities();
    // While a reload runs, the last list stays on screen; "Carregando…" is for when there is none.
    const bool loading = m_controller->loadingAvailabilities() && list.isEmpty();
    // m_built lets the first call through: with an empty list and no load running, the initial
    // members would already match and the empty text would never appear.
    if (m_built && loading == m_shownLoading && sameAvailabilities(list, m_shown))
        return;
    m_built = true;
    m_shownLoading = loading;
    m_shown = list;
    if (loading) {
        showState(QStringLiteral("Carregando…"));
        return;
    }
    if (list.isEmpty()) {
        showState(QStringLiteral("Nenhuma agenda criada. Sem agenda, todo produto fica sempre disponível — que é o certo "
                                 "para a maior parte do cardápio."));
        return;
    }
    QList<QWidget *> built;
    for (const StoreAvailability &availability : list) {
        auto *row = new AvailabilityRow(availability);
        row->setRemoving(availability.id && m_removing.contains(*availability.id));
        connect(row, &AvailabilityRow::openRequested, this, [this](const StoreAvailability &a) {
            runDetached(availabilitiesDetached(openForm(a)), QStringLiteral("editar agenda"));
        });
        connect(row, &AvailabilityRow::removeRequested, this, [this](const StoreAvailability &a) {
            runDetached(availabilitiesDetached(remove(a)), QStringLiteral("remover agenda"));
        });
        built << row;
    }
    setRows(built);
}

QCoro::Task<bool> AvailabilitiesSection::openForm(std::optional<StoreAvailability> availability)
{
    // The callback captures the controller and not the section, so saving does not depend on this
    // widget.
    auto controller = m_controller;
    AvailabilityForm::SaveCallback save = [controller](Json payload, std::optional<qint64> id) {
        return availabilitiesSave(controller, std::move(payload), id);
    };
    co_return co_await AvailabilityForm::show(this, std::move(save), std::move(availability));
}

QString AvailabilitiesSection::removeTitle(const StoreAvailability &a)
{
    return QStringLiteral("Remover \"") + a.name + QStringLiteral("\"?");
}

// Expects a schedule in use, because the text starts with what usageText returns; remove asks only
// in that case.
QString AvailabilitiesSection::removeMessage(const StoreAvailability &a)
{
    return AvailabilityRow::usageText(a)
           + QStringLiteral(". Sem a agenda, passam a aparecer no cardápio todos os dias, o dia inteiro.");
}

// Rows are looked up by id on each call, since a rebuild between the two calls may have replaced
// the widgets.
void AvailabilitiesSection::markRemoving(qint64 id, bool removing)
{
    if (removing)
        m_removing.insert(id);
    else
        m_removing.remove(id);
    for (AvailabilityRow *row : rows())
        if (row->availability().id == id)
            row->setRemoving(removing);
}

// The schedule is taken by value: the row that sent it may be gone before the coroutine resumes.
QCoro::Task<bool> AvailabilitiesSection::remove(StoreAvailability availability)
{
    if (!availability.id || m_removing.contains(*availability.id))
        co_return false;
    // The section can be destroyed during either wait, so self is tested after each one before a
    // member is touched.
    QPointer<AvailabilitiesSection> self(this);
    auto controller = m_controller;
    const qint64 id = *availability.id;
    // One press, one question, one request: the button waits until it is all over.
    markRemoving(id, true);
    if (!AvailabilityRow::usageText(availability).isEmpty()) {
        const auto confirmed = co_await AppDialogs::showConfirmDialog(
            this, QStringLiteral("Remover"), removeMessage(availability), removeTitle(availability), true);
        if (!self)
            co_return false;
        // A dialog closed without an answer counts as a no, and the row becomes usable again.
        if (!confirmed.value_or(false)) {
            markRemoving(id, false);
            co_return false;
        }
    }
    const bool removed = co_await controller->doDeleteAvailability(std::move(availability));
    if (!self)
        co_return removed;
    // Unmarked on failure too, so that the removal can be tried again. The id was copied earlier
    // because the schedule has been moved away.
    markRemoving(id, false);
    co_return removed;
}
