/*
 * Edits how a store delivers: the way the fee is worked out, the areas served, the general numbers
 * and the hours. The constructor builds the contents of all three fee modes from the settings, and
 * refresh() shows the one that m_mode selects, so switching modes discards nothing that was typed.
 * Rows are added through the append methods, which keep m_neighborhoods and m_bands in step with
 * the layouts; a change to either list or to m_mode has to be followed by refresh(). payload()
 * reads the widgets back into one JSON object and saves nothing itself.
 */
#include "delivery_section.h"

#include "choice_chips.h"
#include "distance_band_row.h"
#include "helpers/app_styles.h"
#include "neighborhood_row.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kCourierFeeWidth = 200;

QPushButton *deliveryAddButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// The layout is installed on `widget`, which then owns it. The spacing of 12 is a default that a
// caller may change, as the constructor does.
QVBoxLayout *deliveryColumn(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}
} // namespace

DeliverySection::DeliverySection(const StoreSettings &settings, std::function<void(SecaoDaLoja)> navigate, QWidget *parent)
    : StoreFormSection(parent), m_navigate(std::move(navigate)), m_mode(settings.deliveryFeeMode)
{
    setObjectName(QStringLiteral("deliverySection"));
    auto *column = deliveryColumn(this);
    column->setSpacing(16);

    QList<QPair<QString, QString>> modes{{QStringLiteral("Por bairro"), QStringLiteral("neighborhood")},
                                         {QStringLiteral("Por distância"), QStringLiteral("distance")}};
    // A store saved as "courier" while the courier is not available gets no chip for it: m_mode
    // stays "courier", and the courier content shows its warning until another mode is chosen.
    if (settings.courierAvailable)
        modes.append(qMakePair(QStringLiteral("Entregas Expressas"), QStringLiteral("courier")));
    m_chips = new ChoiceChips(modes, m_mode, this);
    m_chips->setObjectName(QStringLiteral("feeModeChips"));
    m_chips->setAccessibleName(QStringLiteral("Como calcular a taxa"));
    column->addWidget(new LabeledField(QStringLiteral("Como calcular a taxa"), m_chips, {}, this));
    connect(m_chips, &ChoiceChips::chosen, this, &DeliverySection::setMode);

    buildNeighborhoodContent(settings);
    buildDistanceContent(settings);
    buildCourierContent(settings);
    column->addWidget(m_neighborhoodContent);
    column->addWidget(m_distanceContent);
    column->addWidget(m_courierContent);

    // These hold for the whole store; an area with no minimum or delivery time of its own falls
    // back on them.
    auto *numbers = new QHBoxLayout();
    numbers->setSpacing(16);
    m_minOrder = new MoneyField(this);
    m_minOrder->setObjectName(QStringLiteral("deliveryMinOrder"));
    m_minOrder->setCents(settings.minOrderCents);
    m_preparation = minutesField(QStringLiteral("20"), settings.preparationMinutes, this);
    m_preparation->setObjectName(QStringLiteral("deliveryPreparation"));
    m_delivery = minutesField(QStringLiteral("25"), settings.deliveryMinutes, this);
    m_delivery->setObjectName(QStringLiteral("deliveryMinutes"));
    numbers->addWidget(new LabeledField(QStringLiteral("Pedido mínimo"), m_minOrder, {}, this), 1, Qt::AlignTop);
    numbers->addWidget(new LabeledField(QStringLiteral("Preparo (min)"), m_preparation, {}, this), 1, Qt::AlignTop);
    numbers->addWidget(new LabeledField(QStringLiteral("Entrega (min)"), m_delivery, {}, this), 1, Qt::AlignTop);
    column->addLayout(numbers);

    m_scheduling = new SwitchControl(QStringLiteral("Aceitar pedidos agendados"), this);
    m_scheduling->setObjectName(QStringLiteral("schedulingSwitch"));
    m_scheduling->setChecked(settings.acceptsScheduling);
    column->addWidget(m_scheduling, 0, Qt::AlignLeft);
    column->addWidget(note(QStringLiteral("O cliente escolhe a janela de entrega. A primeira oferecida já desconta preparo e entrega."),
                           this));

    column->addWidget(divider(this));
    column->addWidget(subtitle(QStringLiteral("Horário da entrega"), this));
    // The editor works on hours grouped by day; payload() undoes the grouping with flatten().
    m_hours = new HoursEditor(HoursEditor::groupByDay(settings.hours), this);
    m_hours->setObjectName(QStringLiteral("deliveryHours"));
    column->addWidget(m_hours);

    // Comes last because it sets the visibility of widgets created by the build methods above.
    refresh();
}

