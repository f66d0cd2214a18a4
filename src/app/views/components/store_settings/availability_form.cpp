/*
 * Builds the schedule dialog's fields, fills them from an existing record and turns them back into
 * JSON. The static show creates the form and waits for the dialog's result; the save callback and
 * the record's id go to the base class, and payload supplies the data. The flag m_temTemporada
 * ties the season parts together: it decides whether the link or the date box is visible and
 * whether the dates enter the payload. It must therefore be set before refreshSeason runs.
 */
#include "availability_form.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *availabilityNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setProperty("muted", true);
    note->setFont(AppStyles::font(13, QFont::Normal));
    return note;
}

QLabel *availabilityHeading(const QString &text, QWidget *parent)
{
    auto *heading = new QLabel(text, parent);
    heading->setFont(AppStyles::font(14, QFont::DemiBold));
    return heading;
}

QPushButton *availabilityLink(const QString &text, AppIcons::Shape icon, QWidget *parent)
{
    auto *link = new QPushButton(text, parent);
    link->setProperty("variant", QStringLiteral("text"));
    link->setCursor(Qt::PointingHandCursor);
    link->setIcon(AppIcons::icon(icon, AppColors::primary(), 18));
    link->setIconSize(QSize(18, 18));
    return link;
}
} // namespace

// A new schedule passes no id to the base class, an edited one passes its own. The fields are
// created first and filled at the end, when the widgets and their connections exist.
AvailabilityForm::AvailabilityForm(SaveCallback save, std::optional<StoreAvailability> availability, QWidget *parent)
    : StoreFormDialog(std::move(save), availability ? availability->id : std::nullopt, kMaxBodyHeight, parent)
{
    setObjectName(QStringLiteral("availabilityForm"));
    QWidget *fields = bodyWidget();

    m_nome = new CustomTextField(QStringLiteral("Almoço executivo"), fields);
    m_nome->setObjectName(QStringLiteral("availabilityName"));
    // Trimmed for the test, so a name made only of spaces counts as missing.
    m_nome->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Informe o nome");
        return std::nullopt;
    });
    body()->addWidget(new LabeledField(QStringLiteral("Nome da agenda"), m_nome,
                                       QStringLiteral("Só você vê. É como ela aparece nos produtos."), fields));

    body()->addWidget(availabilityHeading(QStringLiteral("Dias e horários"), fields));
    body()->addWidget(availabilityNote(
        QStringLiteral("Fora dessas horas, os produtos com esta agenda saem do cardápio e voltam sozinhos depois."), fields));
    // The record keeps its hours as one list while the editor works by day: groupByDay converts on
    // the way in and flatten on the way out, in payload. A new schedule starts from an empty list.
    m_editor = new HoursEditor(HoursEditor::groupByDay(availability ? availability->hours : QList<StoreHour>{}), fields);
    m_editor->setObjectName(QStringLiteral("availabilityHours"));
    body()->addWidget(m_editor);
    // The editor makes new time fields when a day opens: Enter saves from those too.
    connect(m_editor, &HoursEditor::changed, this, &AvailabilityForm::fieldsBuilt);

    m_seasonOn = availabilityLink(QStringLiteral("Vale só em um período"), AppIcons::calendar, fields);
    m_seasonOn->setObjectName(QStringLiteral("availabilitySeasonOn"));
    // The pressed link hides itself, so the focus is moved to the first date. The box has to be
    // shown before that, as a hidden field cannot take the focus at once.
    connect(m_seasonOn, &QPushButton::clicked, this, [this] {
        setSeason(true);
        m_start->setFocus(Qt::OtherFocusReason);
    });
    body()->addWidget(m_seasonOn, 0, Qt::AlignLeft);

    m_seasonBox = new QWidget(fields);
    m_seasonBox->setObjectName(QStringLiteral("availabilitySeason"));
    auto *season = new QVBoxLayout(m_seasonBox);
    season->setContentsMargins(0, 0, 0, 0);
    season->setSpacing(8);
    auto *head = new QHBoxLayout();
    head->addWidget(availabilityHeading(QStringLiteral("Período"), m_seasonBox));
    head->addStretch(1);
    m_seasonOff = availabilityLink(QStringLiteral("sem período"), AppIcons::close, m_seasonBox);
    m_seasonOff->setObjectName(QStringLiteral("availabilitySeasonOff"));
    // Here the pressed link disappears with its box, and the focus returns to the link that opens
    // the season again.
    connect(m_seasonOff, &QPushButton::clicked, this, [this] {
        setSeason(false);
        m_seasonOn->setFocus(Qt::OtherFocusReason);
    });
    head->addWidget(m_seasonOff);
    season->addLayout(head);
    auto *dates = new QHBoxLayout();
    dates->setSpacing(12);
    m_start = new DatePickerField(m_seasonBox);
    m_start->setObjectName(QStringLiteral("availabilityStart"));
    m_start->setAccessibleLabel(QStringLiteral("Início do período"));
    m_end = new DatePickerField(m_seasonBox);
    m_end->setObjectName(QStringLiteral("availabilityEnd"));
    m_end->setAccessibleLabel(QStringLiteral("Fim do período"));
    dates->addWidget(m_start, 1, Qt::AlignTop);
    dates->addWidget(m_end, 1, Qt::AlignTop);
    season->addLayout(dates);
    season->addWidget(availabilityNote(QStringLiteral("Fora do período a agenda não vale em dia nenhum — é o festival que "
                                                      "começa e termina em data marcada."),
                                       m_seasonBox));
    body()->addWidget(m_seasonBox);
    // The end may not come before the start, in the calendar and in the check.
    connect(m_start, &CustomTextField::textChanged, this, [this] {
        // Without a start date the lower bound is a null QDate; the upper bound is null in either
        // case.
        m_end->setRange(m_start->date().value_or(QDate()), QDate());
        // Checked again only when an error is already on show: moving the start can then clear an
        // outdated message, but does not raise one on an end date the user has not reached yet.
        if (m_end->hasError())
            m_end->validate();
    });

    if (availability) {
        m_nome->setText(availability->name);
        m_start->setDate(availability->startDate);
        m_end->setDate(availability->endDate);
        // One date is enough to open the season box: a schedule with a first day and no last day
        // still has a season, and hiding it would conceal that limit.
        m_temTemporada = availability->startDate.has_value() || availability->endDate.has_value();
    }
    body()->addStretch(1);
    // Needs the flag settled just above; for a new schedule it is still false, so the link shows
    // and the box stays hidden.
    refreshSeason();
    // Called once all the fields exist, and again through the connection above whenever the hours
    // change.
    fieldsBuilt();
}

