/*
 * Asks the operator for one reason from a list and hands the chosen code back as the dialog's
 * result. The list is either fixed through setChoices or fetched through setLoader when the
 * operator opens it. The two static coroutines build the content, show it in an alert dialog and
 * turn the result into an optional, empty when nothing was chosen. The select holds only codes;
 * labels are looked up when needed, and the continue button has a handler only while a value is
 * selected.
 */
#include "reason_choice_dialog.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "models/ifood/ifood_dispute_reason.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ReasonChoiceDialog::ReasonChoiceDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reasonChoiceDialog"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const QString lead = QStringLiteral("Selecione o motivo do cancelamento");
    auto *text = new QLabel(lead, this);
    text->setObjectName(QStringLiteral("reasonChoiceLead"));
    text->setWordWrap(true);
    AppStyles::subHeader().applyTo(text);
    column->addWidget(text);

    m_select = new CustomSelect(this);
    m_select->setObjectName(QStringLiteral("reasonChoiceSelect"));
    m_select->setHint(QStringLiteral("Buscar"));
    m_select->setMaxListHeight(kListHeight);
    m_select->setAccessibleLabel(lead);
    // An empty optional means the value passes; a string is the message to show.
    m_select->setValidator([](const QVariant &value) -> std::optional<QString> {
        if (!value.isValid())
            return QStringLiteral("Selecione um motivo");
        return std::nullopt;
    });
    column->addWidget(m_select);
    // Leaving the list without a choice says what is missing.
    connect(m_select, &CustomSelect::listClosed, this, [this] {
        // While the reasons are being fetched there is nothing to pick yet, so a close in that
        // phase must not raise the error.
        if (!m_loading)
            m_select->validate();
    });
    connect(m_select, &CustomSelect::valueChanged, this, [this] { refreshContinue(); });

    m_continue = new CustomButton(QStringLiteral("Continuar"), this);
    m_continue->setObjectName(QStringLiteral("reasonChoiceContinue"));
    m_continue->setButtonWidth(300);
    column->addSpacing(4);
    column->addWidget(m_continue, 0, Qt::AlignHCenter);
    // Nothing is selected yet, so the button starts without a handler.
    refreshContinue();
}

void ReasonChoiceDialog::setChoices(const QList<QVariant> &values, std::function<QString(const QVariant &)> labelOf)
{
    m_select->setOptions(values, std::move(labelOf));
    refreshContinue();
}

void ReasonChoiceDialog::setLoader(ReasonsLoader loader)
{
    m_loader = std::move(loader);
    // The hook turns the opening down while a loader is set and starts the fetch instead; load
    // opens the list itself afterwards. A further attempt during a fetch does not start a second
    // one.
    m_select->setOnOpen([this] {
        if (!m_loader)
            return true;
        if (!m_loading)
            runDetached(load(), QStringLiteral("ReasonChoiceDialog"));
        return false; // opens once the reasons are in
    });
}

// Runs detached, so the dialog can be destroyed while the loader is awaited. Until the self check,
// only locals of this frame may be used after the await. A std::exception from the loader is
// logged and treated as an empty list; choicesLoaded then carries false.
QCoro::Task<> ReasonChoiceDialog::load()
{
    QPointer<ReasonChoiceDialog> self = this;
    // Set before the first suspension, so the open hook already sees the fetch as running.
    m_loading = true;
    m_select->comboBox()->setPlaceholderText(QStringLiteral("Carregando..."));
    QList<IfoodCancelReason> reasons;
    bool ok = true;
    try {
        const ReasonsLoader loader = m_loader; // lives in this frame, whatever happens to the dialog
        reasons = co_await loader();
    } catch (const std::exception &error) {
        ok = false;
        qCInfo(lcHttp) << "cancellation reasons not loaded:" << error.what();
    }
    if (!self)
        co_return;
    m_loading = false;
    m_select->comboBox()->setPlaceholderText(QStringLiteral("Buscar"));
    // A failed fetch leaves no reason to choose: the operator may only close the dialog.
    m_reasons = ok ? reasons : QList<IfoodCancelReason>{};
    QList<QVariant> codes;
    for (const IfoodCancelReason &reason : m_reasons)
        codes.append(reason.cancelCodeId);
    // The labels come from m_reasons, which therefore has to be filled before the options are set.
    // A code that is not in it gets an empty label.
    m_select->setOptions(codes, [this](const QVariant &code) {
        for (const IfoodCancelReason &reason : m_reasons) {
            if (reason.cancelCodeId == code.toString())
                return reason.description;
        }
        return QString();
    });
    refreshContinue();
    emit choicesLoaded(ok);
    // Completes the opening that the hook turned down, unless there is nothing to list or the
    // select is no longer on screen.
    if (ok && !m_reasons.isEmpty() && m_select->isVisible())
        m_select->openList();
}

// Maps the selected code back to its full reason, comparing as text; the first match wins, and a
// code not among the loaded reasons gives an empty result.
std::optional<IfoodCancelReason> ReasonChoiceDialog::chosenReason() const
{
    const QVariant code = m_select->value();
    for (const IfoodCancelReason &reason : m_reasons) {
        if (reason.cancelCodeId == code.toString())
            return reason;
    }
    return std::nullopt;
}

// Has to run after each change of value or options, since the handler's presence depends on the
// selection. The value itself is read at the press, so the dialog closes with the code selected at
// that moment.
void ReasonChoiceDialog::refreshContinue()
{
    if (m_select->value().isValid())
        m_continue->setOnPressed([this] { AppDialogs::close(this, m_select->value()); });
    else
        m_continue->setOnPressed({});
}

QCoro::Task<std::optional<IfoodCancelReason>> ReasonChoiceDialog::askIfoodReason(QWidget *context, ReasonsLoader loader)
{
    auto *content = new ReasonChoiceDialog();
    content->setLoader(std::move(loader));
    // The reasons live with the content, which goes with the dialog: keep the one chosen.
    auto chosen = std::make_shared<std::optional<IfoodCancelReason>>();
    // Copies the full reason out at each change, because the dialog's result carries only the
    // code. The shared pointer keeps the copy alive for this coroutine after the content is gone.
    QObject::connect(content->m_select, &CustomSelect::valueChanged, content,
                     [content, chosen] { *chosen = content->chosenReason(); });
    const QVariant value = co_await AppDialogs::showAlertDialog(context, content, QStringLiteral("Motivo do cancelamento"));
    // The kept reason counts only if its code equals the one the dialog closed with; a dismissal
    // or a mismatch gives an empty result.
    if (!value.isValid() || !chosen->has_value() || (*chosen)->cancelCodeId != value.toString())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QString>> ReasonChoiceDialog::askAcceptReason(QWidget *context, IfoodHandshakeDispute dispute)
{
    auto *content = new ReasonChoiceDialog();
    // Only the reasons this dispute accepts are listed, not all known ones.
    QList<QVariant> codes;
    for (const IfoodDisputeReason &row : IfoodDisputeReason::offered(dispute.acceptCancellationReasons))
        codes.append(row.code);
    // The label is found from the code alone, so this function captures nothing that could go
    // away.
    content->setChoices(codes, [](const QVariant &code) { return IfoodDisputeReason::labelOf(code.toString()); });
    const QVariant value = co_await AppDialogs::showAlertDialog(context, content, QStringLiteral("Motivo do cancelamento"));
    if (!value.isValid())
        co_return std::nullopt;
    // Returns the code, not the label the operator saw.
    co_return value.toString();
}
