/*
 * Lets one delivery area override the store's minimum order and delivery time, and be switched on
 * or off. The constructor fills the three inputs from an area and applyTo() reads them back;
 * nothing is written in between, so edits reach an area only when applyTo() is called. An empty
 * field stands for the store's value in both directions.
 */
#include "area_details_line.h"

#include "store_form_section.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kAreaMinOrderWidth = 160;
constexpr int kAreaMinutesWidth = 160;
const QString kSameAsStore = QStringLiteral("Igual ao geral");
} // namespace

AreaDetailsLine::AreaDetailsLine(const DeliveryArea &area, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("areaDetails"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_minOrder = new MoneyField(this);
    m_minOrder->setObjectName(QStringLiteral("areaMinOrder"));
    m_minOrder->setHint(kSameAsStore);
    // Tests for presence, not for a non-zero amount: an area's own minimum of 0 is set in the
    // field, while a missing one leaves it empty with its hint.
    if (area.minOrderCents)
        m_minOrder->setCents(*area.minOrderCents);
    m_minOrder->setFixedWidth(kAreaMinOrderWidth);
    row->addWidget(new LabeledField(QStringLiteral("Pedido mínimo"), m_minOrder, {}, this), 0, Qt::AlignTop);

    m_minutes = StoreFormSection::minutesField(kSameAsStore, area.deliveryMinutes, this);
    m_minutes->setObjectName(QStringLiteral("areaMinutes"));
    m_minutes->setFixedWidth(kAreaMinutesWidth);
    row->addWidget(new LabeledField(QStringLiteral("Entrega (min)"), m_minutes, {}, this), 0, Qt::AlignTop);

    // Level with the boxes beside it, under no label of its own.
    auto *holder = new QWidget(this);
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, StoreFormSection::labelOffset() + 10, 0, 0);
    m_active = new SwitchControl(QStringLiteral("Atende esta área"), holder);
    m_active->setObjectName(QStringLiteral("areaActive"));
    m_active->setChecked(area.active);
    holderColumn->addWidget(m_active);
    row->addWidget(holder, 0, Qt::AlignTop);
    row->addStretch(1);
}

// Only these three members are touched, so whatever else the area holds stays as the caller passed
// it.
void AreaDetailsLine::applyTo(DeliveryArea &area) const
{
    // Empty stands for the store's own value, so it goes as null, not as zero.
    if (m_minOrder->text().trimmed().isEmpty())
        area.minOrderCents.reset();
    else
        area.minOrderCents = m_minOrder->cents();
    const Json minutes = StoreFormSection::minutesJson(m_minutes);
    // get<qint64>() throws on a JSON null, so the empty case has to be dealt with first.
    if (minutes.is_null())
        area.deliveryMinutes.reset();
    else
        area.deliveryMinutes = minutes.get<qint64>();
    area.active = m_active->isChecked();
}