// Switching on only reveals the fields. Switching off also removes error texts, so a later switch
// on does not bring back a message about a date that is gone.
void AvailabilityForm::setSeason(bool on)
{
    m_temTemporada = on;
    if (!on) {
        m_start->setDate(std::nullopt);
        m_end->setDate(std::nullopt);
        m_start->setErrorText(std::nullopt);
        m_end->setErrorText(std::nullopt);
    }
    refreshSeason();
}

// Exactly one of the two is shown: the link that adds a season, or the box that holds it.
void AvailabilityForm::refreshSeason()
{
    m_seasonOn->setVisible(!m_temTemporada);
    m_seasonBox->setVisible(m_temTemporada);
}

// Gives no value when the check fails, so a caller has to test the result before using it.
std::optional<Json> AvailabilityForm::payload()
{
    if (!validateShown())
        return std::nullopt;
    // A fresh record, so its id and usage counts keep their defaults; the id of an edited schedule
    // was handed to the base class in the constructor.
    StoreAvailability record;
    record.name = m_nome->text();
    // Without a season both dates stay unset in the record, whatever the date fields contain.
    if (m_temTemporada) {
        record.startDate = m_start->date();
        record.endDate = m_end->date();
    }
    record.hours = HoursEditor::flatten(m_editor->hours());
    return record.toJson();
}

QCoro::Task<bool> AvailabilityForm::show(QWidget *context, SaveCallback save, std::optional<StoreAvailability> availability)
{
    // Decided before the schedule is moved into the form on the next line.
    const QString title = availability ? QStringLiteral("Editar agenda") : QStringLiteral("Nova agenda");
    auto *form = new AvailabilityForm(std::move(save), std::move(availability));
    AlertDialogOptions options;
    options.maxWidth = kWidth;
    // A dialog that ends without a result yields an invalid QVariant, which is reported as not
    // saved.
    const QVariant value = co_await AppDialogs::showAlertDialog(context, form, title, options);
    co_return value.isValid() && value.toBool();
}