void DeliverySection::buildNeighborhoodContent(const StoreSettings &settings)
{
    m_neighborhoodContent = new QWidget(this);
    m_neighborhoodContent->setObjectName(QStringLiteral("neighborhoodContent"));
    auto *column = deliveryColumn(m_neighborhoodContent);
    m_noNeighborhoods = note(QStringLiteral("Sem bairro cadastrado, o cardápio não calcula a taxa e não aceita entrega."),
                             m_neighborhoodContent, "noNeighborhoods");
    column->addWidget(m_noNeighborhoods);
    m_neighborhoodList = new QVBoxLayout();
    // Each area is two lines: the gap tells one area from the next.
    m_neighborhoodList->setSpacing(20);
    column->addLayout(m_neighborhoodList);
    // appendNeighborhood() adds to m_neighborhoodList, so that layout has to exist by now.
    // refresh() is left to the constructor, since the other contents are not built yet.
    for (const DeliveryArea &area : settings.neighborhoods())
        appendNeighborhood(area);
    auto *add = deliveryAddButton(QStringLiteral("Adicionar bairro"), QStringLiteral("addNeighborhood"), m_neighborhoodContent);
    connect(add, &QPushButton::clicked, this, &DeliverySection::addNeighborhood);
    column->addWidget(add, 0, Qt::AlignLeft);
}

void DeliverySection::buildDistanceContent(const StoreSettings &settings)
{
    m_distanceContent = new QWidget(this);
    m_distanceContent->setObjectName(QStringLiteral("distanceContent"));
    auto *column = deliveryColumn(m_distanceContent);
    // One missing coordinate is enough for the warning. The check runs only while building, on the
    // settings passed in.
    if (!settings.latitude || !settings.longitude) {
        const QChar quote = QLatin1Char('"');
        column->addWidget(warning(QStringLiteral("Informe onde fica a loja, em ") + quote + QStringLiteral("Onde fica a loja") + quote
                                      + QStringLiteral(". Sem isso não há de onde medir a distância."),
                                  m_distanceContent, "noStorePoint"));
        m_goToLocation = deliveryAddButton(QStringLiteral("Ir para Onde fica a loja"), QStringLiteral("goToLocation"), m_distanceContent);
        connect(m_goToLocation, &QPushButton::clicked, this, [this] {
            // Calling an empty std::function throws, and the caller may have passed none.
            if (m_navigate)
                m_navigate(SecaoDaLoja::local);
        });
        column->addWidget(m_goToLocation, 0, Qt::AlignLeft);
    }
    column->addWidget(note(QStringLiteral("A distância é a do trajeto de carro entre a loja e o cliente."), m_distanceContent));
    m_noBands = note(QStringLiteral("Sem faixa cadastrada, nenhum endereço é atendido."), m_distanceContent, "noBands");
    column->addWidget(m_noBands);
    m_bandList = new QVBoxLayout();
    m_bandList->setSpacing(20);
    column->addLayout(m_bandList);
    for (const DeliveryArea &area : settings.distanceBands())
        appendBand(area);
    auto *add = deliveryAddButton(QStringLiteral("Adicionar faixa"), QStringLiteral("addBand"), m_distanceContent);
    connect(add, &QPushButton::clicked, this, &DeliverySection::addBand);
    column->addWidget(add, 0, Qt::AlignLeft);
}

void DeliverySection::buildCourierContent(const StoreSettings &settings)
{
    m_courierContent = new QWidget(this);
    m_courierContent->setObjectName(QStringLiteral("courierContent"));
    auto *column = deliveryColumn(m_courierContent);
    if (!settings.courierAvailable) {
        column->addWidget(warning(QStringLiteral("Sua loja ainda não está conectada ao Entregas Expressas, então esta opção não pode "
                                                 "ser usada."),
                                  m_courierContent, "courierUnavailable"));
        // m_courierFee is not created on this path, which is why payload() tests the pointer
        // before reading it.
        return;
    }
    m_courierFee = new MoneyField(m_courierContent);
    m_courierFee->setObjectName(QStringLiteral("courierExtraFee"));
    m_courierFee->setCents(settings.courierExtraFeeCents);
    m_courierFee->setFixedWidth(kCourierFeeWidth);
    column->addWidget(new LabeledField(QStringLiteral("Acréscimo sobre a cotação"), m_courierFee, {}, m_courierContent), 0,
                      Qt::AlignLeft);
    column->addWidget(note(QStringLiteral("O Entregas Expressas calcula a taxa pela rota real e este valor é somado a ela. O cliente "
                                          "vê o total."),
                           m_courierContent));
}

