#pragma once

#include "core/json_read.h"
#include "permissao_disponivel.h"

#include <QList>
#include <QString>
#include <QStringList>

// A team role: a named set of permissions that members are attached to.
struct Funcao {
    qint64 id = 0; // 0 until saved
    QString name;
    QStringList permissions;
    int membersCount = 0;

    static Funcao fromJson(const Json &json);
    Json toJson() const;

    bool holds(const QString &key) const { return permissions.contains(key); }
    // Turning a key on also turns on what it requires; turning it off also turns off what needs it.
    void alternar(const QString &key, bool on, const QList<PermissaoDisponivel> &catalogue);

    // "1 permissão", "3 permissões"
    static QString permissionsText(int count);
    // "ninguém usa", "1 pessoa", "2 pessoas"
    static QString peopleText(int count);
    // "2 permissões • 1 pessoa"
    QString summary() const;
    // What the delete confirmation says about the people using the role.
    QString deleteMessage() const;
};
