/*
 * Pins down the exact texts, amounts, colors and messages that the formatting and validation
 * helpers give for chosen inputs. Most tests are tables: a _data function fills named columns, and
 * the function without that suffix runs once per row and fetches them by name, so names and types
 * must agree in both. Two pieces of state outlive a test: the dark flag, which init() resets to
 * light, and the app clock, which the period tests pin to kNow and cleanup() releases. The masks
 * and validators tables choose the helper by a word in the first column.
 */
#include "test_registry.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_dates.h"
#include "helpers/app_prices.h"
#include "helpers/app_validator.h"
#include "helpers/date_input_formatter.h"
#include "helpers/money.h"
#include "helpers/money_input_formatter.h"
#include "helpers/phone_input_formatter.h"
#include "helpers/time_input_formatter.h"

#include <QTest>

using OptText = std::optional<QString>;
using OptCents = std::optional<qint64>;
using OptMoment = std::optional<QDateTime>;
// QTest stores column values by meta type, so the optionals must be known to it. A default-built
// one stands for "no value" in the tables.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(OptCents)
Q_DECLARE_METATYPE(OptMoment)

namespace {
// Shared by several rules below and compared character by character, with the sign and the space
// after it.
const QString kEmpty = QStringLiteral("⚠ Esse campo não pode estar vazio");
// Wednesday 15 May 2024, 12:00.
const QDateTime kNow(QDate(2024, 5, 15), QTime(12, 0));
// Counts days from kNow, not from the real date: at(1, 9, 30) is 16 May 2024, 09:30, and at(-1, 8)
// is 14 May, 08:00.
QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kNow.date().addDays(dayOffset), QTime(hour, minute));
}
} // namespace

class TestKitFormats : public QObject
{
    Q_OBJECT

private slots:
    // The flag outlives a test: colorsFollowBrightness leaves it dark, and the color checks after
    // it rely on this reset.
    void init() { AppColors::setDark(false); }
    // Runs after a failed check too, so a pinned clock does not reach the next test.
    void cleanup() { AppClock::unpin(); }

