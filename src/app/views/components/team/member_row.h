#pragma once

#include "models/user.h"

#include <QWidget>

class QLabel;
class QToolButton;

// One person of a team: avatar, name, e-mail and role, change role and remove.
class MemberRow : public QWidget
{
    Q_OBJECT
public:
    MemberRow(const User &member, const QString &roleName, QWidget *parent = nullptr);
    const User &member() const { return m_member; }

    // "A" for "ana", "?" for an empty name.
    static QString initialOf(const QString &name);

signals:
    void changeRoleRequested(const User &member);
    void removeRequested(const User &member);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshTheme();

    User m_member;
    QLabel *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    QToolButton *m_changeRole = nullptr;
    QToolButton *m_remove = nullptr;
    bool m_refreshing = false;
};
