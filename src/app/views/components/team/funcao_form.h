#pragma once

#include "models/funcao.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>
#include <memory>
#include <optional>

class CheckboxControl;
class CustomButton;
class CustomTextField;

// The role form: the name and the permission catalogue. It edits a copy, so cancelling changes
// nothing; "Salvar função" saves and closes with the saved role.
class FuncaoForm : public QWidget
{
    Q_OBJECT
public:
    FuncaoForm(const Funcao &funcao, QList<PermissaoDisponivel> catalogue, QWidget *parent = nullptr);

    // Opens the form in a dialog; the saved role, or none when closed without saving.
    static QCoro::Task<std::optional<Funcao>> ask(QWidget *context, Funcao funcao, QList<PermissaoDisponivel> catalogue);

    const Funcao &draft() const { return m_draft; }
    CheckboxControl *checkBoxFor(const QString &key) const { return m_boxes.value(key); }
    void submit();

private:
    void onToggled(const QString &key, bool on);
    void syncBoxes();

    Funcao m_draft;
    QList<PermissaoDisponivel> m_catalogue;
    CustomTextField *m_name = nullptr;
    CustomButton *m_save = nullptr;
    QMap<QString, CheckboxControl *> m_boxes;
    std::shared_ptr<std::optional<Funcao>> m_result = std::make_shared<std::optional<Funcao>>();
    bool m_saving = false;
};
