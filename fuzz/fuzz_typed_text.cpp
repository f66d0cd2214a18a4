// Typed text -> the phone, time, date and money masks, Money::parse and the form validators. A
// mask applied to its own output changes nothing (a field re-validates on every key), and an
// amount Money reads is written back to the same amount.
#include "fuzz_support.h"
#include "helpers/app_validator.h"
#include "helpers/date_input_formatter.h"
#include "helpers/money.h"
#include "helpers/money_input_formatter.h"
#include "helpers/phone_input_formatter.h"
#include "helpers/time_input_formatter.h"

#include <QDate>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

namespace {
template<typename Mask>
void fuzzTypedMask(const QString &typed)
{
    Mask mask;
    QString text = typed;
    int pos = int(text.size());
    mask.validate(text, pos);
    FUZZ_CHECK(pos >= 0 && pos <= text.size());
    QString again = text;
    int againPos = int(again.size());
    mask.validate(again, againPos);
    FUZZ_CHECK(again == text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = FuzzSupport::text(data, size);

    fuzzTypedMask<PhoneInputFormatter>(typed);
    fuzzTypedMask<TimeInputFormatter>(typed);
    fuzzTypedMask<DateInputFormatter>(typed);
    fuzzTypedMask<MoneyInputFormatter>(typed);
    (void)PhoneInputFormatter::formatar(typed);
    (void)TimeInputFormatter::format(typed);
    (void)DateInputFormatter::format(typed);
    (void)MoneyInputFormatter::centsOf(typed);

    if (const std::optional<qint64> cents = Money::parse(typed)) {
        const QString written = Money::format(*cents);
        FUZZ_CHECK(Money::parse(written) == cents);
        // The money field holds thirteen digits; within them it shows what Money read, and Money
        // reads the field's grouped text ("R$ 1.234,56") back to the same amount.
        if (*cents >= 0 && *cents < 10'000'000'000'000) {
            FUZZ_CHECK(MoneyInputFormatter::centsOf(MoneyInputFormatter::format(*cents)) == *cents);
            if (*cents > 0) // 0 shows the empty field, which is no amount
                FUZZ_CHECK(Money::parse(MoneyInputFormatter::format(*cents)) == cents);
        }
    }

    (void)AppValidator::required(QVariant(typed));
    (void)AppValidator::requiredInteger(typed);
    (void)AppValidator::requiredNumber(typed);
    (void)AppValidator::email(typed);
    (void)AppValidator::minLength(typed, 6);
    (void)AppValidator::date(typed, true);
    (void)AppValidator::date(typed, false, QDate(2020, 1, 1), QDate(2030, 12, 31));
    return 0;
}
