#pragma once

#include "models/team.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class CustomButton;
class CustomSelect;
class CustomTextField;

// Invites a new person to a team, or changes the role of one already in it. Closes with the
// updated team.
class MemberForm : public QWidget
{
    Q_OBJECT
public:
    // No member: a new person.
    MemberForm(const Team &team, std::optional<User> member, QWidget *parent = nullptr);

    static QCoro::Task<std::optional<Team>> ask(QWidget *context, Team team, std::optional<User> member);
    static QString titleFor(const std::optional<User> &member);
    // "Gerente — 3 permissões"
    static QString roleLabel(const Funcao &funcao);
    // The e-mail rule of this form: its own messages for empty and for no at sign.
    static std::optional<QString> checkEmail(const QString &text);

    void submit();

private:
    Team m_team;
    std::optional<User> m_member;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_email = nullptr;
    CustomSelect *m_role = nullptr;
    CustomButton *m_send = nullptr;
    std::shared_ptr<std::optional<Team>> m_result = std::make_shared<std::optional<Team>>();
    bool m_saving = false;
};
