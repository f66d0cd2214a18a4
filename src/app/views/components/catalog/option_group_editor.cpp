/*
 * Edits a working copy of one option group: its name, whether a choice is required, how few and
 * how many, and its list of options. setGroup() stores the group, derives the rule state and
 * rebuilds the whole body. From then on the members hold the rules and the row order, and
 * refreshRules() and refreshRows() push them into the widgets, so a setter changes the member
 * first and refreshes after. On save, edited() validates the body and composes a new group from
 * the stored one plus the controls, and submit() emits it for the owner to handle.
 */
#include "option_group_editor.h"

#include "catalog_form_rules.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/reorder_utils.h"
#include "option_group_editor_row.h"
#include "option_group_stepper.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/screens/catalog/catalog_drag_handle.h"
#include "views/screens/catalog/catalog_reorder_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kGroupHandleWidth = 20; // the rows' drag handle, which the titles skip

// A width of -1 leaves the label free to stretch, as the option title does between the fixed
// columns.
QLabel *groupColumnTitle(const QString &text, QWidget *parent, int width = -1)
{
    auto *label = new QLabel(text, parent);
    label->setFont(AppStyles::font(12, QFont::Medium));
    label->setProperty("muted", true);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}
} // namespace

OptionGroupEditor::OptionGroupEditor(const CatalogOptionGroup &group, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("optionGroupEditor"));
    setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the border off the labels inside, since QLabel is a
    // QFrame too.
    setStyleSheet(QStringLiteral("QFrame#optionGroupEditor { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    // The layout has to exist before setGroup(), because build() adds the body through layout().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 20);
    outer->setSpacing(0);
    setGroup(group);
}

void OptionGroupEditor::setGroup(const CatalogOptionGroup &group)
{
    clear();
    m_source = group;
    // Whether a choice is required isn't stored in the group; it is read from the minimum, so 0
    // means optional and 1 or more means required.
    m_required = group.minPermitted > 0;
    // Clamped while still 64 bits wide, so a huge value can't wrap when narrowed to int. A
    // negative maximum ends up as 0, which means no limit.
    m_min = int(std::clamp<qint64>(group.minPermitted, 0, kMaxLimit));
    m_max = int(std::clamp<qint64>(group.maxPermitted, 0, kMaxLimit));
    m_showMaxForError = false;
    build();
}

// Must be followed by build(): only the row list and m_body are reset here, and the other widget
// pointers still point into the old body until build() replaces them.
void OptionGroupEditor::clear()
{
    m_rows.clear();
    if (m_body) {
        // deleteLater() frees the body only once control is back in the event loop, so it is
        // hidden now to keep it from showing beside the new one. The delay also lets a signal from
        // one of its own widgets finish first.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = nullptr;
}

void OptionGroupEditor::build()
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("groupEditorBody"));
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // A group with an id already exists, which selects the edit title, allows the shared-use
    // warning and adds the delete button.
    const bool saved = m_source.id.has_value();

    m_title = new QLabel(saved ? QStringLiteral("Editar grupo") : QStringLiteral("Novo grupo de complementos"), m_body);
    m_title->setObjectName(QStringLiteral("groupEditorTitle"));
    AppStyles::header().applyTo(m_title);
    column->addWidget(m_title);

    // Reset on each build, as m_delete is below, because the branch that creates it may not run
    // and the old pointer would outlive its widget.
    m_warning = nullptr;
    const qint64 usedIn = m_source.usedIn.value_or(0);
    // A missing count reads as 0. Use in 1 product shows nothing; from 2 on, the warning appears.
    if (saved && usedIn > 1) {
        m_warning = new QLabel(QStringLiteral("Este grupo é usado em %1 produtos. O que você mudar aqui vale para todos eles.")
                                   .arg(usedIn),
                               m_body);
        m_warning->setObjectName(QStringLiteral("groupEditorWarning"));
        m_warning->setWordWrap(true);
        m_warning->setAttribute(Qt::WA_StyledBackground);
        m_warning->setStyleSheet(QStringLiteral("QLabel#groupEditorWarning { background: %1; border: 1px solid %2; "
                                                "border-radius: 10px; padding: 10px 12px; color: %3; }")
                                     .arg(AppColors::css(AppColors::withAlpha(AppColors::warning(), 0.10)),
                                          AppColors::css(AppColors::withAlpha(AppColors::warning(), 0.35)),
                                          AppColors::css(AppColors::input())));
        m_warning->setFont(AppStyles::font(13, QFont::Normal));
        column->addWidget(m_warning);
    }

    m_name = new CustomTextField(QStringLiteral("Nome do grupo — ") + QLatin1Char('"') + QStringLiteral("Escolha a borda")
                                     + QLatin1Char('"'),
                                 m_body);
    m_name->setObjectName(QStringLiteral("groupName"));
    m_name->setAccessibleLabel(QStringLiteral("Nome do grupo"));
    m_name->setValidator(&CatalogFormRules::requiredName);
    m_name->setText(m_source.name);
    column->addWidget(m_name);

    // Rules: must the customer choose, and how few and how many.
    m_requiredSwitch = new SwitchControl(QStringLiteral("O cliente é obrigado a escolher"), m_body);
    m_requiredSwitch->setObjectName(QStringLiteral("groupRequired"));
    column->addWidget(m_requiredSwitch, 0, Qt::AlignLeft);
    auto *steppers = new QHBoxLayout();
    steppers->setSpacing(28);
    m_minStepper = new OptionGroupStepper(QStringLiteral("Mínimo"), {}, m_body);
    m_minStepper->setObjectName(QStringLiteral("groupMinimum"));
    // The rule reads the members each time it runs, so it needn't be set again when the maximum
    // changes. Minimum 3 with maximum 2 is refused; with maximum 0 there is no limit to pass, and
    // an optional group isn't checked.
    m_minStepper->setRule([this](int value) -> std::optional<QString> {
        if (m_required && m_max > 0 && value > m_max)
            return QStringLiteral("O mínimo passa do máximo de %1. Diminua o mínimo ou aumente o máximo.").arg(m_max);
        return std::nullopt;
    });
    steppers->addWidget(m_minStepper, 0, Qt::AlignTop);
    m_maxStepper = new OptionGroupStepper(QStringLiteral("Máximo"), QStringLiteral("Sem limite"), m_body);
    m_maxStepper->setObjectName(QStringLiteral("groupMaximum"));
    steppers->addWidget(m_maxStepper, 0, Qt::AlignTop);
    steppers->addStretch(1);
    column->addLayout(steppers);
    connect(m_requiredSwitch, &QAbstractButton::toggled, this, &OptionGroupEditor::setRequired);
    connect(m_minStepper, &OptionGroupStepper::valueChanged, this, &OptionGroupEditor::setMinimum);
    connect(m_maxStepper, &OptionGroupStepper::valueChanged, this, &OptionGroupEditor::setMaximum);

    // "Opções"
    auto *optionsTitle = new QLabel(QStringLiteral("Opções"), m_body);
    optionsTitle->setObjectName(QStringLiteral("groupOptionsTitle"));
    optionsTitle->setFont(AppStyles::font(15, QFont::DemiBold));
    column->addWidget(optionsTitle);

    m_titles = new QWidget(m_body);
    m_titles->setObjectName(QStringLiteral("groupColumnTitles"));
    auto *titles = new QHBoxLayout(m_titles);
    titles->setContentsMargins(kGroupHandleWidth + 8, 0, 0, 0);
    titles->setSpacing(8);
    titles->addWidget(groupColumnTitle(QStringLiteral("Foto"), m_titles, OptionGroupEditorRow::kPictureSide));
    titles->addWidget(groupColumnTitle(QStringLiteral("Opção"), m_titles), 1);
    titles->addWidget(groupColumnTitle(QStringLiteral("Preço"), m_titles, OptionGroupEditorRow::kPriceWidth));
    m_maxTitle = groupColumnTitle(QStringLiteral("Máx."), m_titles, OptionGroupEditorRow::kMaxWidth);
    titles->addWidget(m_maxTitle);
    titles->addSpacing(36);
    column->addWidget(m_titles);

    m_column = new CatalogReorderColumn(false, 8, m_body);
    m_column->setObjectName(QStringLiteral("groupOptionRows"));
    // Keeps m_rows in the order seen on screen. edited() writes the options in m_rows order, so
    // without this a drag would be lost on save.
    connect(m_column, &CatalogReorderColumn::moved, this, [this](int from, int to) { m_rows = Reorder::moveItem(m_rows, from, to); });
    column->addWidget(m_column);
    for (const CatalogOption &option : std::as_const(m_source.options))
        m_rows << makeRow(option);

    m_noOptions = new QLabel(QStringLiteral("Nenhuma opção ainda. Acrescente ao menos uma para o grupo aparecer no cardápio."),
                             m_body);
    m_noOptions->setObjectName(QStringLiteral("groupNoOptions"));
    m_noOptions->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_noOptions);
    column->addWidget(m_noOptions);

    m_add = new QPushButton(QStringLiteral("Adicionar opção"), m_body);
    m_add->setObjectName(QStringLiteral("groupAddOption"));
    m_add->setProperty("variant", QStringLiteral("outlined"));
    m_add->setIcon(AppIcons::icon(AppIcons::plus, AppColors::primary(), 18));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(QStringLiteral("QPushButton { border-style: dashed; color: %1; font-size: 14px; }")
                             .arg(AppColors::css(AppColors::primary())));
    connect(m_add, &QPushButton::clicked, this, &OptionGroupEditor::addOption);
    column->addWidget(m_add);

    // Footer
    auto *footer = new QHBoxLayout();
    footer->setSpacing(12);
    m_delete = nullptr;
    if (saved) {
        m_delete = new QPushButton(QStringLiteral("Excluir"), m_body);
        m_delete->setObjectName(QStringLiteral("groupDelete"));
        m_delete->setProperty("variant", QStringLiteral("text"));
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(AppColors::css(AppColors::danger())));
        // Sends the group as it was loaded, without the edits made since.
        connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteRequested(m_source); });
        footer->addWidget(m_delete);
    }
    footer->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), m_body);
    m_cancel->setObjectName(QStringLiteral("groupCancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &OptionGroupEditor::closeRequested);
    footer->addWidget(m_cancel);
    m_save = new QPushButton(QStringLiteral("Salvar grupo"), m_body);
    m_save->setObjectName(QStringLiteral("groupSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, &OptionGroupEditor::submit);
    footer->addWidget(m_save);
    column->addSpacing(6);
    column->addLayout(footer);

    // Connected here because m_save doesn't exist when the name field is made. Going through
    // click() means a disabled save button also blocks this path.
    connect(m_name, &CustomTextField::submitted, m_save, &QPushButton::click);
    // Both refreshes come last, as they touch widgets made throughout this method, down to the
    // empty-list notice.
    refreshRows();
    refreshRules();
}

// Only creates and connects the row; the caller must add it to m_rows and then call refreshRows()
// to place it in the column.
OptionGroupEditorRow *OptionGroupEditor::makeRow(const CatalogOption &option)
{
    auto *row = new OptionGroupEditorRow(option, m_column);
    // The index is looked up when the signal arrives, since drags and removals shift rows. A row
    // no longer in the list gives -1, which removeRow() ignores.
    connect(row, &OptionGroupEditorRow::removeRequested, this, [this, row] { removeRow(int(m_rows.indexOf(row))); });
    // Reads m_save when the signal fires, not now: build() makes the first rows before it creates
    // that button.
    connect(row->nameField(), &CustomTextField::submitted, this, [this] { m_save->click(); });
    return row;
}

// Switching off forgets the minimum: with 3 set, off gives 0 and on again gives 1, not 3.
void OptionGroupEditor::setRequired(bool on)
{
    m_required = on;
    if (on && m_min < 1)
        m_min = 1;
    if (!on)
        m_min = 0;
    refreshRules();
}

void OptionGroupEditor::setMinimum(int value)
{
    // Clamped to kMaxLimit and not to m_max, so a minimum above the maximum can be held here and
    // is left to the stepper's rule to report.
    m_min = std::clamp(value, 0, kMaxLimit);
    refreshRules();
}

void OptionGroupEditor::setMaximum(int value)
{
    m_max = std::clamp(value, 0, kMaxLimit);
    refreshRules();
    // The rows depend on the maximum as well, because it decides whether their own maximum column
    // shows.
    refreshRows();
}

// Copies the members into the controls, never the other way. Signals are blocked meanwhile, so
// that setting a control doesn't call the setters again or write a value back into m_min or m_max.
void OptionGroupEditor::refreshRules()
{
    {
        const QSignalBlocker quiet(m_requiredSwitch);
        m_requiredSwitch->setChecked(m_required);
    }
    m_minStepper->setVisible(m_required);
    // "Sem limite" (0) caps nothing: the minimum can then go up to the most a group takes.
    {
        const QSignalBlocker quiet(m_minStepper);
        m_minStepper->setRange(1, m_max > 0 ? m_max : kMaxLimit);
        m_minStepper->setValue(m_min);
    }
    {
        const QSignalBlocker quiet(m_maxStepper);
        // With a required choice and a minimum of 2 the range starts at 2; when optional it starts
        // at 0, the no-limit value.
        m_maxStepper->setRange(m_required ? m_min : 0, kMaxLimit);
        m_maxStepper->setValue(m_max);
    }
    // Checked again only when an error already shows, so the message follows the new limits
    // without one appearing before the user tries to save.
    if (m_minStepper->hasError())
        m_minStepper->validate();
}

void OptionGroupEditor::refreshRows()
{
    QList<QWidget *> widgets;
    QList<CatalogDragHandle *> handles;
    for (OptionGroupEditorRow *row : std::as_const(m_rows)) {
        widgets << row;
        handles << row->handle();
    }
    // Rows and handles are built in one loop, so the same position in both lists belongs to the
    // same row.
    m_column->setRows(widgets, handles);
    // With a group maximum of 1 no option can be taken twice, so a maximum per option adds nothing
    // and is hidden. It shows for 3, for 0 (no limit), or when edited() found an error in it.
    const bool showMax = m_max != 1 || m_showMaxForError;
    for (OptionGroupEditorRow *row : std::as_const(m_rows))
        row->setMaxVisible(showMax);
    m_maxTitle->setVisible(showMax);
    m_titles->setVisible(!m_rows.isEmpty());
    m_column->setVisible(!m_rows.isEmpty());
    m_noOptions->setVisible(m_rows.isEmpty());
}

void OptionGroupEditor::addOption()
{
    CatalogOption option;
    option.priceCents = 0;
    option.defaultQuantity = 0;
    option.maxPermitted = 1;
    option.status = CatalogStatusEnum::available;
    OptionGroupEditorRow *row = makeRow(option);
    m_rows << row;
    refreshRows();
    // Focus comes after refreshRows(), once the row has its place in the column.
    row->nameField()->setFocus(Qt::OtherFocusReason);
}

void OptionGroupEditor::removeRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    refreshRows(); // the column lets the removed row go
    // With 4 options and a maximum of 4, removing one lowers the maximum to 3. A maximum of 0
    // stays unlimited, and removing the last option leaves the maximum as it was.
    const int remaining = int(m_rows.size());
    // Fewer options than the maximum: the maximum follows them down. The minimum stays, and a
    // minimum left above the maximum is refused on save.
    if (m_max > 0 && remaining > 0 && remaining < m_max)
        setMaximum(remaining);
}

// m_rows isn't touched here; it follows through the column's moved signal.
void OptionGroupEditor::moveRow(int from, int to) { m_column->moveRow(from, to); }

// Gives the edited group, or nothing when a field is refused. It isn't a plain getter: it shows
// error messages, may reveal the maximum column and moves the focus.
std::optional<CatalogOptionGroup> OptionGroupEditor::edited()
{
    // Runs first, so the hasError() answers read below come from this validation.
    const bool valid = FormField::validateAll(m_body);
    // A refused maximum under a hidden column would be a message nobody sees: show the column.
    bool maxError = false;
    for (OptionGroupEditorRow *row : std::as_const(m_rows))
        maxError = maxError || row->maxField()->hasError();
    // Works both ways: the column is revealed for an error and goes back to following the group
    // maximum once the errors are gone. It has to happen before the focus search, which skips
    // hidden fields.
    if (maxError != m_showMaxForError) {
        m_showMaxForError = maxError;
        refreshRows();
    }
    if (!valid) {
        for (FormField *field : m_body->findChildren<FormField *>()) {
            if (field->hasError() && field->isVisibleTo(m_body)) {
                field->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return std::nullopt;
    }
    // Starts from the loaded group so that what has no control here, such as the id, is carried
    // over unchanged.
    CatalogOptionGroup group = m_source;
    group.name = m_name->text().trimmed();
    // Keeps the saved minimum in step with the switch: required is at least 1 even if m_min is 0,
    // and optional is 0.
    group.minPermitted = m_required ? std::max(m_min, 1) : 0;
    group.maxPermitted = std::max(m_max, 0);
    group.options.clear();
    for (OptionGroupEditorRow *row : std::as_const(m_rows))
        group.options << row->option();
    return group;
}

// True means only that the group was valid and saveRequested was emitted, not that it was stored.
bool OptionGroupEditor::submit()
{
    const std::optional<CatalogOptionGroup> group = edited();
    if (!group)
        return false;
    emit saveRequested(*group);
    return true;
}
