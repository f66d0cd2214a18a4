/*
 * Edits a private copy of the store's payment methods through one switch per available method. A
 * switch adds or removes an entry of m_methods through setMethod(), and the Pix field writes its
 * text into the Pix entry as it is typed. payload() then reads that list and not the widgets, so a
 * change has to reach m_methods to be saved.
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
        // Set before the connect below, so loading the saved state does not run setMethod().
        toggle->setChecked(find(value) != nullptr);
        column->addWidget(toggle, 0, Qt::AlignLeft);
        // A copy for the lambda to keep: value is a reference into settings, which need not
        // outlive the constructor.
        const QString method = value;
        connect(toggle, &SwitchControl::toggled, this, [this, method](bool on) { setMethod(method, on); });
        if (value != kPaymentPix)
            continue;
        m_pixKey = new CustomTextField(QStringLiteral("Chave Pix que o cliente vai copiar"), this);
        m_pixKey->setObjectName(QStringLiteral("pixKey"));
        m_pixKey->setAccessibleLabel(QStringLiteral("Chave Pix"));
        if (const StorePaymentMethod *pix = find(kPaymentPix))
            m_pixKey->setText(pix->instructions.value_or(QString()));
        // Looks the entry up on each change, because adding or removing methods can move the
        // list's elements. With Pix off there is no entry and the text is not stored.
        connect(m_pixKey, &CustomTextField::textChanged, this, [this](const QString &text) {
            if (StorePaymentMethod *pix = find(kPaymentPix))
                pix->instructions = text;
        });
        column->addWidget(m_pixKey);
        m_pixKey->setVisible(toggle->isChecked());
    }
    column->addStretch(1);
}

// Returns a pointer into m_methods, valid until the list next changes, or null when the method is
// off.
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
    // Relies on the object name set in the constructor; null when the store does not offer the
    // method.
    return findChild<SwitchControl *>(QStringLiteral("payment_") + method);
}

void PaymentSection::setMethod(const QString &method, bool on)
{
    // Read before the list changes, since both branches below depend on the earlier state. The
    // field is also cleared before the entry is added, so its textChanged handler finds no Pix
    // entry to write an empty text into.
    const bool held = find(method) != nullptr;
    // A method turned on again starts without instructions, and the field shows none.
    if (method == kPaymentPix && m_pixKey && on && !held)
        m_pixKey->setText(QString());
    if (on && !held) {
        StorePaymentMethod fresh;
        fresh.method = method;
        fresh.active = true;
        m_methods << fresh;
    } else if (!on && held) {
        // The entry's instructions go with it. Turning a method off and on also moves it to the
        // end: from [a, b], switching a twice gives [b, a].
        m_methods.removeIf([&](const StorePaymentMethod &m) { return m.method == method; });
    }
    if (method == kPaymentPix && m_pixKey)
        m_pixKey->setVisible(on);
}

Json PaymentSection::payload() const
{
    // Starts as an explicit array, so a store with every method off sends an empty list.
    Json methods = Json::array();
    for (const StorePaymentMethod &method : m_methods)
        methods.push_back(method.toJson());
    Json body = Json::object();
    body["payment_methods"] = methods;
    return body;
}
