/*
 * Keeps an amount only as the field's formatted text and converts at the edges. Setting cents
 * writes formatted text, while reading cents, the required check and the saved callback parse the
 * text again through MoneyInputFormatter::centsOf. No separate number is stored, so the two cannot
 * drift apart.
 */
#include "money_field.h"

#include "helpers/money_input_formatter.h"

#include <QLineEdit>

MoneyField::MoneyField(QWidget *parent) : CustomTextField(QStringLiteral("R$ 0,00"), parent)
{
    setObjectName(QStringLiteral("moneyField"));
    setKeyboard(Keyboard::number);
    addMask(new MoneyInputFormatter());
    // Emitted for each text change, even when the parsed amount stays the same.
    connect(this, &CustomTextField::textChanged, this, [this] { emit centsChanged(cents()); });
}

qint64 MoneyField::cents() const { return MoneyInputFormatter::centsOf(text()); }

void MoneyField::setCents(qint64 cents) { setText(MoneyInputFormatter::format(cents)); }

void MoneyField::setRequired(bool required)
{
    if (!required) {
        setValidator({});
        return;
    }
    setValidator([](const QString &text) -> std::optional<QString> {
        // Zero fails as well as a negative amount; 1 cent is the smallest that passes.
        if (MoneyInputFormatter::centsOf(text) <= 0)
            return QStringLiteral("Informe o preço");
        return std::nullopt;
    });
}

void MoneyField::setOnSavedCents(std::function<void(qint64)> action)
{
    setOnSaved([action = std::move(action)](const QString &text) {
        if (action)
            action(MoneyInputFormatter::centsOf(text));
    });
}
