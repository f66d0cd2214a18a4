/*
 * Builds one editable row for a delivery area charged by neighborhood, with its name, fee and
 * details line. The constructor fills the fields from the given area and keeps a copy, and area()
 * lays the edited values over that copy.
 */
#include "neighborhood_row.h"

#include "area_details_line.h"
#include "store_form_section.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kNeighborhoodFeeWidth = 120;
}

NeighborhoodRow::NeighborhoodRow(const DeliveryArea &area, QWidget *parent) : QWidget(parent), m_area(area)
{
    setObjectName(QStringLiteral("neighborhoodRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    row->setSpacing(12);

    m_name = new CustomTextField(QStringLiteral("Centro"), this);
    m_name->setObjectName(QStringLiteral("neighborhoodName"));
    m_name->setText(area.neighborhood.value_or(QString()));
    // A name made only of spaces is refused, since area() trims it and would be left with nothing.
    m_name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Informe o bairro");
        return std::nullopt;
    });
    row->addWidget(new LabeledField(QStringLiteral("Bairro"), m_name, {}, this), 1, Qt::AlignTop);

    m_fee = new MoneyField(this);
    m_fee->setObjectName(QStringLiteral("neighborhoodFee"));
    m_fee->setCents(area.feeCents);
    m_fee->setFixedWidth(kNeighborhoodFeeWidth);
    row->addWidget(new LabeledField(QStringLiteral("Taxa"), m_fee, {}, this), 0, Qt::AlignTop);

    m_remove = StoreFormSection::removeButton(QStringLiteral("Remover bairro"), this);
    row->addWidget(m_remove, 0, Qt::AlignTop);
    // The click is only announced; the row stays in place until its holder removes it.
    connect(m_remove, &QToolButton::clicked, this, &NeighborhoodRow::removeRequested);

    m_details = new AreaDetailsLine(area, this);
    column->addWidget(m_details);
}

DeliveryArea NeighborhoodRow::area() const
{
    // Whatever has no field here, the kind included, comes from the area the row was built with.
    DeliveryArea out = m_area;
    // " Centro " is saved as "Centro". An emptied field gives an empty name, not a missing one.
    out.neighborhood = m_name->text().trimmed();
    out.feeCents = m_fee->cents();
    m_details->applyTo(out);
    return out;
}
