/*
 * Gives form fields a shared column, with the control on top and an error message below, and lets
 * a form validate or save all fields in a container. setErrorText() is the one place where the
 * error changes: it stores the message, then updates the label, the frame through showErrorState()
 * and the screen reader texts.
 */
#include "form_field.h"

#include "helpers/elided_text.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// The message is cut to two lines wherever the field is laid out.
class ErrorLabel : public QLabel
{
public:
    using QLabel::QLabel;
    void setFullText(const QString &text)
    {
        m_full = text;
        refresh();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refresh();
    }

private:
    void refresh()
    {
        // Elided from the full text each time, so a wider field shows more again. Up to 20 pixels
        // there is no useful width yet, and the text stays whole.
        const QString shown = width() > 20 ? ElidedText::elide(m_full, font(), width(), 2) : m_full;
        // Setting equal text again could cause another layout and resize, which lead back here.
        if (shown != text())
            setText(shown);
    }
    QString m_full;
};
} // namespace

FormField::FormField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new ErrorLabel(this);
    label->setObjectName(QStringLiteral("fieldError"));
    label->setProperty("error", true);
    label->setWordWrap(true);
    label->setContentsMargins(4, 0, 4, 0);
    label->hide();
    m_errorLabel = label;
    column->addWidget(m_errorLabel);
}

void FormField::setControl(QWidget *control)
{
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, control);
}

void FormField::setErrorText(const std::optional<QString> &message)
{
    m_error = message;
    static_cast<ErrorLabel *>(m_errorLabel)->setFullText(message.value_or(QString()));
    // An empty message still counts as an error and marks the control, but takes no room below it.
    m_errorLabel->setVisible(message.has_value() && !message->isEmpty());
    showErrorState(message.has_value());
    refreshAccessible();
}

void FormField::setAccessibleLabel(const QString &label)
{
    m_label = label;
    refreshAccessible();
}

void FormField::refreshAccessible()
{
    setAccessibleName(m_label);
    if (QWidget *editor = focusProxy()) {
        editor->setAccessibleName(m_label);
        editor->setAccessibleDescription(m_error.value_or(QString()));
    }
}

bool FormField::validateAll(QWidget *container)
{
    bool valid = true;
    for (FormField *field : container->findChildren<FormField *>()) {
        if (field->isEnabled())
            valid = field->validate() && valid;
    }
    return valid;
}

void FormField::saveAll(QWidget *container)
{
    // Disabled fields are saved too, and nothing is validated here.
    for (FormField *field : container->findChildren<FormField *>())
        field->save();
}
