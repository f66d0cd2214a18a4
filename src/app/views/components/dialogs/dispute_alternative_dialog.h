#pragma once

#include "core/json_read.h"
#include "models/ifood/ifood_dispute_alternative.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class CustomButton;
class CustomSelect;
class MoneyField;

// The store's counter-offer to a dispute: more time (minutes and a reason) or an amount to refund
// or give as a voucher, up to iFood's maximum. Gives the metadata iFood expects for its type.
class DisputeAlternativeDialog : public QWidget
{
    Q_OBJECT
public:
    explicit DisputeAlternativeDialog(IfoodDisputeAlternative alternative, QWidget *parent = nullptr);

    static QCoro::Task<std::optional<Json>> ask(QWidget *context, IfoodDisputeAlternative alternative);
    // "Reembolso", "Atraso", "Voucher/Desconto"; empty for an unknown type.
    static QString typeLabel(const QString &type);

    // The metadata as the form holds it now.
    Json result() const;
    // "Continuar": true when the form is valid (and the dialog closes).
    bool submit();

    CustomSelect *minutesSelect() const { return m_minutes; }
    CustomSelect *reasonSelect() const { return m_reason; }
    MoneyField *amountField() const { return m_amount; }
    CustomButton *continueButton() const { return m_continue; }

signals:
    void submitted(const Json &metadata);

private:
    IfoodDisputeAlternative m_alternative;
    CustomSelect *m_minutes = nullptr;
    CustomSelect *m_reason = nullptr;
    MoneyField *m_amount = nullptr;
    CustomButton *m_continue = nullptr;
};