// An unknown or empty mode falls back to the neighborhood content. Only the display falls back:
// m_mode keeps its text, and payload() sends that.
DeliverySection::Content DeliverySection::contentFor(const QString &mode)
{
    if (mode == QLatin1String("courier"))
        return Content::courier;
    if (mode == QLatin1String("distance"))
        return Content::distance;
    return Content::neighborhood;
}

void DeliverySection::setMode(const QString &mode)
{
    m_mode = mode;
    refresh();
}

// Adds the row to the layout and to m_neighborhoods, which payload() reads in order, but does not
// refresh: the caller does that once it is done.
NeighborhoodRow *DeliverySection::appendNeighborhood(const DeliveryArea &area)
{
    auto *row = new NeighborhoodRow(area, m_neighborhoodContent);
    m_neighborhoodList->addWidget(row);
    m_neighborhoods << row;
    connect(row, &NeighborhoodRow::removeRequested, this, [this, row] {
        // The row leaves the list first, so payload() and the empty-list note no longer count it.
        // It is hidden at once but deleted later because it is still emitting the signal that led
        // here; deleting it directly would destroy the sender in the middle of its own call.
        m_neighborhoods.removeOne(row);
        row->hide();
        row->deleteLater();
        refresh();
    });
    return row;
}

DistanceBandRow *DeliverySection::appendBand(const DeliveryArea &area)
{
    auto *row = new DistanceBandRow(area, m_distanceContent);
    m_bandList->addWidget(row);
    m_bands << row;
    // Removal follows the same steps as for a neighborhood, on m_bands: out of the list, hidden,
    // deleted later, then refresh() so the note returns after the last band.
    connect(row, &DistanceBandRow::removeRequested, this, [this, row] {
        m_bands.removeOne(row);
        row->hide();
        row->deleteLater();
        refresh();
    });
    return row;
}

void DeliverySection::addNeighborhood()
{
    DeliveryArea area;
    area.kind = QStringLiteral("neighborhood");
    NeighborhoodRow *row = appendNeighborhood(area);
    // Hides the empty-list note when this is the first row, before the focus goes to the new row's
    // name.
    refresh();
    row->nameField()->setFocus(Qt::OtherFocusReason);
}

void DeliverySection::addBand()
{
    DeliveryArea area;
    // The area's kind is "radius" although the fee mode is called "distance"; the two words are
    // not interchangeable.
    area.kind = QStringLiteral("radius");
    DistanceBandRow *row = appendBand(area);
    refresh();
    row->distanceField()->setFocus(Qt::OtherFocusReason);
}

void DeliverySection::refresh()
{
    const Content content = contentFor(m_mode);
    m_neighborhoodContent->setVisible(content == Content::neighborhood);
    m_distanceContent->setVisible(content == Content::distance);
    m_courierContent->setVisible(content == Content::courier);
    // Set whatever the mode: inside hidden content a note stays unseen, and it is right as soon as
    // that content is shown.
    m_noNeighborhoods->setVisible(m_neighborhoods.isEmpty());
    m_noBands->setVisible(m_bands.isEmpty());
}

Json DeliverySection::payload() const
{
    const Content content = contentFor(m_mode);
    Json body = Json::object();
    body["hours"] = StoreHour::listToJson(HoursEditor::flatten(m_hours->hours()));
    body["delivery_fee_mode"] = JsonRead::toStd(m_mode);
    body["min_order_cents"] = m_minOrder->cents();
    body["preparation_minutes"] = minutesJson(m_preparation);
    body["delivery_minutes"] = minutesJson(m_delivery);
    body["accepts_scheduling"] = m_scheduling->isChecked();
    // The surcharge counts only in courier mode. With 300 cents in the field and the mode switched
    // to distance, 0 is sent, though the field still holds 300. Without a field the result is 0 as
    // well.
    body["courier_extra_fee_cents"] = content == Content::courier && m_courierFee ? m_courierFee->cents() : 0;
    Json areas = Json::array();
    // Both lists go out whatever the mode, neighborhoods first: 3 neighborhoods and 2 bands give 5
    // entries even when only the bands are on screen. With no rows an empty array is sent, not
    // null.
    for (const NeighborhoodRow *row : m_neighborhoods)
        areas.push_back(row->area().toJson());
    for (const DistanceBandRow *row : m_bands)
        areas.push_back(row->area().toJson());
    body["delivery_areas"] = areas;
    return body;
}
