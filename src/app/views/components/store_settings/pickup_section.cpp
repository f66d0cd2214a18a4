/*
 * Builds the pickup form and turns it back into the "takeout" object of the store record. One
 * switch shows or hides a single container that holds the address box, the minimum order, the
 * preparation time and the hours. The address is for display here: its button calls the navigate
 * callback to open the location section, and payload() leaves it out. The settings are read during
 * construction, and from then on the widgets hold the state that payload() reads.
 */
#include "pickup_section.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PickupSection::PickupSection(const StoreSettings &settings, std::function<void(SecaoDaLoja)> navigate, QWidget *parent)
    : StoreFormSection(parent)
{
    setObjectName(QStringLiteral("pickupSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_enabled = new SwitchControl(QStringLiteral("Aceitar pedidos para retirada"), this);
    m_enabled->setObjectName(QStringLiteral("pickupSwitch"));
    m_enabled->setChecked(settings.takeoutEnabled);
    column->addWidget(m_enabled, 0, Qt::AlignLeft);

    // Parent of everything below the switch, so one setVisible() call hides or shows it together.
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("pickupDetails"));
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(16);

    // Where the customer collects: the store's address, changed in its own section.
    auto *box = new QFrame(m_details);
    box->setObjectName(QStringLiteral("pickupAddressBox"));
    // The selector names the box because QLabel derives from QFrame: a plain QFrame rule would
    // also give the labels inside the background and rounded corners.
    box->setStyleSheet(QStringLiteral("QFrame#pickupAddressBox { background: %1; border-radius: 12px; }")
                           .arg(AppColors::css(AppColors::surfaceVariant())));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 12, 12, 12);
    boxRow->setSpacing(12);
    auto *pin = new QLabel(box);
    pin->setPixmap(AppIcons::pixmap(AppIcons::place, AppColors::primary(), 22, devicePixelRatioF()));
    pin->setFixedSize(22, 22);
    boxRow->addWidget(pin, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral("O cliente busca em"), box);
    caption->setProperty("muted", true);
    caption->setFont(AppStyles::font(12, QFont::Medium));
    texts->addWidget(caption);
    // A missing, empty or blank address ends up the same here: "  " is trimmed to "", which gives
    // the placeholder text and the "Informar" button instead of "Alterar".
    const QString address = settings.formattedAddress.value_or(QString()).trimmed();
    m_address = new QLabel(address.isEmpty() ? QStringLiteral("Endereço não informado") : address, box);
    m_address->setObjectName(QStringLiteral("pickupAddress"));
    m_address->setWordWrap(true);
    m_address->setFont(AppStyles::font(15, QFont::Medium));
    texts->addWidget(m_address);
    boxRow->addLayout(texts, 1);
    m_addressButton = new QPushButton(address.isEmpty() ? QStringLiteral("Informar") : QStringLiteral("Alterar"), box);
    m_addressButton->setObjectName(QStringLiteral("pickupAddressButton"));
    m_addressButton->setProperty("variant", QStringLiteral("outlined"));
    m_addressButton->setCursor(Qt::PointingHandCursor);
    // The visible word alone does not say what it changes, so a screen reader gets "Alterar
    // endereço" or "Informar endereço".
    m_addressButton->setAccessibleName(m_addressButton->text() + QStringLiteral(" endereço"));
    // The callback is captured by value, so it outlives the constructor's argument. Calling an
    // empty std::function throws, hence the check.
    connect(m_addressButton, &QPushButton::clicked, this, [navigate] {
        if (navigate)
            navigate(SecaoDaLoja::local);
    });
    boxRow->addWidget(m_addressButton, 0, Qt::AlignVCenter);
    details->addWidget(box);

    auto *numbers = new QHBoxLayout();
    numbers->setSpacing(16);
    m_minOrder = new MoneyField(m_details);
    m_minOrder->setObjectName(QStringLiteral("pickupMinOrder"));
    m_minOrder->setCents(settings.takeoutMinOrderCents);
    // Read back in payload() through minutesJson(), the base class counterpart of minutesField().
    m_preparation = minutesField(QStringLiteral("15"), settings.takeoutPreparationMinutes, m_details);
    m_preparation->setObjectName(QStringLiteral("pickupPreparation"));
    numbers->addWidget(new LabeledField(QStringLiteral("Pedido mínimo"), m_minOrder, QStringLiteral("Costuma ser zero na retirada"),
                                        m_details),
                       1, Qt::AlignTop);
    numbers->addWidget(new LabeledField(QStringLiteral("Preparo (min)"), m_preparation, {}, m_details), 1, Qt::AlignTop);
    details->addLayout(numbers);

    details->addWidget(subtitle(QStringLiteral("Horário da retirada"), m_details));
    // The editor works on hours grouped by day; payload() passes them through
    // HoursEditor::flatten() before writing the list.
    m_hours = new HoursEditor(HoursEditor::groupByDay(settings.takeoutHours), m_details);
    m_hours->setObjectName(QStringLiteral("pickupHours"));
    details->addWidget(m_hours);
    column->addWidget(m_details);
    column->addStretch(1);

    // The first state is applied by hand, because toggled reports later changes and is connected
    // after setChecked() has run.
    m_details->setVisible(m_enabled->isChecked());
    connect(m_enabled, &SwitchControl::toggled, m_details, &QWidget::setVisible);
}

// Reads the widgets as they stand and does no checking of its own; StoreForm calls validate()
// first. With 2500 cents typed and the switch on, min_order_cents is 2500; with the switch off it
// is 0, although the field still holds 2500.
Json PickupSection::payload() const
{
    const bool enabled = m_enabled->isChecked();
    Json takeout = Json::object();
    takeout["enabled"] = enabled;
    // Off, the minimum is not on screen and goes as zero.
    takeout["min_order_cents"] = enabled ? m_minOrder->cents() : 0;
    // Unlike the minimum, the preparation time and the hours are sent as they stand even when
    // pickup is off, so switching it off does not blank them in the payload.
    takeout["preparation_minutes"] = minutesJson(m_preparation);
    takeout["hours"] = StoreHour::listToJson(HoursEditor::flatten(m_hours->hours()));
    Json body = Json::object();
    body["takeout"] = takeout;
    return body;
}
