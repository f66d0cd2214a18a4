#include "labeled_field.h"

#include "form_field.h"
#include "helpers/app_styles.h"

#include <QLabel>
#include <QVBoxLayout>

LabeledField::LabeledField(const QString &label, QWidget *control, const QString &help, QWidget *parent)
    : QWidget(parent), m_control(control)
{
    setObjectName(QStringLiteral("labeledField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *title = new QLabel(label, this);
    title->setObjectName(QStringLiteral("fieldLabel"));
    title->setFont(AppStyles::font(12, QFont::Medium));
    title->setProperty("muted", true);
    title->setContentsMargins(2, 0, 2, 0);
    column->addWidget(title);
    column->addWidget(control);
    // The label names the control for a screen reader, as it does on screen.
    if (auto *field = qobject_cast<FormField *>(control))
        field->setAccessibleLabel(label);
    else
        (control->focusProxy() ? control->focusProxy() : control)->setAccessibleName(label);

    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("fieldHelp"));
    m_help->setWordWrap(true);
    m_help->setContentsMargins(2, 0, 2, 0);
    m_help->setProperty("muted", true);
    m_help->setFont(AppStyles::font(12, QFont::Normal));
    column->addWidget(m_help);
    // Extra height from a taller neighbour in a grid goes below, keeping label and control together.
    column->addStretch(1);
    setHelp(help);
}

void LabeledField::setHelp(const QString &help)
{
    m_help->setText(help);
    m_help->setVisible(!help.isEmpty());
}
