#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QFrame>
#include <QList>
#include <optional>

class CatalogReorderColumn;
class CustomTextField;
class OptionGroupEditorRow;
class OptionGroupStepper;
class QLabel;
class QPushButton;
class SwitchControl;

// The right-hand panel of the "Complementos" tab for someone who may edit the menu: the group's
// name, whether the customer must choose, how few and how many, and its options. It edits a copy:
// the group it was given, and the page's list, stay as they were until a save succeeds.
class OptionGroupEditor : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxLimit = 99;

    explicit OptionGroupEditor(const CatalogOptionGroup &group, QWidget *parent = nullptr);

    // Forgets what was typed and starts again from `group`.
    void setGroup(const CatalogOptionGroup &group);
    const CatalogOptionGroup &source() const { return m_source; }

    // Validates; the edited group when every field reads, else none (the fields say why).
    std::optional<CatalogOptionGroup> edited();
    // "Salvar grupo": validate, then saveRequested with the edited group.
    bool submit();

    bool required() const { return m_required; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRequired(bool on);
    void setMinimum(int value);
    void setMaximum(int value);
    void addOption();
    void removeRow(int index);
    void moveRow(int from, int to);

    QLabel *titleLabel() const { return m_title; }
    QLabel *warning() const { return m_warning; }
    CustomTextField *nameField() const { return m_name; }
    SwitchControl *requiredSwitch() const { return m_requiredSwitch; }
    OptionGroupStepper *minimumStepper() const { return m_minStepper; }
    OptionGroupStepper *maximumStepper() const { return m_maxStepper; }
    const QList<OptionGroupEditorRow *> &rows() const { return m_rows; }
    QLabel *noOptions() const { return m_noOptions; }
    QWidget *columnTitles() const { return m_titles; }
    QLabel *maxTitle() const { return m_maxTitle; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saveRequested(const CatalogOptionGroup &group);
    void deleteRequested(const CatalogOptionGroup &group);
    void closeRequested();

private:
    void build();
    void clear();
    OptionGroupEditorRow *makeRow(const CatalogOption &option);
    void refreshRules();
    void refreshRows();

    CatalogOptionGroup m_source;
    bool m_required = false;
    int m_min = 0;
    int m_max = 1;
    bool m_showMaxForError = false;
    QWidget *m_body = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_warning = nullptr;
    CustomTextField *m_name = nullptr;
    SwitchControl *m_requiredSwitch = nullptr;
    OptionGroupStepper *m_minStepper = nullptr;
    OptionGroupStepper *m_maxStepper = nullptr;
    QWidget *m_titles = nullptr;
    QLabel *m_maxTitle = nullptr;
    CatalogReorderColumn *m_column = nullptr;
    QList<OptionGroupEditorRow *> m_rows;
    QLabel *m_noOptions = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};
