#pragma once

#include "models/funcao.h"
#include "models/team.h"

class TeamPage;
class QWidget;

// Fixture data of the team page, shared by the gallery and the accessibility walk.
namespace TeamPreview {
QList<PermissaoDisponivel> catalogue();
QList<Funcao> roles();
// A store's team; `other` is the second store a manager may see.
Team team(bool other = false);
// Signs in an owner, an admin or a cashier who manages the team.
void signIn(RoleEnum role);
// The page with `teams` teams (0: the empty state) and the roles, not loading anything.
TeamPage *page(RoleEnum role, int teams, bool loading = false);
} // namespace TeamPreview
