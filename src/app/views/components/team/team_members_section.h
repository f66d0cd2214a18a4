#pragma once

#include "models/team.h"

#include <QFrame>

// The people of one team, with "Incluir pessoa".
class TeamMembersSection : public QFrame
{
    Q_OBJECT
public:
    static const QString kDefaultSubtitle;

    TeamMembersSection(const Team &team, const QString &subtitle, QWidget *parent = nullptr);
    const Team &team() const { return m_team; }

    // The role name shown for a member: from this team's roles, else "Sem função".
    static QString roleNameOf(const Team &team, const User &member);

signals:
    void addRequested(const Team &team);
    void changeRoleRequested(const Team &team, const User &member);
    void removeRequested(const Team &team, const User &member);

private:
    Team m_team;
};
