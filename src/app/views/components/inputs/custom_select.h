#pragma once

#include "form_field.h"

#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QToolButton;

// A drop-down over a list of values, with the hint "- Selecione -" and, when clearable, a clear
// button that reports no value.
class CustomSelect : public FormField
{
    Q_OBJECT
public:
    using LabelOf = std::function<QString(const QVariant &)>;
    using Rule = std::function<std::optional<QString>(const QVariant &)>;

    explicit CustomSelect(QWidget *parent = nullptr);

    // Without a label function a value shows its own text form.
    void setOptions(const QList<QVariant> &values, LabelOf labelOf = {});
    QList<QVariant> options() const { return m_values; }
    // Null QVariant: nothing chosen.
    QVariant value() const;
    void setValue(const QVariant &value);
    void setHint(const QString &hint);
    void setValidator(Rule rule) { m_rule = std::move(rule); }
    void setOnSaved(std::function<void(const QVariant &)> action) { m_onSaved = std::move(action); }
    void setOutlined(bool outlined);
    void setClearable(bool clearable);
    // Runs before the list opens (click, arrow or keyboard); returning false keeps it closed, for
    // lists that load their values first and then call openList().
    void setOnOpen(std::function<bool()> action);
    void openList();
    // The open list scrolls past this height.
    void setMaxListHeight(int height);

    bool validate() override;
    void save() override;

    QComboBox *comboBox() const { return m_combo; }

signals:
    void valueChanged(const QVariant &value);
    // The open list closed, chosen or not.
    void listClosed();

protected:
    void showErrorState(bool error) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void refreshAccessible() override;

private:
    void refreshClear();

    QFrame *m_frame = nullptr;
    QComboBox *m_combo = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_readerLabel = nullptr; // never shown: names the box for a screen reader
    QList<QVariant> m_values;
    Rule m_rule;
    std::function<void(const QVariant &)> m_onSaved;
    bool m_clearable = false;
};
