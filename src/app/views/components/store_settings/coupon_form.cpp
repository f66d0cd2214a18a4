/*
 * Builds the coupon dialog, fills it from an existing coupon and turns the fields into the JSON to
 * save. The discount type in m_tipo steers the form: a choice in the select goes through setType
 * to refreshType, which shows the matching fields, and payload reads the same type to decide which
 * amounts to send. Typed text is filtered as it is entered and validated separately, since a
 * filtered text can still be empty or out of range. The static show creates the form and waits for
 * the dialog's result.
 */
#include "coupon_form.h"

#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "helpers/input_digits.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QLabel>
#include <QValidator>
#include <QVBoxLayout>

namespace {
constexpr int kCouponCodeMax = 40;
constexpr int kCouponPercentMax = 2;
constexpr int kCouponLimitMax = 6;
constexpr int kCouponPercentWidth = 110;
constexpr int kCouponLimitWidth = 120;

// Keeps only what the field accepts, whether typed or pasted ("10%" keeps "10"), with the
// cursor after the last character it kept.
class CouponTypedFilter : public QValidator
{
public:
    CouponTypedFilter(std::function<QString(const QString &)> keep, QObject *parent = nullptr)
        : QValidator(parent), m_keep(std::move(keep))
    {
    }
    // Rewrites the text instead of refusing it, hence the constant Acceptable. For "A!B" with the
    // cursor at 2, the part before the cursor filters to "A", so the text becomes "AB" and the
    // cursor lands at 1.
    State validate(QString &input, int &pos) const override
    {
        // Has to be computed before input is overwritten, because pos refers to the unfiltered
        // text.
        const QString before = m_keep(input.left(pos));
        input = m_keep(input);
        pos = std::min<int>(before.size(), input.size());
        return Acceptable;
    }

private:
    std::function<QString(const QString &)> m_keep;
};

// Formats the day alone, with no time or zone, and gives no value for a field without a date.
std::optional<QString> couponDate(const DatePickerField *field)
{
    const auto date = field->date();
    return date ? std::optional<QString>(date->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
}

// Keeps "no value" apart from an empty string: a missing text becomes a default Json().
Json couponOptionalText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

// Moves both widgets into a new row, so callers may create them without a parent. With a leftWidth
// above zero the left one is fixed and the right one takes the rest; with zero they share the
// width equally.
QWidget *couponSideBySide(QWidget *left, QWidget *right, QWidget *parent, int leftWidth = 0)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    left->setParent(row);
    right->setParent(row);
    if (leftWidth > 0) {
        left->setFixedWidth(leftWidth);
        layout->addWidget(left, 0, Qt::AlignTop);
    } else {
        layout->addWidget(left, 1, Qt::AlignTop);
    }
    layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}
} // namespace

