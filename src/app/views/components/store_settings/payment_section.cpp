/*
 * Shows a switch for each payment method on offer and keeps the records of the ones turned on in
 * m_methods, which is what payload() sends. Toggling a switch runs setMethod(), which moves the
 * record between that list and m_switchedOff, while typing in the Pix field writes straight into
 * the Pix record. The section only holds this state until its payload is asked for.
 */
#include "payment_section.h"

#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/switch_control.h"

#include <QVBoxLayout>

namespace {
const QString kPaymentPix = QStringLiteral("pix_key");
}

PaymentSection::PaymentSection(const StoreSettings &settings, QWidget *parent)
    : StoreFormSection(parent), m_methods(settings.paymentMethods)
{
    setObjectName(QStringLiteral("paymentSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    for (const auto &[value, label] : settings.availablePaymentMethods) {
        auto *toggle = new SwitchControl(label.isEmpty() ? value : label, this);
        toggle->setObjectName(QStringLiteral("payment_") + value);
        // Set before toggled is connected, so loading a saved method does not run setMethod().
        toggle->setChecked(find(value) != nullptr);
        column->addWidget(toggle, 0, Qt::AlignLeft);
        const QString method = value;
        connect(toggle, &SwitchControl::toggled, this, [this, method](bool on) { setMethod(method, on); });
        if (value != kPaymentPix)
            continue;
        m_pixKey = new CustomTextField(QStringLiteral("Chave Pix que o cliente vai copiar"), this);
        m_pixKey->setObjectName(QStringLiteral("pixKey"));
        m_pixKey->setAccessibleLabel(QStringLiteral("Chave Pix"));
        // Pix on without a key would put a method on the storefront that the customer cannot pay with.
        m_pixKey->setValidator([](const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("Informe a chave Pix");
            return std::nullopt;
        });
        if (const StorePaymentMethod *pix = find(kPaymentPix))
            m_pixKey->setText(pix->instructions.value_or(QString()));
        // While Pix is off, find() gives null and the text has no record to go to.
        connect(m_pixKey, &CustomTextField::textChanged, this, [this](const QString &text) {
            if (StorePaymentMethod *pix = find(kPaymentPix))
                pix->instructions = text;
        });
        column->addWidget(m_pixKey);
        m_pixKey->setVisible(toggle->isChecked());
    }
    column->addStretch(1);
}

// The pointer goes into m_methods itself, so use it before the list gains or loses a record.
StorePaymentMethod *PaymentSection::find(const QString &method)
{
    for (StorePaymentMethod &m : m_methods) {
        if (m.method == method)
            return &m;
    }
    return nullptr;
}

SwitchControl *PaymentSection::switchFor(const QString &method) const
{
    return findChild<SwitchControl *>(QStringLiteral("payment_") + method);
}

void PaymentSection::setMethod(const QString &method, bool on)
{
    const bool held = find(method) != nullptr;
    if (on && !held) {
        // A method switched off and on again in the same form comes back as it was (its change
        // note, its Pix key): a slip of the switch loses nothing.
        StorePaymentMethod fresh;
        fresh.method = method;
        fresh.active = true;
        const auto parked = m_switchedOff.constFind(method);
        if (parked != m_switchedOff.constEnd())
            fresh = *parked;
        m_switchedOff.remove(method);
        // Must come before the setText below: that change looks the Pix record up in the list. A
        // method turned back on goes to the end, so with a and b on, switching a off and on sends
        // b, a.
        m_methods << fresh;
        if (method == kPaymentPix && m_pixKey)
            m_pixKey->setText(fresh.instructions.value_or(QString()));
    } else if (!on && held) {
        // Copied before the removal, which destroys the record find() points to.
        m_switchedOff.insert(method, *find(method));
        m_methods.removeIf([&](const StorePaymentMethod &m) { return m.method == method; });
    }
    if (method == kPaymentPix && m_pixKey) {
        m_pixKey->setVisible(on);
        // Clears the message so that the field does not come back later showing an old error.
        if (!on)
            m_pixKey->setErrorText(std::nullopt);
    }
}

Json PaymentSection::payload() const
{
    Json methods = Json::array();
    for (const StorePaymentMethod &method : m_methods)
        methods.push_back(method.toJson());
    Json body = Json::object();
    body["payment_methods"] = methods;
    return body;
}
