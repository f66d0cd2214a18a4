#include "notice_section.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/app_validator.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/switch_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>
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
        m_expired = warning(QStringLiteral("Este aviso já venceu e não aparece mais no cardápio. Escolha uma nova data ou apague o texto."),
                            this, "expiredNotice");
        column->addWidget(m_expired);
    }

    m_notice = new CustomTextField(QStringLiteral("Hoje tem feijoada a partir das 11h"), this);
    m_notice->setObjectName(QStringLiteral("noticeText"));
    // Room for the longest notice at the narrowest card: 160 characters wrap to a third line there.
    m_notice->setMaxLines(3);
    // Too long is said, not cut: text pasted past the limit stays for the user to shorten.
    m_notice->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().size() > maxLength)
            return QStringLiteral("Use até %1 caracteres (tem %2)").arg(maxLength).arg(text.trimmed().size());
        return std::nullopt;
    });
    m_notice->setText(settings.notice.value_or(QString()));
    column->addWidget(new LabeledField(QStringLiteral("Aviso"), m_notice,
                                       QStringLiteral("Aparece em faixa no topo do cardápio. Apague o texto para tirar do ar."), this));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("noticeCount"));
    m_count->setAlignment(Qt::AlignRight);
    m_count->setFont(AppStyles::font(12, QFont::Normal));
    const auto count = [this](const QString &text) {
        const qsizetype used = text.trimmed().size();
        m_count->setText(QStringLiteral("%1/%2").arg(used).arg(maxLength));
        m_count->setProperty("muted", used <= maxLength);
        m_count->setStyleSheet(used <= maxLength ? QString() : QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger())));
    };
    count(m_notice->text());
    connect(m_notice, &CustomTextField::textChanged, this, count);
    column->addWidget(m_count);

    m_expiry = new SwitchControl(QStringLiteral("Tirar do ar numa data"), this);
    m_expiry->setObjectName(QStringLiteral("noticeExpiry"));
    m_expiry->setChecked(settings.noticeUntil.has_value());
    column->addWidget(m_expiry, 0, Qt::AlignLeft);

    m_expiryRow = new QWidget(this);
    m_expiryRow->setObjectName(QStringLiteral("noticeExpiryRow"));
    auto *expiryColumn = new QVBoxLayout(m_expiryRow);
    expiryColumn->setContentsMargins(0, 0, 0, 0);
    // Space for a message under the date before the note below it.
    expiryColumn->setSpacing(10);
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    m_date = new DatePickerField(m_expiryRow);
    m_date->setObjectName(QStringLiteral("noticeDate"));
    const QDate today = AppClock::now().date();
    m_date->setRange(today, QDate());
    m_date->setDate(m_endDate);
    // Only a notice with text has an end to check.
    // The store's own clock decides whether the end has passed, not this computer's zone.
    const QTimeZone storeZone(settings.timezone.toUtf8());
    m_date->setValidator([this, today, storeZone](const QString &text) -> std::optional<QString> {
        if (m_notice->text().trimmed().isEmpty())
            return std::nullopt;
        if (auto message = AppValidator::date(text, true, today))
            return message;
        // Today with a time already gone would save a notice that is off the storefront at once.
        const QDateTime now = storeZone.isValid() ? AppClock::now().toTimeZone(storeZone) : AppClock::now();
        const QTime end = QTime::fromString(m_endTime, QStringLiteral("HH:mm"));
        if (end.isValid() && endDate() <= now.date() && end <= now.time())
            return QStringLiteral("Esse horário já passou");
        return std::nullopt;
    });
    connect(m_date, &DatePickerField::dateReported, this, [this](const QDate &date) {
        if (date.isValid())
            m_endDate = date;
    });
    m_date->setFixedWidth(kNoticeDateWidth);
    row->addWidget(new LabeledField(QStringLiteral("Sai do ar em"), m_date, {}, m_expiryRow), 0, Qt::AlignTop);
    auto *at = new QLabel(QStringLiteral("às"), m_expiryRow);
    at->setFont(AppStyles::font(15, QFont::Medium));
    at->setContentsMargins(0, labelOffset(), 0, 0);
    at->setMinimumHeight(labelOffset() + 48);
    row->addWidget(at, 0, Qt::AlignTop);
    m_time = ::timeField(m_endTime, [this](const QString &text) {
        m_endTime = text;
        // The date's message speaks for the whole end: it follows the time as well.
        if (m_date->hasError())
            m_date->validate();
    }, m_expiryRow);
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