CouponForm::CouponForm(SaveCallback save, QList<QPair<QString, QString>> couponTypes, std::optional<StoreCoupon> coupon,
                       QWidget *parent)
    : StoreFormDialog(std::move(save), coupon ? coupon->id : std::nullopt, kMaxBodyHeight, parent)
{
    setObjectName(QStringLiteral("couponForm"));
    QWidget *fields = bodyWidget();

    m_codigo = new CustomTextField(QStringLiteral("PRIMEIRA10"), fields);
    m_codigo->setObjectName(QStringLiteral("couponCode"));
    m_codigo->setMaxLength(kCouponCodeMax);
    // The filter applies the length limit as well, after dropping characters that are not allowed.
    m_codigo->addMask(new CouponTypedFilter(&CouponForm::codeTyped));
    // These are only hints to an input method. Letter case is not changed by the filter or by
    // payload, so a code is sent in the case it was typed.
    m_codigo->lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhPreferUppercase);
    m_codigo->setValidator(&CouponForm::codeCheck);
    body()->addWidget(new LabeledField(QStringLiteral("Código"), m_codigo, QStringLiteral("É o que o cliente digita no cardápio."),
                                       fields));

    m_typeSelect = new CustomSelect(fields);
    m_typeSelect->setObjectName(QStringLiteral("couponType"));
    QList<QVariant> values;
    QHash<QString, QString> labels;
    // A type listed twice becomes one option, and its last label wins: "percent" with label A and
    // then B shows a single entry named B.
    for (const auto &[value, label] : std::as_const(couponTypes)) {
        if (!labels.contains(value))
            values << value;
        labels.insert(value, label);
    }
    // The map is captured by value because the select keeps using this function after the
    // constructor has returned. A type whose label is empty is shown by its raw value.
    m_typeSelect->setOptions(values, [labels](const QVariant &v) {
        const QString label = labels.value(v.toString());
        return label.isEmpty() ? v.toString() : label;
    });
    body()->addWidget(new LabeledField(QStringLiteral("Desconto"), m_typeSelect, {}, fields));

    m_value = new MoneyField(fields);
    m_value->setObjectName(QStringLiteral("couponValue"));
    m_value->setRequired(true);
    m_valueRow = new LabeledField(QStringLiteral("Valor do desconto"), m_value, {}, fields);
    body()->addWidget(m_valueRow);

    m_percentual = new CustomTextField(QStringLiteral("15"));
    m_percentual->setObjectName(QStringLiteral("couponPercent"));
    m_percentual->setKeyboard(CustomTextField::Keyboard::number);
    m_percentual->setMaxLength(kCouponPercentMax);
    // The filter limits the length and percentCheck limits the range.
    m_percentual->addMask(new CouponTypedFilter([](const QString &t) { return digitsTyped(t, kCouponPercentMax); }));
    m_percentual->setValidator(&CouponForm::percentCheck);
    m_maxDiscount = new MoneyField();
    m_maxDiscount->setObjectName(QStringLiteral("couponMaxDiscount"));
    m_maxDiscount->setRequired(true);
    // The two labelled fields have no parent here; couponSideBySide places them in its row, which
    // refreshType then shows or hides as a whole.
    m_percentRow = couponSideBySide(new LabeledField(QStringLiteral("Percentual"), m_percentual),
                                    new LabeledField(QStringLiteral("Desconto máximo"), m_maxDiscount,
                                                     QStringLiteral("O máximo que este cupom desconta.")),
                                    fields, kCouponPercentWidth);
    m_percentRow->setObjectName(QStringLiteral("couponPercentRow"));
    body()->addWidget(m_percentRow);

    m_minOrder = new MoneyField(fields);
    m_minOrder->setObjectName(QStringLiteral("couponMinOrder"));
    body()->addWidget(new LabeledField(QStringLiteral("Pedido mínimo"), m_minOrder,
                                       QStringLiteral("Costuma ser 2 a 3× o valor do desconto."), fields));

    m_start = new DatePickerField();
    m_start->setObjectName(QStringLiteral("couponStart"));
    m_end = new DatePickerField();
    m_end->setObjectName(QStringLiteral("couponEnd"));
    body()->addWidget(couponSideBySide(new LabeledField(QStringLiteral("Vale de"), m_start),
                                       new LabeledField(QStringLiteral("até"), m_end), fields));
    // The end may not come before the start, in the calendar and in the check.
    connect(m_start, &CustomTextField::textChanged, this, [this] {
        m_end->setRange(m_start->date().value_or(QDate()), QDate());
        // Repeats the check only for an error already shown, so choosing a start does not make an
        // untouched end date complain.
        if (m_end->hasError())
            m_end->validate();
    });

    m_limite = new CustomTextField(QStringLiteral("100"));
    m_limite->setObjectName(QStringLiteral("couponLimit"));
    m_limite->setKeyboard(CustomTextField::Keyboard::number);
    m_limite->setMaxLength(kCouponLimitMax);
    m_limite->addMask(new CouponTypedFilter([](const QString &t) { return digitsTyped(t, kCouponLimitMax); }));
    auto *limitRow = new QWidget(fields);
    auto *limitLayout = new QHBoxLayout(limitRow);
    limitLayout->setContentsMargins(0, 0, 0, 0);
    auto *limitField = new LabeledField(QStringLiteral("Limite total de usos"), m_limite, QStringLiteral("Vazio: sem limite."),
                                        limitRow);
    // The width is fixed on the input rather than on its labelled wrapper, which leaves the label
    // and hint free to be wider.
    m_limite->setFixedWidth(kCouponLimitWidth);
    limitLayout->addWidget(limitField);
    limitLayout->addStretch(1);
    body()->addWidget(limitRow);

    m_umPorCliente = new SwitchControl(QStringLiteral("Um uso por cliente"), fields);
    m_umPorCliente->setObjectName(QStringLiteral("couponOncePerCustomer"));
    m_soPrimeira = new SwitchControl(QStringLiteral("Só para quem nunca pediu aqui"), fields);
    m_soPrimeira->setObjectName(QStringLiteral("couponFirstOrderOnly"));
    m_ativo = new SwitchControl(QStringLiteral("Cupom ativo"), fields);
    m_ativo->setObjectName(QStringLiteral("couponActive"));
    for (SwitchControl *s : {m_umPorCliente, m_soPrimeira, m_ativo})
        body()->addWidget(s);

    m_used = new QLabel(fields);
    m_used->setObjectName(QStringLiteral("couponUsed"));
    m_used->setWordWrap(true);
    m_used->setProperty("muted", true);
    m_used->setFont(AppStyles::font(13, QFont::Normal));
    m_used->hide();
    body()->addWidget(m_used);

    if (coupon) {
        m_codigo->setText(coupon->code);
        // Assigned directly instead of through setType: the select is set further down, and
        // refreshType runs once at the end.
        m_tipo = coupon->type;
        if (coupon->valueCents)
            m_value->setCents(*coupon->valueCents);
        if (coupon->percent)
            m_percentual->setText(QString::number(*coupon->percent));
        if (coupon->maxDiscountCents)
            m_maxDiscount->setCents(*coupon->maxDiscountCents);
        // Left alone when the coupon has no minimum, since payload takes an empty field to mean
        // just that. The usage limit below follows the same rule.
        if (coupon->minOrderCents)
            m_minOrder->setCents(*coupon->minOrderCents);
        // The days as written: a save without edits sends the same days back.
        m_start->setDate(coupon->startsOn);
        m_end->setDate(coupon->endsOn);
        if (coupon->maxUses)
            m_limite->setText(QString::number(*coupon->maxUses));
        m_umPorCliente->setChecked(coupon->oncePerCustomer);
        m_soPrimeira->setChecked(coupon->firstOrderOnly);
        m_ativo->setChecked(coupon->active);
        // The usage line stays hidden for a coupon that has not been used; one use reads "Já usado
        // 1 vez." and three read "Já usado 3 vezes."
        if (coupon->uses > 0) {
            m_used->setText(QStringLiteral("Já usado %1 %2.")
                                .arg(coupon->uses)
                                .arg(coupon->uses == 1 ? QStringLiteral("vez") : QStringLiteral("vezes")));
            m_used->show();
        }
    } else {
        // A new coupon starts active and limited to one use per customer, but open to customers
        // who have ordered before.
        m_umPorCliente->setChecked(true);
        m_soPrimeira->setChecked(false);
        m_ativo->setChecked(true);
    }
    // The select shows the type only when the backend offers it; the form keeps it either way.
    if (labels.contains(m_tipo))
        m_typeSelect->setValue(m_tipo);
    // Connected after the initial value is set, so filling the form does not pass through setType.
    // Empty values are ignored; otherwise a select with nothing chosen would erase the stored
    // type.
    connect(m_typeSelect, &CustomSelect::valueChanged, this, [this](const QVariant &value) {
        if (value.isValid() && !value.toString().isEmpty())
            setType(value.toString());
    });
    body()->addStretch(1);
    // Called explicitly because no signal has reached setType during construction, and a type
    // missing from the select would not send one.
    refreshType();
    fieldsBuilt();
}