    void moneyFormat_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        // The cast matters: QTest checks each value against its column's type, and a plain int
        // does not match qint64.
        QTest::newRow("five cents") << qint64(5) << "R$ 0,05";
        QTest::newRow("one fifty") << qint64(150) << "R$ 1,50";
        // Money::format does not group thousands, unlike AppPrices and the money mask, which write
        // "R$ 1.000,00" for this amount.
        QTest::newRow("a thousand, no separator") << qint64(100000) << "R$ 1000,00";
        QTest::newRow("zero") << qint64(0) << "R$ 0,00";
        QTest::newRow("negative") << qint64(-150) << "R$ -1,50";
    }
    void moneyFormat()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(Money::format(cents), text);
        QCOMPARE(Money::parse(text), OptCents(cents)); // reads back what it writes, sign included
    }

    void moneyParse_data()
    {
        QTest::addColumn<QString>("text");
        // No value means that the text holds no usable amount, which is different from an amount
        // of 0.
        QTest::addColumn<OptCents>("cents");
        // With no comma present, the dot is the decimal point. Beside a later comma it only groups
        // thousands, as in "1.234,50".
        QTest::newRow("dot decimal") << "12.5" << OptCents(1250);
        QTest::newRow("comma decimal") << "12,5" << OptCents(1250);
        QTest::newRow("symbol and whole") << "R$ 7" << OptCents(700);
        QTest::newRow("no digits") << "R$ abc" << OptCents();
        QTest::newRow("empty") << "" << OptCents();
        // An empty whole part counts as 0.
        QTest::newRow("leading comma") << ",99" << OptCents(99);
        // The third decimal is cut, not rounded; rounding would give 124.
        QTest::newRow("fraction cut to two") << "1,239" << OptCents(123);
        QTest::newRow("trailing comma") << "12," << OptCents(1200);
        // Whole part 1, fraction "2" read as 20 cents, and the "3" left out: 1 * 100 + 20 = 120.
        QTest::newRow("pieces after the second ignored") << "1.2.3" << OptCents(120);
        QTest::newRow("too long for an integer") << QString(30, QLatin1Char('9')) << OptCents();
        // 92233720368547757 * 100 + 99 is 9223372036854775799, 8 below the largest qint64.
        QTest::newRow("largest amount in cents") << "92233720368547757,99" << OptCents(9223372036854775799);
        // The whole part alone decides. Times 100 it is 9223372036854775800, just 7 below the
        // limit, which leaves no room for a full 99 cents.
        QTest::newRow("reais whose cents overflow") << "92233720368547758" << OptCents();
        // The number itself fits in 64 bits, but its value in cents does not, so the check must
        // cover the multiplication too.
        QTest::newRow("seventeen nines") << QString(17, QLatin1Char('9')) << OptCents();
        QTest::newRow("dot groups thousands beside a comma") << "1.234,50" << OptCents(123450);
        QTest::newRow("the money field's own text") << "R$ 1.234,56" << OptCents(123456);
        QTest::newRow("millions grouped") << "1.234.567,89" << OptCents(123456789);
        // A comma for thousands and a dot for decimals is refused rather than read as some other
        // amount.
        QTest::newRow("dot after the comma is no amount") << "1,234.50" << OptCents();
        QTest::newRow("minus before the digits") << "-2,50" << OptCents(-250);
        // The digits on both sides join: "2-50" becomes 250 reais, or 25000 cents.
        QTest::newRow("minus after a digit is dropped") << "2-50" << OptCents(25000);
    }
    void moneyParse()
    {
        QFETCH(QString, text);
        QFETCH(OptCents, cents);
        QCOMPARE(Money::parse(text), cents);
    }

    // Every text the two writers of amounts produce reads back to the same amount.
    void moneyReadsBack_data()
    {
        QTest::addColumn<qint64>("cents");
        // The samples cover amounts below one real, a multiple of ten cents, grouped thousands,
        // negatives and the largest amount that parse accepts.
        for (const qint64 cents : {qint64(0), qint64(1), qint64(99), qint64(100), qint64(250), qint64(123450),
                                   qint64(100000000), qint64(-5), qint64(-123456), qint64(9223372036854775799)})
            QTest::addRow("%lld", static_cast<long long>(cents)) << cents;
    }
    void moneyReadsBack()
    {
        QFETCH(qint64, cents);
        QCOMPARE(Money::parse(Money::format(cents)), OptCents(cents));
        // The largest sample needs more than the 53 bits a double holds exactly, so a writer that
        // went through a double would fail on it.
        QCOMPARE(Money::parse(AppPrices::centsToString(cents)), OptCents(cents));
        // Zero, the negatives and the 19-digit sample are left out for the field's writer. In the
        // masks table a typed zero gives an empty text, which parses to no value.
        if (cents > 0 && cents < 10'000'000'000'000)
            QCOMPARE(Money::parse(MoneyInputFormatter::format(cents)), OptCents(cents));
    }

    void doubleToString_data()
    {
        // The value is in reais here, not in cents as in the Money tests.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234.5 << false << "R$ 1.234,50";
        QTest::newRow("compact") << 1234.5 << true << "R$1.234,50";
        QTest::newRow("negative after the symbol") << -1234.5 << false << "R$ -1.234,50";
        // Rounds to two decimals: 1234567.891 ends in ",89".
        QTest::newRow("millions") << 1234567.891 << false << "R$ 1.234.567,89";
        // Rounding has to come before grouping: 999.999 becomes 1000.00 first and only then gets
        // its dot.
        QTest::newRow("under a thousand") << 999.999 << false << "R$ 1.000,00";
        QTest::newRow("zero") << 0.0 << false << "R$ 0,00";
    }
    void doubleToString()
    {
        QFETCH(double, value);
        QFETCH(bool, compact);
        QFETCH(QString, text);
        QCOMPARE(AppPrices::doubleToString(value, compact), text);
    }

    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone 11 digits") << "phone" << "11987654321" << "(11) 98765-4321";
        QTest::newRow("phone 10 digits") << "phone" << "1134567890" << "(11) 3456-7890";
        // The brackets appear with the third digit; the two-digit row below stays bare.
        QTest::newRow("phone 3 digits") << "phone" << "119" << "(11) 9";
        QTest::newRow("phone 2 digits") << "phone" << "11" << "11";
        // Up to 10 digits the dash follows the fourth digit after the area code. With 11 it
        // follows the fifth, so it moves when the last digit is typed.
        QTest::newRow("phone 7 digits") << "phone" << "1198765" << "(11) 9876-5";
        // The mask's own signs are stripped before it is applied again, so the old dash does not
        // stay where it was.
        QTest::newRow("phone retyped over its mask") << "phone" << "(11) 9876-54321" << "(11) 98765-4321";
        // 15 digits go in and the last four are dropped.
        QTest::newRow("phone beyond 11 digits") << "phone" << "119876543210000" << "(11) 98765-4321";
        QTest::newRow("phone nothing") << "phone" << "abc" << "";
        QTest::newRow("time one digit") << "time" << "7" << "7";
        QTest::newRow("time two digits") << "time" << "74" << "74";
        // Hours 74 are cut to 23. The lone 5 is judged as 50 minutes, which is within 59, so it
        // stays and is shown as typed.
        QTest::newRow("time hours cut, minute stands for 50") << "time" << "745" << "23:5";
        QTest::newRow("time three digits") << "time" << "123" << "12:3";
        QTest::newRow("time minutes cut") << "time" << "1299" << "12:59";
        // Hours and minutes are limited separately: 29 becomes 23 and 60 becomes 59.
        QTest::newRow("time both cut") << "time" << "2960" << "23:59";
        QTest::newRow("time retyped over its mask") << "time" << "12:345" << "12:34";
        QTest::newRow("date full") << "date" << "29022024" << "29/02/2024";
        QTest::newRow("date partial") << "date" << "290" << "29/0";
        QTest::newRow("date beyond 8 digits") << "date" << "29/02/20241" << "29/02/2024";
        // Digits fill in from the cents, so a single 1 is one cent.
        QTest::newRow("money one digit") << "money" << "1" << "R$ 0,01";
        QTest::newRow("money grouped") << "money" << "123456" << "R$ 1.234,56";
        // What the field holds after typing 2 behind "R$ 0,01": the digits 0012 are 12 cents.
        QTest::newRow("money leading zeros") << "money" << "R$ 0,012" << "R$ 0,12";
        // What deleting the last digit of "R$ 0,01" leaves. Only zeros remain, so the text is
        // emptied and the field can be blank again.
        QTest::newRow("money back to nothing") << "money" << "R$ 0,0" << "";
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        std::unique_ptr<QValidator> validator;
        if (mask == QLatin1String("phone")) {
            QCOMPARE(PhoneInputFormatter::formatar(typed), shown);
            validator = std::make_unique<PhoneInputFormatter>();
        } else if (mask == QLatin1String("time")) {
            validator = std::make_unique<TimeInputFormatter>();
        } else if (mask == QLatin1String("date")) {
            validator = std::make_unique<DateInputFormatter>();
        } else {
            // Any other word lands here, so a misspelt mask name would run the money mask.
            validator = std::make_unique<MoneyInputFormatter>();
        }
        // validate() rewrites its arguments in place, so it gets a copy and a cursor position of
        // its own.
        QString input = typed;
        int pos = 1;
        // Half-typed and empty texts are Acceptable too; the mask reshapes what was typed instead
        // of refusing it.
        QCOMPARE(validator->validate(input, pos), QValidator::Acceptable);
        QCOMPARE(input, shown);
        QCOMPARE(pos, shown.size()); // the cursor goes to the end
    }

    void moneyMaskHoldsCents() { QCOMPARE(MoneyInputFormatter::centsOf(QStringLiteral("R$ 1.234,56")), qint64(123456)); }

    void validators_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        // No value means that the text passed the rule.
        QTest::addColumn<OptText>("message");
        QTest::newRow("required empty") << "required" << "" << OptText(kEmpty);
        QTest::newRow("required text") << "required" << "a" << OptText();
        // Zero counts as not filled in and gets the same message as an empty field, for whole
        // numbers and for decimals.
        QTest::newRow("integer zero") << "integer" << "0" << OptText(kEmpty);
        QTest::newRow("integer not a number") << "integer" << "abc" << OptText(kEmpty);
        QTest::newRow("integer") << "integer" << "12" << OptText();
        QTest::newRow("number with comma") << "number" << "0,5" << OptText();
        QTest::newRow("number zero") << "number" << "0,00" << OptText(kEmpty);
        QTest::newRow("email empty") << "email" << "" << OptText(kEmpty);
        QTest::newRow("email bad") << "email" << "joao@" << OptText("Por favor, insira um endereço de e-mail válido.");
        QTest::newRow("email no domain dot") << "email" << "joao@loja" << OptText("Por favor, insira um endereço de e-mail válido.");
        QTest::newRow("email good") << "email" << "joao.silva-1@loja.com.br" << OptText();
        // Emptiness is judged before length, so an empty text does not get the "at least 6"
        // message.
        QTest::newRow("minLength empty") << "min6" << "" << OptText(kEmpty);
        QTest::newRow("minLength short") << "min6" << "abc" << OptText("⚠ Por favor, digite pelo menos 6 caracteres.");
        QTest::newRow("minLength exact") << "min6" << "abcdef" << OptText();
        // The flag given to dateRule decides only whether an empty text passes; a text that is
        // there has to be a real date.
        QTest::newRow("date empty optional") << "date" << "" << OptText();
        QTest::newRow("date empty required") << "dateRequired" << "" << OptText(kEmpty);
        QTest::newRow("date not a leap year") << "date" << "29/02/2023" << OptText("⚠ Data inválida");
        QTest::newRow("date leap year") << "date" << "29/02/2024" << OptText();
        // April has 30 days. The date must be refused, not carried over to 1 May.
        QTest::newRow("date rolls over") << "date" << "31/04/2024" << OptText("⚠ Data inválida");
        QTest::newRow("date month 13") << "date" << "01/13/2024" << OptText("⚠ Data inválida");
        QTest::newRow("date wrong form") << "date" << "2024-02-29" << OptText("⚠ Data inválida");
        // The year needs four digits.
        QTest::newRow("date partial") << "date" << "29/02/24" << OptText("⚠ Data inválida");
        QTest::newRow("date before first") << "dateRange" << "31/12/2023" << OptText("Não pode ser anterior a 01/01/2024");
        // Both ends of the range belong to it: 01/01/2024 and 30/06/2024 pass, and the days just
        // outside them do not.
        QTest::newRow("date first itself") << "dateRange" << "01/01/2024" << OptText();
        QTest::newRow("date last itself") << "dateRange" << "30/06/2024" << OptText();
        QTest::newRow("date after last") << "dateRange" << "01/07/2024" << OptText("Não pode ser após 30/06/2024");
    }
    void validators()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(OptText, message);
        OptText got;
        if (rule == QLatin1String("required"))
            got = AppValidator::required(text);
        else if (rule == QLatin1String("integer"))
            got = AppValidator::requiredInteger(text);
        else if (rule == QLatin1String("number"))
            got = AppValidator::requiredNumber(text);
        else if (rule == QLatin1String("email"))
            got = AppValidator::emailRule()(text);
        else if (rule == QLatin1String("min6"))
            got = AppValidator::minLengthRule(6)(text);
        else if (rule == QLatin1String("date"))
            got = AppValidator::dateRule(false)(text);
        else if (rule == QLatin1String("dateRequired"))
            got = AppValidator::dateRule(true)(text);
        else
            got = AppValidator::dateRule(true, QDate(2024, 1, 1), QDate(2024, 6, 30))(text);
        // Compares presence as well as text, so a message where none is expected fails too.
        QCOMPARE(got, message);
    }

    void requiredReadsValueKinds()
    {
        QCOMPARE(AppValidator::required(QVariant()), OptText(kEmpty));
        // A numeric zero counts as empty, while the date below passes simply by being there.
        QCOMPARE(AppValidator::required(QVariant(0)), OptText(kEmpty));
        QCOMPARE(AppValidator::required(QVariant(0.0)), OptText(kEmpty));
        QCOMPARE(AppValidator::required(QVariant(3)), OptText());
        QCOMPARE(AppValidator::required(QVariant(QDate(2024, 1, 1))), OptText());
    }

    void formatPeriod_data()
    {
        QTest::addColumn<OptMoment>("start");
        QTest::addColumn<OptMoment>("end");
        QTest::addColumn<OptText>("text");
        // With neither bound the result is no value, not an empty text.
        QTest::newRow("none") << OptMoment() << OptMoment() << OptText();
        // The day is written once when both ends share it; across midnight each end gets its own.
        QTest::newRow("today, same day") << OptMoment(at(0, 10)) << OptMoment(at(0, 18)) << OptText("Hoje, 10:00 - 18:00");
        QTest::newRow("only start tomorrow") << OptMoment(at(1, 9, 30)) << OptMoment() << OptText("Amanhã 09:30");
        QTest::newRow("only end, other day") << OptMoment() << OptMoment(at(3, 20)) << OptText("18/05 20:00");
        QTest::newRow("across midnight") << OptMoment(at(0, 22)) << OptMoment(at(1, 2)) << OptText("Hoje, 22:00 - Amanhã 02:00");
        // Only today and tomorrow have words. Yesterday is written as a date, and the end on that
        // day shows just its time.
        QTest::newRow("yesterday is a date") << OptMoment(at(-1, 8)) << OptMoment(at(-1, 9)) << OptText("14/05, 08:00 - 09:00");
    }
    void formatPeriod()
    {
        QFETCH(OptMoment, start);
        QFETCH(OptMoment, end);
        QFETCH(OptText, text);
        // "Hoje" and "Amanhã" depend on the current day, so the clock must be pinned before the
        // call.
        AppClock::pin(kNow);
        QCOMPARE(AppDates::formatPeriod(start, end), text);
    }

    void periodColor_data()
    {
        QTest::addColumn<OptMoment>("start");
        QTest::addColumn<OptMoment>("end");
        QTest::addColumn<QString>("color");
        QTest::newRow("none") << OptMoment() << OptMoment() << "textMuted";
        QTest::newRow("only end, before it") << OptMoment() << OptMoment(at(0, 13)) << "amber";
        // Without a start, the period counts as running until its end: amber at 12:00 for an end
        // at 13:00, danger for one at 11:00.
        QTest::newRow("only end, past it") << OptMoment() << OptMoment(at(0, 11)) << "danger";
        QTest::newRow("only start, before it") << OptMoment(at(0, 13)) << OptMoment() << "success";
        // With no end given, a start in the past already gives danger, where a period with a later
        // end would be amber.
        QTest::newRow("only start, past it") << OptMoment(at(0, 11)) << OptMoment() << "danger";
        QTest::newRow("both, before the start") << OptMoment(at(0, 13)) << OptMoment(at(0, 14)) << "success";
        QTest::newRow("both, inside") << OptMoment(at(0, 11)) << OptMoment(at(0, 13)) << "amber";
        // The end is inclusive: at exactly 12:00 a period ending at 12:00 is still amber.
        QTest::newRow("both, at the end") << OptMoment(at(0, 11)) << OptMoment(kNow) << "amber";
        QTest::newRow("both, over") << OptMoment(at(0, 10)) << OptMoment(at(0, 11)) << "danger";
    }
    void periodColor()
    {
        QFETCH(OptMoment, start);
        QFETCH(OptMoment, end);
        QFETCH(QString, color);
        AppClock::pin(kNow);
        // Looked up here because _data functions run before init() has set the light theme; the
        // table holds only names. An unknown name gives an invalid color and fails the comparison.
        const QHash<QString, QColor> colors{{"textMuted", AppColors::textMuted()},
                                            {"amber", QColor(0xB2, 0x6A, 0x00)},
                                            {"danger", AppColors::danger()},
                                            {"success", AppColors::success()}};
        QCOMPARE(AppDates::getPeriodColor(start, end), colors.value(color));
    }

    void colorsFollowBrightness()
    {
        QCOMPARE(AppColors::primary(), QColor(0xC4, 0x44, 0x1F));
        // Takes effect on the next read, since the colors are functions and not stored values.
        AppColors::setDark(true);
        QCOMPARE(AppColors::primary(), QColor(0xFF, 0x8A, 0x5C));
        QCOMPARE(AppColors::onPrimary(), QColor(0x2B, 0x14, 0x08));
    }

    void dateTexts()
    {
        // Day, month, hour and minute are all single digits, so a missing leading zero shows up in
        // each text.
        const QDateTime moment(QDate(2024, 3, 7), QTime(9, 5));
        QCOMPARE(AppDates::dateToString(moment), QStringLiteral("07/03/2024"));
        QCOMPARE(AppDates::timeToString(moment), QStringLiteral("09:05"));
        QCOMPARE(AppDates::dateTimeToString(moment), QStringLiteral("07/03/2024 09:05"));
    }
};

// No test here opens a window; colors and validators are used as plain objects.
RIDODOR_TEST_GUILESS_MAIN(TestKitFormats)
#include "test_kit_formats.moc"
