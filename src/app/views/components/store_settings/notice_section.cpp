/*
 * Builds the form for the store's notice and its optional end, and turns both into JSON. The
 * switch decides between two alternatives on screen, the date and time row or a note that the text
 * stays until removed, and payload() follows the same switch. The end is kept as a date and a
 * separate time text, both updated by callbacks and joined only when saving. An empty notice
 * overrules everything else: its end is neither checked nor sent.
 */
#include "notice_section.h"

#include "core/timing.h"
#include "helpers/app_styles.h"
#include "helpers/app_validator.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/switch_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kNoticeDateWidth = 210;
}

NoticeSection::NoticeSection(const StoreSettings &settings, QWidget *parent) : StoreFormSection(parent)
{
    setObjectName(QStringLiteral("noticeSection"));
    // The end is the store's wall clock as saved: its date and "HH:mm" are shown as they are.
    m_endDate = settings.noticeUntil ? settings.noticeUntil->date() : AppClock::now().date();
    m_endTime = settings.noticeUntil ? settings.noticeUntil->time().toString(QStringLiteral("HH:mm")) : QStringLiteral("23:59");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (settings.hasExpiredNotice()) {
        // Shown from the state at loading; nothing here takes it away while the user edits, and
        // m_expired stays null for a notice still running.
        m_expired = warning(QStringLiteral("Este aviso já venceu e não aparece mais no cardápio. Escolha uma nova data ou apague o texto."),
                            this, "expiredNotice");
        column->addWidget(m_expired);
    }

    m_notice = new CustomTextField(QStringLiteral("Hoje tem feijoada a partir das 11h"), this);
    m_notice->setObjectName(QStringLiteral("noticeText"));
    m_notice->setMaxLines(2);
    m_notice->setMaxLength(maxLength);
    m_notice->setText(settings.notice.value_or(QString()));
    column->addWidget(new LabeledField(QStringLiteral("Aviso"), m_notice,
                                       QStringLiteral("Aparece em faixa no topo do cardápio. Apague o texto para tirar do ar."), this));

    m_expiry = new SwitchControl(QStringLiteral("Tirar do ar numa data"), this);
    m_expiry->setObjectName(QStringLiteral("noticeExpiry"));
    // Set before the toggled signal is connected, which is why the first refresh below is called
    // by hand.
    m_expiry->setChecked(settings.noticeUntil.has_value());
    column->addWidget(m_expiry, 0, Qt::AlignLeft);

    m_expiryRow = new QWidget(this);
    m_expiryRow->setObjectName(QStringLiteral("noticeExpiryRow"));
    auto *expiryColumn = new QVBoxLayout(m_expiryRow);
    expiryColumn->setContentsMargins(0, 0, 0, 0);
    expiryColumn->setSpacing(6);
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    m_date = new DatePickerField(m_expiryRow);
    m_date->setObjectName(QStringLiteral("noticeDate"));
    const QDate today = AppClock::now().date();
    // The earliest date offered is today, and the null second date names no latest one.
    m_date->setRange(today, QDate());
    m_date->setDate(m_endDate);
    // Only a notice with text has an end to check.
    m_date->setValidator([this, today](const QString &text) -> std::optional<QString> {
        // The notice is read when the check runs, not when it is set up, so clearing the text also
        // lifts the demand for a date.
        if (m_notice->text().trimmed().isEmpty())
            return std::nullopt;
        return AppValidator::date(text, true, today);
    });
    connect(m_date, &DatePickerField::dateReported, this, [this](const QDate &date) {
        // A date that cannot be read is not stored, so m_endDate holds the last good one for
        // endDate() to fall back on.
        if (date.isValid())
            m_endDate = date;
    });
    m_date->setFixedWidth(kNoticeDateWidth);
    row->addWidget(new LabeledField(QStringLiteral("Sai do ar em"), m_date, {}, m_expiryRow), 0, Qt::AlignTop);
    auto *at = new QLabel(QStringLiteral("às"), m_expiryRow);
    at->setFont(AppStyles::font(15, QFont::Medium));
    // The same top offset and 48-pixel height as the boxes beside it keep this word level with
    // them, although it has no label above.
    at->setContentsMargins(0, labelOffset(), 0, 0);
    at->setMinimumHeight(labelOffset() + 48);
    row->addWidget(at, 0, Qt::AlignTop);
    // The leading :: picks the global function even where the class has a member of that name.
    m_time = ::timeField(m_endTime, [this](const QString &text) { m_endTime = text; }, m_expiryRow);
    m_time->setObjectName(QStringLiteral("noticeTime"));
    m_time->setAccessibleLabel(QStringLiteral("Sai do ar às"));
    // Level with the date's box, under no label of its own: "às" says what it is.
    auto *timeSlot = new QWidget(m_expiryRow);
    auto *timeColumn = new QVBoxLayout(timeSlot);
    timeColumn->setContentsMargins(0, labelOffset(), 0, 0);
    timeColumn->addWidget(m_time);
    row->addWidget(timeSlot, 0, Qt::AlignTop);
    row->addStretch(1);
    expiryColumn->addLayout(row);
    expiryColumn->addWidget(note(QStringLiteral("No horário da sua loja."), m_expiryRow));
    column->addWidget(m_expiryRow);

    m_untilRemoved = note(QStringLiteral("O aviso fica no ar até você apagar o texto."), this, "noticeUntilRemoved");
    column->addWidget(m_untilRemoved);
    column->addStretch(1);

    // Captures only this, so the copy kept by the connection works on the live widgets. It shows
    // one of the two alternatives and hides the other.
    const auto refresh = [this](bool on) {
        m_expiryRow->setVisible(on);
        m_untilRemoved->setVisible(!on);
    };
    refresh(m_expiry->isChecked());
    connect(m_expiry, &SwitchControl::toggled, this, refresh);
}

QDate NoticeSection::endDate() const
{
    // What the field shows is the end; the last reported date stands in while it cannot be read.
    return m_date->date().value_or(m_endDate);
}

Json NoticeSection::payload() const
{
    const QString text = m_notice->text().trimmed();
    Json body = Json::object();
    // Clearing the text sends null, which is how the notice is taken down; spaces alone count as
    // cleared.
    body["notice"] = text.isEmpty() ? Json() : Json(JsonRead::toStd(text));
    if (text.isEmpty() || !m_expiry->isChecked()) {
        // An end left over in the fields is dropped here, so switching the expiry off also clears
        // a saved one.
        body["notice_until"] = nullptr;
        return body;
    }
    // The store's wall clock, written as it reads: no zone, no conversion.
    body["notice_until"] = JsonRead::toStd(endDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") + m_endTime);
    return body;
}
