/*
 * Builds one editable row for a delivery area charged by distance and turns it back into a
 * DeliveryArea. The constructor fills the fields from the area it is given and keeps a copy of it;
 * area() lays the current field values over that copy. The check on screen and the value saved
 * both go through readDistance, so they cannot disagree about what counts as a number.
 */
#include "distance_band_row.h"

#include "helpers/app_styles.h"
#include "area_details_line.h"
#include "store_form_section.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kBandDistanceWidth = 96;
constexpr int kBandFeeWidth = 140;

QLabel *bandWord(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(AppStyles::font(15, QFont::Medium));
    // Level with the middle of the 48-pixel boxes beside it.
    label->setContentsMargins(0, StoreFormSection::labelOffset(), 0, 0);
    // The top margin is taken out of the label's height, so the offset is added here to leave 48
    // pixels in which the text is centred.
    label->setMinimumHeight(StoreFormSection::labelOffset() + 48);
    return label;
}
} // namespace

DistanceBandRow::DistanceBandRow(const DeliveryArea &area, QWidget *parent) : QWidget(parent), m_area(area)
{
    setObjectName(QStringLiteral("distanceBandRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    row->setSpacing(10);

    row->addWidget(bandWord(QStringLiteral("até"), this), 0, Qt::AlignTop);
    m_distance = new CustomTextField(QStringLiteral("3"), this);
    m_distance->setObjectName(QStringLiteral("bandDistance"));
    m_distance->setKeyboard(CustomTextField::Keyboard::number);
    m_distance->setFixedWidth(kBandDistanceWidth);
    m_distance->setValidator(&DistanceBandRow::distanceCheck);
    if (area.maxDistanceKm)
        m_distance->setText(QString::number(*area.maxDistanceKm, 'g', QLocale::FloatingPointShortest));
    row->addWidget(new LabeledField(QStringLiteral("Distância"), m_distance, {}, this), 0, Qt::AlignTop);
    row->addWidget(bandWord(QStringLiteral("km"), this), 0, Qt::AlignTop);

    m_fee = new MoneyField(this);
    m_fee->setObjectName(QStringLiteral("bandFee"));
    m_fee->setCents(area.feeCents);
    m_fee->setFixedWidth(kBandFeeWidth);
    row->addWidget(new LabeledField(QStringLiteral("Taxa"), m_fee, {}, this), 0, Qt::AlignTop);
    row->addStretch(1);

    m_remove = StoreFormSection::removeButton(QStringLiteral("Remover faixa"), this);
    row->addWidget(m_remove, 0, Qt::AlignTop);
    // The row only passes the click on; whoever holds the row has to take it away.
    connect(m_remove, &QToolButton::clicked, this, &DistanceBandRow::removeRequested);

    m_details = new AreaDetailsLine(area, this);
    column->addWidget(m_details);
}

std::optional<double> DistanceBandRow::readDistance(const QString &text)
{
    // "2,5" becomes "2.5" and reads as 2.5, but "1.000,5" becomes "1.000.5" and fails, so
    // thousands separators are not accepted.
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> DistanceBandRow::distanceCheck(const QString &text)
{
    if (!readDistance(text))
        return QStringLiteral("km");
    return std::nullopt;
}

DeliveryArea DistanceBandRow::area() const
{
    // Starting from the loaded area keeps the values that have no field in this row.
    DeliveryArea out = m_area;
    out.kind = QStringLiteral("radius");
    if (const auto distance = readDistance(m_distance->text()))
        out.maxDistanceKm = *distance;
    out.feeCents = m_fee->cents();
    m_details->applyTo(out);
    return out;
}
