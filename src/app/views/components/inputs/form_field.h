#pragma once

#include <QWidget>
#include <optional>

class QLabel;

// Base of the kit's fields: a validation message under the control, validate() and save() the way
// a form calls them. validateAll()/saveAll() walk every field inside a container, in order.
class FormField : public QWidget
{
    Q_OBJECT
public:
    explicit FormField(QWidget *parent = nullptr);

    // Runs the field's rule; shows (or clears) the message under the control. true when valid.
    virtual bool validate() = 0;
    // Hands the current value to the save action.
    virtual void save() {}

    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    void setErrorText(const std::optional<QString> &message);

    // What a screen reader calls the field: its label (LabeledField sets it). The message under
    // the field goes with it as the description.
    void setAccessibleLabel(const QString &label);
    QString accessibleLabel() const { return m_label; }

    static bool validateAll(QWidget *container);
    static void saveAll(QWidget *container);

protected:
    // Subclasses put their control above the message with this.
    void setControl(QWidget *control);
    // The frame that turns red on error, if the control has one.
    virtual void showErrorState(bool error) { Q_UNUSED(error); }
    // Hands the label and the message to the editor that takes the focus; called again when a
    // subclass swaps its editor.
    virtual void refreshAccessible();

private:
    QLabel *m_errorLabel = nullptr;
    std::optional<QString> m_error;
    QString m_label;
};
