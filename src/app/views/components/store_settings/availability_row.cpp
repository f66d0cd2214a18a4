/*
 * Shows one schedule as a column of labels and turns the base row's activation and removal signals
 * into signals that carry the schedule. The texts are set once in the constructor, so a changed
 * schedule needs a new row. The usage wording is a static function because the removal prompt
 * builds its message from it too.
 */
#include "availability_row.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QLabel>
#include <QVBoxLayout>

AvailabilityRow::AvailabilityRow(const StoreAvailability &availability, QWidget *parent)
    : StoreListRow(QStringLiteral("availabilityRow"), QStringLiteral("Agenda %1").arg(availability.name), parent),
      m_availability(availability)
{
    QVBoxLayout *column = this->column();

    m_name = new QLabel(availability.name, this);
    m_name->setObjectName(QStringLiteral("availabilityRowName"));
    m_name->setWordWrap(true);
    m_name->setFont(AppStyles::font(15, QFont::Bold));
    column->addWidget(m_name);
    m_summary = new QLabel(availability.resumo(), this);
    m_summary->setObjectName(QStringLiteral("availabilityRowSummary"));
    m_summary->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_summary);
    column->addWidget(m_summary);
    const QString usage = usageText(availability);
    // The usage label stays null for an unused schedule, so usageLabel must be tested before use.
    if (!usage.isEmpty()) {
        m_usage = new QLabel(usage, this);
        m_usage->setObjectName(QStringLiteral("availabilityRowUsage"));
        m_usage->setWordWrap(true);
        m_usage->setFont(AppStyles::font(13, QFont::DemiBold));
        m_usage->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::primary())));
        column->addWidget(m_usage);
    }

    // Both signals pass the row's own copy of the schedule, as it was when the row was built.
    connect(this, &StoreListRow::activated, this, [this] { emit openRequested(m_availability); });
    connect(this, &StoreListRow::removePressed, this, [this] { emit removeRequested(m_availability); });

    setAccessibleName(availability.name);
    // The separator is added only when there is a usage text, so the description does not end in a
    // stray dot.
    setAccessibleDescription(usage.isEmpty() ? availability.resumo()
                                             : availability.resumo() + QStringLiteral(" · ") + usage);
}

// One product and two categories give "Em uso em 1 produto e 2 categorias"; no products and three
// categories give "Em uso em 3 categorias", as a zero count adds no part.
QString AvailabilityRow::usageText(const StoreAvailability &a)
{
    QStringList parts;
    if (a.usedByItems > 0)
        parts << QStringLiteral("%1 %2").arg(a.usedByItems).arg(a.usedByItems == 1 ? QStringLiteral("produto")
                                                                                    : QStringLiteral("produtos"));
    if (a.usedByCategories > 0)
        parts << QStringLiteral("%1 %2").arg(a.usedByCategories).arg(a.usedByCategories == 1 ? QStringLiteral("categoria")
                                                                                             : QStringLiteral("categorias"));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Em uso em ") + parts.join(QStringLiteral(" e "));
}
