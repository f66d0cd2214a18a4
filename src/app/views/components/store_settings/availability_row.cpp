#include "availability_row.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

AvailabilityRow::AvailabilityRow(const StoreAvailability &availability, QWidget *parent)
    : QFrame(parent), m_availability(availability)
{
    setObjectName(QStringLiteral("availabilityRow"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    AppAccessibility::setRole(this, QAccessible::Button);
    setStyleSheet(QStringLiteral("QFrame#availabilityRow { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QFrame#availabilityRow:hover { border-color: %3; }"
                                 "QFrame#availabilityRow:focus { border: 2px solid %4; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()),
                           AppColors::css(AppColors::outline()), AppColors::css(AppColors::secondary())));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto *column = new QVBoxLayout();
    column->setSpacing(4);
    row->addLayout(column, 1);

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
    if (!usage.isEmpty()) {
        m_usage = new QLabel(usage, this);
        m_usage->setObjectName(QStringLiteral("availabilityRowUsage"));
        m_usage->setWordWrap(true);
        m_usage->setFont(AppStyles::font(13, QFont::DemiBold));
        m_usage->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::primary())));
        column->addWidget(m_usage);
    }

    m_remove = new CustomButton(QStringLiteral("Remover"), this);
    m_remove->setObjectName(QStringLiteral("availabilityRowRemove"));
    m_remove->setBackground(Qt::transparent);
    m_remove->setBorderColor(AppColors::border());
    m_remove->setButtonHeight(36);
    m_remove->setAccessibleName(QStringLiteral("Remover"));
    m_remove->setAccessibleDescription(QStringLiteral("Agenda %1").arg(availability.name));
    m_remove->setOnPressed([this] { emit removeRequested(m_availability); });
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    setAccessibleName(availability.name);
    setAccessibleDescription(usage.isEmpty() ? availability.resumo()
                                             : availability.resumo() + QStringLiteral(" · ") + usage);
}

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

void AvailabilityRow::setRemoving(bool removing) { m_remove->setEnabled(!removing); }

void AvailabilityRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit openRequested(m_availability);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void AvailabilityRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit openRequested(m_availability);
        return;
    }
    QFrame::keyPressEvent(event);
}
