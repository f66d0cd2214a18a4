/*
 * Holds what the marketplace sign-in panels share: the factory that picks the panel, access to the
 * stored sign-in data, and the builders for labels, fields and button rows. A derived panel fills
 * column() in its constructor and wires its confirm action to submit(). From there control runs
 * through the field checks to done() and the caller's callback, while "Cancelar" takes the
 * separate path of the cancelled() signal.
 */
#include "provider_auth_panel.h"

#include "ai_pede_auth_panel.h"
#include "anota_ai_auth_panel.h"
#include "delivery_much_auth_panel.h"
#include "ifood_auth_panel.h"
#include "mais_delivery_auth_panel.h"
#include "uai_rango_auth_panel.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelMaxWidth = 600;
constexpr int kActionWidth = 120;
} // namespace

// Keeps its own copy of the provider, so the panel does not depend on how long the caller's object
// lives. The column is installed here, before any derived constructor body adds to it.
ProviderAuthPanel::ProviderAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("providerAuthPanel_") + provider.provider.name());
    setMaximumWidth(kPanelMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
}

// A panel may be created without a callback; the value is then dropped, since calling an empty
// std::function would throw.
void ProviderAuthPanel::done(const Json &value) const
{
    if (m_onDone)
        m_onDone(value);
}

// Creates the panel that matches the marketplace; a marketplace with its own panel needs a case
// here. The parent owns the result, and with a null parent the caller does. A single return runs
// per call, so onDone is moved from once.
ProviderAuthPanel *ProviderAuthPanel::authPanel(const Provider &provider, OnDone onDone, QWidget *parent)
{
    switch (provider.provider.value()) {
    case ProviderEnum::ifood: return new IfoodAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::aipede: return new AiPedeAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::deliverymuch: return new DeliveryMuchAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::anotaai: return new AnotaAIAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::uairango: return new UaiRangoAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::maisdelivery: return new MaisDeliveryAuthPanel(provider, std::move(onDone), parent);
    case ProviderEnum::storefront: break;
    }
    // The storefront needs no sign-in.
    return new ProviderAuthPanel(provider, std::move(onDone), parent);
}

QString ProviderAuthPanel::authText(const char *key) const
{
    // Sign-in data that is not an object, such as null on a new connection, counts as having no
    // entries, so the lookup below runs on objects alone.
    if (!m_provider.authData.is_object())
        return {};
    return JsonRead::optText(m_provider.authData, key).value_or(QString());
}

QLabel *ProviderAuthPanel::leadLabel(const QString &lead, const QString &marketplace, QWidget *parent) const
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("authLead"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    AppStyles::subHeader().applyTo(label);
    // The label shows rich text, so both parts are escaped to keep a character such as "<" from
    // being read as markup. arg() binds to the span literal alone, before the +, so a "%1" inside
    // the lead would stay untouched.
    label->setText(lead.toHtmlEscaped() + QStringLiteral("<span style=\"color:%1; font-weight:600\">%2</span>")
                                              .arg(AppColors::primary().name(), marketplace.toHtmlEscaped()));
    // The plain words, so that a screen reader is not given the markup.
    label->setAccessibleName(lead + marketplace);
    return label;
}

// Returns the text field itself, not the LabeledField around it that goes into the layout, so
// callers can set limits, connect signals and read the text. An empty initial value leaves the
// field's text unset.
CustomTextField *ProviderAuthPanel::addField(QVBoxLayout *into, const QString &label, const QString &objectName,
                                             TextRule rule, const QString &initial)
{
    auto *field = new CustomTextField(this);
    field->setObjectName(objectName);
    field->setValidator(std::move(rule));
    if (!initial.isEmpty())
        field->setText(initial);
    into->addWidget(new LabeledField(label, field, {}, this));
    return field;
}

// Only builds the button; the caller connects its clicked signal and places it in a layout.
QPushButton *ProviderAuthPanel::linkButton(const QString &text, AppIcons::Shape icon, QWidget *parent) const
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(AppIcons::icon(icon, AppColors::primary(), 18));
    button->setIconSize(QSize(18, 18));
    return button;
}

// Builds the closing row of a form. Cancelling emits cancelled() without running any field checks.
// The confirm button just calls onConfirm, which is expected to go through submit() if the fields
// need checking.
QWidget *ProviderAuthPanel::actionRow(const QString &confirmLabel, std::function<void()> onConfirm, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("authActions"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    // The leading stretch takes the spare width and pushes both buttons to the end of the row.
    layout->addStretch(1);

    auto *cancel = new CustomButton(QStringLiteral("Cancelar"), row);
    cancel->setObjectName(QStringLiteral("authCancel"));
    cancel->setBackground(Qt::transparent);
    cancel->setBorderColor(AppColors::border());
    cancel->setButtonWidth(kActionWidth);
    cancel->setOnPressed([this] { emit cancelled(); });
    layout->addWidget(cancel);

    auto *confirm = new CustomButton(confirmLabel, row);
    confirm->setObjectName(QStringLiteral("authConfirm"));
    confirm->setButtonWidth(kActionWidth);
    confirm->setOnPressed(std::move(onConfirm));
    layout->addWidget(confirm);
    return row;
}

// Checks just the fields inside form, so a panel with several steps can pass the current one and
// not be held up by the others. True means that the checks passed and the value was handed on; it
// does not say that the sign-in was accepted.
bool ProviderAuthPanel::submit(QWidget *form, const std::function<Json()> &value)
{
    if (!FormField::validateAll(form))
        return false;
    done(value());
    return true;
}
