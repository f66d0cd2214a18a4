/*
 * Edits a role through a name field and one checkbox for each permission, then saves it through
 * TeamController. A click on a box goes to the draft first, and the boxes are then repainted from
 * the draft, so the draft holds the truth and the boxes only mirror it. Saving runs as a detached
 * coroutine that may outlive the form. The saved role travels back to the dialog's caller through
 * a shared result, which has to be written before the dialog closes.
 */
#include "funcao_form.h"

#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QLabel>
#include <QScrollArea>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The catalogue is moved into the member, so the body reads m_catalogue and must not touch the
// parameter again.
FuncaoForm::FuncaoForm(const Funcao &funcao, QList<PermissaoDisponivel> catalogue, QWidget *parent)
    : QWidget(parent), m_draft(funcao), m_catalogue(std::move(catalogue))
{
    setObjectName(QStringLiteral("funcaoForm"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_name = new CustomTextField(QStringLiteral("Gerente, Atendente, Cozinha…"), this);
    m_name->setObjectName(QStringLiteral("funcaoFormName"));
    m_name->setText(funcao.name);
    m_name->setAutoFocus(true);
    m_name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("O nome da função é obrigatório");
        return std::nullopt;
    });
    column->addWidget(new LabeledField(QStringLiteral("Nome da função"), m_name, {}, this));

    // Groups in the order they first appear in the catalogue.
    QStringList groups;
    for (const auto &entry : m_catalogue) {
        if (!groups.contains(entry.group))
            groups << entry.group;
    }
    // Walks the whole catalogue once for each group: entries of groups A, B, A come out as the two
    // A entries and then B, in catalogue order within a group.
    for (const auto &group : groups) {
        if (!group.isEmpty()) {
            auto *heading = new QLabel(group, this);
            heading->setObjectName(QStringLiteral("funcaoFormGroup"));
            AppStyles::header().withPixelSize(15).applyTo(heading);
            column->addSpacing(6);
            column->addWidget(heading);
        }
        for (const auto &entry : m_catalogue) {
            if (entry.group != group)
                continue;
            auto *box = new CheckboxControl(entry.label, entry.description, this);
            box->setObjectName(QStringLiteral("funcaoPermission_") + entry.key);
            box->setCheckable(true);
            box->setAccessibleName(entry.label);
            // Copied for the lambda, which lives as long as the box and cannot hold a reference to
            // the loop's entry.
            const QString key = entry.key;
            connect(box, &CheckboxControl::toggled, this, [this, key](bool on) { onToggled(key, on); });
            m_boxes.insert(key, box);
            column->addWidget(box);
        }
    }
    syncBoxes();

    m_save = new CustomButton(QStringLiteral("Salvar função"), this);
    m_save->setObjectName(QStringLiteral("funcaoFormSave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setOnPressed([this] { submit(); });
    column->addSpacing(8);
    column->addWidget(m_save);
    connect(m_name, &CustomTextField::submitted, this, &FuncaoForm::submit);
}

// The draft gets the whole catalogue along with the change, so the boxes are all read again
// afterwards, not just the clicked one.
void FuncaoForm::onToggled(const QString &key, bool on)
{
    m_draft.alternar(key, on, m_catalogue);
    syncBoxes();
}

void FuncaoForm::syncBoxes()
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // Without the blocker, setChecked would emit toggled and come back into onToggled in the
        // middle of this loop.
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(m_draft.holds(it.key()));
    }
}

void FuncaoForm::submit()
{
    // A second press, or Enter in the name field, does nothing while a save is running.
    if (m_saving)
        return;
    if (!m_name->validate()) {
        // The name sits above a long list of permissions: bring its error into view.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                scroll->ensureWidgetVisible(m_name->parentWidget() ? m_name->parentWidget() : m_name, 0, 24);
                break;
            }
        }
        m_name->setFocus();
        return;
    }
    // The typed name goes into this copy only; m_draft keeps the name the form was opened with.
    Funcao toSave = m_draft;
    toSave.name = m_name->text().trimmed();
    m_saving = true;
    QPointer<FuncaoForm> self(this);
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would die with the lambda when submit returns.
    auto run = [](QPointer<FuncaoForm> form, Funcao funcao) -> QCoro::Task<> {
        std::optional<Funcao> saved;
        const auto controller = ControllersManager::shared<TeamController>();
        try {
            saved = co_await controller->doSaveFuncao(std::move(funcao));
        } catch (const std::exception &) {
            // The notice is already up; the form stays open with what was typed.
        }
        // The dialog can be closed during the save; the QPointer is then null and no member may be
        // touched.
        if (!form)
            co_return;
        form->m_saving = false;
        if (saved) {
            *form->m_result = *saved;
            AppDialogs::close(form, true);
        }
    };
    runDetached(run(self, std::move(toSave)), QStringLiteral("salvar função"));
}

QCoro::Task<std::optional<Funcao>> FuncaoForm::ask(QWidget *context, Funcao funcao, QList<PermissaoDisponivel> catalogue)
{
    const QString title = funcao.id == 0 ? QStringLiteral("Nova função") : QStringLiteral("Editar função");
    auto *form = new FuncaoForm(funcao, std::move(catalogue));
    // Holds the result on its own, because the form may be gone when the dialog ends. It stays
    // empty unless a save succeeded.
    auto result = form->m_result;
    AlertDialogOptions options;
    options.maxWidth = 560;
    co_await AppDialogs::showAlertDialog(context, form, title, options);
    co_return *result;
}
