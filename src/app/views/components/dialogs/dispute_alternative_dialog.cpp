/*
 * Builds a form for one alternative and turns it into the metadata sent back. The alternative's
 * type picks the branch once, in the constructor: ADDITIONAL_TIME gets two selects, any other type
 * a money field, and the pointers left null later tell result() which form it has. ask() shows the
 * form and waits; submit() validates, emits the metadata and then closes. ask() hands back what
 * was emitted, or nullopt if the dialog ended another way.
 */
#include "dispute_alternative_dialog.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"
#include "helpers/money_input_formatter.h"
#include "models/ifood/ifood_dispute_reason.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/money_field.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {
QLabel *alternativeLead(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    AppStyles::subHeader().applyTo(label);
    return label;
}

// Validator shared by both selects: an invalid QVariant means nothing is chosen and gives the
// message, while nullopt means the field passes.
std::optional<QString> chooseOne(const QVariant &value, const QString &message)
{
    if (!value.isValid())
        return message;
    return std::nullopt;
}
} // namespace

QString DisputeAlternativeDialog::typeLabel(const QString &type)
{
    if (type == QLatin1String("REFUND"))
        return QStringLiteral("Reembolso");
    if (type == QLatin1String("ADDITIONAL_TIME"))
        return QStringLiteral("Atraso");
    if (type == QLatin1String("BENEFIT"))
        return QStringLiteral("Voucher/Desconto");
    return {};
}

DisputeAlternativeDialog::DisputeAlternativeDialog(IfoodDisputeAlternative alternative, QWidget *parent)
    : QWidget(parent), m_alternative(std::move(alternative))
{
    setObjectName(QStringLiteral("disputeAlternativeDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    if (m_alternative.type == QLatin1String("ADDITIONAL_TIME")) {
        const QString timeLead = QStringLiteral("Selecione quanto tempo você precisa para entregar o pedido");
        column->addWidget(alternativeLead(timeLead, this));
        m_minutes = new CustomSelect(this);
        m_minutes->setObjectName(QStringLiteral("alternativeMinutes"));
        m_minutes->setHint(QStringLiteral("Tempo"));
        m_minutes->setAccessibleLabel(timeLead);
        QList<QVariant> minutes;
        for (int m : m_alternative.allowedsAdditionalTimeInMinutes)
            minutes.append(m);
        m_minutes->setOptions(minutes, [](const QVariant &m) { return QString::number(m.toInt()) + QStringLiteral(" minutos"); });
        m_minutes->setValidator([](const QVariant &v) { return chooseOne(v, QStringLiteral("Selecione o tempo")); });
        column->addWidget(m_minutes);

        const QString reasonLead = QStringLiteral("Selecione o motivo do atraso");
        column->addWidget(alternativeLead(reasonLead, this));
        m_reason = new CustomSelect(this);
        m_reason->setObjectName(QStringLiteral("alternativeReason"));
        m_reason->setHint(QStringLiteral("Motivo"));
        m_reason->setAccessibleLabel(reasonLead);
        QList<QVariant> codes;
        // The codes are the option values and the labels are looked up only for display, so
        // result() sends the code and not the Portuguese text.
        for (const IfoodDisputeReason &row : IfoodDisputeReason::offered(m_alternative.allowedsAdditionalTimeReasons))
            codes.append(row.code);
        m_reason->setOptions(codes, [](const QVariant &code) { return IfoodDisputeReason::labelOf(code.toString()); });
        m_reason->setValidator([](const QVariant &v) { return chooseOne(v, QStringLiteral("Selecione um motivo")); });
        column->addWidget(m_reason);
    } else {
        // An unknown type lands here too, with an empty label in the lead. The lead is shown as
        // rich text, so the label is escaped before the coloured maximum is added.
        QString lead = QStringLiteral("Digite o valor do ") + typeLabel(m_alternative.type).toHtmlEscaped() + QLatin1Char(' ');
        if (m_alternative.maxAmount) {
            lead += QStringLiteral("<span style=\"color:%1\">(Máximo de %2)</span>")
                        .arg(AppColors::css(AppColors::primary()), AppPrices::doubleToString(*m_alternative.maxAmount));
        }
        auto *label = alternativeLead(lead, this);
        label->setObjectName(QStringLiteral("alternativeAmountLead"));
        label->setTextFormat(Qt::RichText);
        column->addWidget(label);
        m_amount = new MoneyField(this);
        m_amount->setObjectName(QStringLiteral("alternativeAmount"));
        m_amount->setAccessibleLabel(QStringLiteral("Valor do ") + typeLabel(m_alternative.type));
        const std::optional<double> max = m_alternative.maxAmount;
        // Zero or less counts as not filled in. With a maximum of 15.5 the limit is
        // llround(1550.0) = 1550, so 1550 cents pass and 1551 are refused; without a maximum only
        // the first check applies.
        m_amount->setValidator([max](const QString &text) -> std::optional<QString> {
            const qint64 cents = MoneyInputFormatter::centsOf(text);
            if (cents <= 0)
                return QStringLiteral("Campo obrigatório");
            // Compared in centavos: 15,50 against 15.5 must not trip over a binary fraction.
            if (max && cents > std::llround(*max * 100))
                return QStringLiteral("Valor máximo excedido");
            return std::nullopt;
        });
        column->addWidget(m_amount);
    }

    m_continue = new CustomButton(QStringLiteral("Continuar"), this);
    m_continue->setObjectName(QStringLiteral("alternativeContinue"));
    m_continue->setButtonWidth(300);
    m_continue->setOnPressed([this] { submit(); });
    column->addSpacing(4);
    column->addWidget(m_continue, 0, Qt::AlignHCenter);
}

// Reads the fields without validating them: a select with no choice leaves its key out, while the
// amount is written even when it is zero. That is why submit() validates first. An amount of 1550
// cents becomes {"value": "1550", "currency": "BRL"}.
Json DisputeAlternativeDialog::result() const
{
    Json metadata = Json::object();
    if (m_minutes) {
        if (m_minutes->value().isValid())
            metadata["additionalTimeInMinutes"] = m_minutes->value().toInt();
        if (m_reason->value().isValid())
            metadata["additionalTimeReason"] = m_reason->value().toString().toStdString();
        return metadata;
    }
    // Centavos as decimal text, as iFood reads amounts.
    metadata["amount"] = {{"value", QString::number(m_amount->cents()).toStdString()}, {"currency", "BRL"}};
    return metadata;
}

bool DisputeAlternativeDialog::submit()
{
    if (!FormField::validateAll(this))
        return false;
    const Json metadata = result();
    // Emitted before the close, because ask() resumes on the close and expects the metadata to be
    // stored by then.
    emit submitted(metadata);
    AppDialogs::close(this, true);
    return true;
}

QCoro::Task<std::optional<Json>> DisputeAlternativeDialog::ask(QWidget *context, IfoodDisputeAlternative alternative)
{
    auto *content = new DisputeAlternativeDialog(alternative);
    // Held jointly by the coroutine and the slot, so the answer can be read after the wait without
    // touching the form, which may be gone by then.
    auto metadata = std::make_shared<std::optional<Json>>();
    QObject::connect(content, &DisputeAlternativeDialog::submitted, content, [metadata](const Json &m) { *metadata = m; });
    const QVariant value = co_await AppDialogs::showAlertDialog(context, content, typeLabel(alternative.type));
    // Both are needed: a valid value shows that the dialog was closed with a result, and the
    // stored metadata shows that submit() emitted one.
    if (!value.isValid() || !metadata->has_value())
        co_return std::nullopt;
    co_return *metadata;
}