// Works for a type the select does not offer too: it is stored and the fields follow it, while the
// select stays as it was.
void CouponForm::setType(const QString &type)
{
    m_tipo = type;
    // Changing the select can come back here through valueChanged. The comparison ends that loop,
    // because on the second pass the select already holds the type.
    if (m_typeSelect->options().contains(QVariant(type)) && m_typeSelect->value().toString() != type)
        m_typeSelect->setValue(type);
    refreshType();
}

// "percent" shows the percentage with its cap, "free_delivery" shows neither row, and any other
// type is treated as a fixed amount. The conditions must match those in payload, or a visible
// field would not be sent.
void CouponForm::refreshType()
{
    const bool percent = m_tipo == QLatin1String("percent");
    const bool freeDelivery = m_tipo == QLatin1String("free_delivery");
    m_valueRow->setVisible(!percent && !freeDelivery);
    m_percentRow->setVisible(percent);
}

// Compares against ASCII ranges because a Unicode letter test would admit accents: "Promoção 10%"
// becomes "Promoo10".
QString CouponForm::codeTyped(const QString &text)
{
    QString kept;
    for (const QChar ch : text) {
        // The limit counts the characters kept, so dropped ones in a long pasted text do not use
        // it up.
        if (kept.size() >= kCouponCodeMax)
            break;
        const bool letter = (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'));
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (letter || digit || ch == QLatin1Char('.') || ch == QLatin1Char('_') || ch == QLatin1Char('-'))
            kept.append(ch);
    }
    return kept;
}

QString CouponForm::digitsTyped(const QString &text, int max) { return InputDigits::keep(text, max); }

// The typing filter already removes spaces, but an empty field passes it, so presence is tested
// here.
std::optional<QString> CouponForm::codeCheck(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Informe o código");
    return std::nullopt;
}

// Empty text fails the conversion and gets the same message as a number out of range. 1 and 99
// pass; 0 does not, although it consists of digits.
std::optional<QString> CouponForm::percentCheck(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 99)
        return QStringLiteral("de 1 a 99");
    return std::nullopt;
}

