/*
 * Builds the content of the category dialog and runs its save. The constructor fills name,
 * description and schedule from the category, if one is given; pressing the save button, or
 * submitting either text field, starts submit(), which validates, trims and awaits the caller's
 * callback. m_saving and the disabled button keep a second save from starting while one runs.
 * show() puts the form in an alert dialog, so the outcome travels from submit() through
 * AppDialogs::close() to whoever awaits show().
 */
#include "catalog_category_form.h"

#include "availability_picker.h"
#include "catalog_form_rules.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_toasts.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A button press only starts the save; the answer closes the dialog from inside submit().
QCoro::Task<> categoryIgnoreAnswer(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

CatalogCategoryForm::CatalogCategoryForm(QList<StoreAvailability> schedules, Save save,
                                         std::optional<CatalogCategory> category, QWidget *parent)
    : QWidget(parent), m_save(std::move(save))
{
    setObjectName(QStringLiteral("categoryForm"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // What the picker shows is what is saved: a schedule that is gone reads as none.
    m_availabilityId = AvailabilityPicker::existing(schedules, category ? category->availabilityId : std::nullopt);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_name = new CustomTextField(this);
    m_name->setObjectName(QStringLiteral("categoryName"));
    m_name->setValidator(&CatalogFormRules::requiredName);
    if (category)
        m_name->setText(category->name);
    column->addWidget(new LabeledField(QStringLiteral("Nome da categoria"), m_name, {}, this));

    m_description = new CustomTextField(this);
    m_description->setObjectName(QStringLiteral("categoryDescription"));
    if (category)
        m_description->setText(category->description.value_or(QString()));
    column->addWidget(new LabeledField(QStringLiteral("Descrição (opcional)"), m_description, {}, this));

    // The list is moved away only here, after existing() has read it above. The picker starts from
    // the checked id, so it and m_availabilityId agree before the first changed signal.
    m_availability = new AvailabilityPicker(std::move(schedules), m_availabilityId, QStringLiteral("esta categoria"), this);
    connect(m_availability, &AvailabilityPicker::changed, this, [this](std::optional<qint64> id) { m_availabilityId = id; });
    column->addWidget(m_availability);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelButton->setObjectName(QStringLiteral("categoryCancel"));
    m_cancelButton->setProperty("variant", QStringLiteral("outlined"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_saveButton = new QPushButton(QStringLiteral("Salvar"), this);
    m_saveButton->setObjectName(QStringLiteral("categorySave"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(m_saveButton, 1);
    column->addSpacing(4);
    column->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { AppDialogs::close(this, false); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runDetached(categoryIgnoreAnswer(submit()), QStringLiteral("salvar categoria")); });
    // Submitting a field goes through click(), which does nothing on a disabled button, so the
    // keyboard cannot start a second save either.
    connect(m_name, &CustomTextField::submitted, m_saveButton, &QPushButton::click);
    connect(m_description, &CustomTextField::submitted, m_saveButton, &QPushButton::click);
}

QCoro::Task<bool> CatalogCategoryForm::submit()
{
    if (m_saving)
        co_return false;
    if (!FormField::validateAll(this)) {
        // The name is the one field here given a validator, so it takes the focus when validation
        // fails.
        m_name->setFocus(Qt::OtherFocusReason);
        co_return false;
    }
    // The form may be destroyed while the save is awaited; this pointer turns null then, and no
    // member may be touched afterwards.
    QPointer<CatalogCategoryForm> self(this);
    // The callable is copied into the coroutine frame because its own suspended coroutine may
    // still use it after the form, and m_save with it, is gone.
    const Save save = m_save;
    const QString name = m_name->text().trimmed();
    const QString description = m_description->text().trimmed();
    m_saving = true;
    m_saveButton->setEnabled(false);
    bool ok = false;
    try {
        // Without a callback ok stays false and the dialog stays open. An exception ends the same
        // way, plus a toast, and what was typed is kept.
        if (save)
            ok = co_await save(name, description, m_availabilityId);
    } catch (const std::exception &error) {
        AppToasts::showError(error);
    }
    if (!self)
        co_return ok;
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (ok)
        AppDialogs::close(this, true);
    co_return ok;
}

QCoro::Task<bool> CatalogCategoryForm::show(QWidget *context, QList<StoreAvailability> schedules, Save save,
                                            std::optional<CatalogCategory> category)
{
    const bool editing = category.has_value();
    auto *form = new CatalogCategoryForm(std::move(schedules), std::move(save), std::move(category));
    AlertDialogOptions options;
    options.maxWidth = 420;
    const QVariant closed = co_await AppDialogs::showAlertDialog(
        context, form, editing ? QStringLiteral("Editar categoria") : QStringLiteral("Nova categoria"), options);
    // An invalid value counts as not saved, just like the false that "Cancelar" passes.
    co_return closed.isValid() && closed.toBool();
}
