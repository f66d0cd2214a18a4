/*
 * Supplies the team tests with JSON bodies, a signed-in user and lookups into the widget tree. The
 * JSON pieces are plain text meant to be nested: people and roles go into teamRecord(), roles into
 * teamRolesBody(). The lookups return null or an empty value when nothing matches, so a test can
 * check for absence.
 */
#pragma once

#include "app_window.h"
#include "helpers/app_dialog.h"
#include "helpers/toast_card.h"
#include "models/user.h"
#include "repositories/global_state.h"

#include <QAbstractButton>
#include <QLabel>
#include <memory>

// The backend's catalogue as the tests use it: a chain (orders.create needs orders.status, which
// needs orders.view) and a pair in another group.
inline const QByteArray kTeamCatalogue =
    R"([{"key":"orders.view","group":"Pedidos","label":"Ver pedidos","description":"Quadro de pedidos"},)"
    R"({"key":"orders.status","group":"Pedidos","label":"Mudar status","requires":"orders.view"},)"
    R"({"key":"orders.create","group":"Pedidos","label":"Lançar pedido","requires":"orders.status"},)"
    R"({"key":"catalog.view","group":"Cardápio","label":"Ver cardápio"},)"
    R"({"key":"catalog.edit","group":"Cardápio","label":"Editar cardápio","requires":"catalog.view"}])";

// The argument is pasted in unescaped, so it must already be a JSON array.
inline QByteArray teamRolesBody(const QByteArray &roles)
{
    return R"({"data":)" + roles + R"(,"available_permissions":)" + kTeamCatalogue + "}";
}

// Its id 7 is the role_id of kTeamCaio; change both together.
inline const QByteArray kTeamAtendente = R"({"id":7,"name":"Atendente","permissions":["orders.view"],"members_count":2})";

// Users, roles and owner are ready JSON text. The default owner is the JSON word null, while
// owner_id stays 1.
inline QByteArray teamRecord(int id, const QByteArray &users, const QByteArray &roles, const QByteArray &owner = "null")
{
    return "{\"id\":" + QByteArray::number(id) + R"(,"name":"Cantina","owner_id":1,"owner":)" + owner +
           R"(,"users":)" + users + R"(,"available_roles":)" + roles + "}";
}

inline const QByteArray kTeamCaio =
    R"({"id":2,"name":"Caio Souza","email":"caio@cantina.com.br","role":"cashier","role_id":7,"permissions":["orders.view"]})";

// Replaces the current user as a whole with a new object, so permissions from an earlier sign-in
// do not linger.
inline void teamSignIn(RoleEnum role, QStringList permissions = {})
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta Souza");
    user->email = QStringLiteral("marta@cantina.com.br");
    user->apiToken = QStringLiteral("tok-team");
    user->authenticated = true;
    user->role = role;
    user->permissions = std::move(permissions);
    currentUser().setValue(user);
}

// Takes the last entry of openOn() as the top one.
inline AppDialog *teamTopDialog(QWidget *root)
{
    const auto dialogs = AppDialog::openOn(root);
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Accepts null, so it can be chained onto teamTopDialog(). A missing dialog and a missing title
// label both give an empty string.
inline QString teamDialogTitle(AppDialog *dialog)
{
    auto *title = dialog ? dialog->findChild<QLabel *>(QStringLiteral("dialogTitle")) : nullptr;
    return title ? title->text() : QString();
}

// Returns the first match with exactly this text. isVisible() is also false when a parent is
// hidden or the window was never shown, so buttons on hidden pages are skipped.
inline QAbstractButton *teamButton(QWidget *root, const QString &text)
{
    for (auto *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Hidden labels are left out, so the list reflects what is on screen.
inline QStringList teamLabelTexts(QWidget *root, const QString &objectName)
{
    QStringList out;
    for (auto *label : root->findChildren<QLabel *>(objectName)) {
        if (label->isVisible())
            out << label->text();
    }
    return out;
}