// Writes every key on each save. Amounts that do not fit the type go out as a default Json(), so
// what was typed before a change of type is not sent: 15 percent followed by a switch to
// "free_delivery" leaves the value, the percentage and the cap all empty.
std::optional<Json> CouponForm::payload()
{
    if (!validateShown())
        return std::nullopt;
    const bool percent = m_tipo == QLatin1String("percent");
    const bool freeDelivery = m_tipo == QLatin1String("free_delivery");
    Json out = Json::object();
    out["code"] = m_codigo->text().trimmed().toStdString();
    out["type"] = m_tipo.toStdString();
    out["value_cents"] = !percent && !freeDelivery ? Json(m_value->cents()) : Json();
    out["percent"] = percent ? Json(m_percentual->text().trimmed().toLongLong()) : Json();
    out["max_discount_cents"] = percent ? Json(m_maxDiscount->cents()) : Json();
    // Tests the text and not the cents, which keeps an empty field distinct from a typed zero.
    out["min_order_cents"] = m_minOrder->text().trimmed().isEmpty() ? Json() : Json(m_minOrder->cents());
    out["starts_at"] = couponOptionalText(couponDate(m_start));
    out["ends_at"] = couponOptionalText(couponDate(m_end));
    const QString limit = m_limite->text().trimmed();
    // An empty limit means no limit and is sent as a default Json(); "100" is sent as the number
    // 100.
    out["max_uses"] = limit.isEmpty() ? Json() : Json(limit.toLongLong());
    out["once_per_customer"] = m_umPorCliente->isChecked();
    out["first_order_only"] = m_soPrimeira->isChecked();
    out["active"] = m_ativo->isChecked();
    return out;
}

QCoro::Task<bool> CouponForm::show(QWidget *context, SaveCallback save, QList<QPair<QString, QString>> couponTypes,
                                   std::optional<StoreCoupon> coupon)
{
    // Read before the coupon is moved into the form, as the moved-from optional should not decide
    // the title.
    const QString title = coupon ? QStringLiteral("Editar cupom") : QStringLiteral("Novo cupom");
    auto *form = new CouponForm(std::move(save), std::move(couponTypes), std::move(coupon));
    AlertDialogOptions options;
    options.maxWidth = kWidth;
    const QVariant value = co_await AppDialogs::showAlertDialog(context, form, title, options);
    // Closing the dialog without a result gives an invalid value, which counts as not saved.
    co_return value.isValid() && value.toBool();
}
