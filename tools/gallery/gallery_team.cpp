/*
 * Builds the list of pictures for the team page, its dialogs and the password reset. An entry
 * holds a name, a window size, a function that builds the page and a second function that gets a
 * widget and opens a dialog over it, or {} when the page alone is enough. Team pages and their
 * data come from TeamPreview; reset pages go through resetPage, which writes to the shared
 * PasswordResetController and the system clipboard. Dialogs are started detached through
 * teamShownOnly, so the code after the call can still fill in and validate the open form.
 */
#include "gallery_team.h"

#include "team_preview.h"

#include "controllers/controllers_manager.h"
#include "controllers/password_reset_controller.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"
#include "views/components/team/funcao_form.h"
#include "views/components/team/member_form.h"
#include "views/screens/auth/password_reset_page.h"
#include "views/screens/auth/reset_code_input.h"
#include "views/screens/team/team_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// The narrow size serves team-owner-narrow alone: the same page as team-owner, squeezed from 1280
// to 900 wide.
const QSize kTeamWindow(1280, 800);
const QSize kTeamNarrow(900, 760);

// Turns a dialog's task into one without a result, so dialogs that answer with different types can
// all go to runDetached the same way. The answer is dropped, as a picture only needs the dialog
// shown. `dialog` is taken by value, which keeps the task in this coroutine's frame for as long as
// the wait lasts.
template<typename T>
QCoro::Task<> teamShownOnly(QCoro::Task<T> dialog)
{
    // QCoro tasks can be moved but not copied.
    co_await std::move(dialog);
}

// The reset page on a step, as after the code went to the cashier's address.
PasswordResetPage *resetPage(PasswordResetStep step, int cooldown = 0, bool busy = false)
{
    // Text copied earlier, by another shot or outside the gallery, goes first, so that a reset
    // picture does not depend on it.
    QGuiApplication::clipboard()->clear();
    auto *page = new PasswordResetPage();
    const auto controller = ControllersManager::shared<PasswordResetController>();
    controller->showStep(step, QStringLiteral("caio@cantinadamarta.com.br"));
    // Both values are written on each call, even the defaults 0 and false, because the controller
    // is shared: the 42 of reset-code-cooldown could otherwise still be there for a later shot.
    controller->cooldown.setValue(cooldown);
    controller->busy.setValue(busy);
    return page;
}

// Finds the field by object name at any depth below `root`. A name that matches no CustomTextField
// is skipped silently, so a field renamed in its form has to be renamed in these calls too.
void typeInto(QWidget *root, const char *name, const QString &text)
{
    if (auto *field = root->findChild<CustomTextField *>(QString::fromLatin1(name)))
        field->setText(text);
}
} // namespace

namespace GalleryTeam {
// Building the list creates no widgets: pages and dialogs come into being when a shot's functions
// are called. None of the lambdas captures anything, so the list can outlive this call.
QList<Gallery::Shot> shots()
{
    QList<Gallery::Shot> list;
    list << Gallery::Shot{QStringLiteral("team-owner"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); }, {}};
    list << Gallery::Shot{QStringLiteral("team-owner-narrow"), kTeamNarrow, [] { return TeamPreview::page(RoleEnum::user, 1); }, {}};
    list << Gallery::Shot{QStringLiteral("team-admin-two-teams"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::admin, 2); }, {}};
    list << Gallery::Shot{QStringLiteral("team-cashier-manager"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::cashier, 1); }, {}};
    // No teams with loading = true; team-unavailable has the same 0 teams and differs by leaving
    // loading false.
    list << Gallery::Shot{QStringLiteral("team-loading"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 0, true); }, {}};
    list << Gallery::Shot{QStringLiteral("team-unavailable"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 0); }, {}};
    list << Gallery::Shot{QStringLiteral("team-no-roles"), kTeamWindow, [] {
        // Starts from the empty page and then hands it one team. team() returns by value, so
        // clearing members and roles changes this copy and the other shots keep the full fixture.
        auto *page = TeamPreview::page(RoleEnum::user, 0);
        Team empty = TeamPreview::team();
        empty.members.clear();
        empty.availableRoles.clear();
        page->setData({empty}, {}, TeamPreview::catalogue());
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("team-role-form"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              // Ticking "Lançar pedido" and "Editar cardápio" pulled in what they need.
                              Funcao draft;
                              draft.name = QStringLiteral("Caixa da noite");
                              const auto catalogue = TeamPreview::catalogue();
                              draft.alternar(QStringLiteral("orders.create"), true, catalogue);
                              draft.alternar(QStringLiteral("catalog.edit"), true, catalogue);
                              runDetached(teamShownOnly(FuncaoForm::ask(root, draft, catalogue)), QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("team-role-form-empty-name"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              runDetached(teamShownOnly(FuncaoForm::ask(root, Funcao{}, TeamPreview::catalogue())), QStringLiteral("galeria"));
                              // The form was started detached; 50 ms of running event loop let it
                              // open before findChild looks for it. If it is not found, no
                              // validation runs and no errors are drawn.
                              QTest::qWait(50);
                              if (auto *form = root->findChild<FuncaoForm *>())
                                  FormField::validateAll(form);
                          }};
    list << Gallery::Shot{QStringLiteral("team-role-delete"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              // Copied out, since the list returned by roles() is a temporary that
                              // dies at the end of this statement. first() needs the fixture to
                              // hold at least one role.
                              const Funcao role = TeamPreview::roles().first();
                              runDetached(teamShownOnly(AppDialogs::showConfirmDialog(
                                              root, QStringLiteral("Apagar"), role.deleteMessage(),
                                              QStringLiteral("Apagar a função \"") + role.name + QStringLiteral("\"?"), true)),
                                          QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("team-member-new"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              // std::nullopt stands where team-member-role passes an existing
                              // member.
                              runDetached(teamShownOnly(MemberForm::ask(root, TeamPreview::team(), std::nullopt)), QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("team-member-new-errors"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              runDetached(teamShownOnly(MemberForm::ask(root, TeamPreview::team(), std::nullopt)), QStringLiteral("galeria"));
                              QTest::qWait(50);
                              // An address without @. It is typed after the wait, because the
                              // field has to exist, and before validateAll, so that the check sees
                              // it.
                              typeInto(root, "memberFormEmail", QStringLiteral("ana.cantina.com.br"));
                              if (auto *form = root->findChild<MemberForm *>())
                                  FormField::validateAll(form);
                          }};
    list << Gallery::Shot{QStringLiteral("team-member-role"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              const Team team = TeamPreview::team();
                              // The form's team and the member come from the same object; first()
                              // needs that team to have at least one member.
                              runDetached(teamShownOnly(MemberForm::ask(root, team, team.members.first())), QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("team-member-remove"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              runDetached(teamShownOnly(AppDialogs::showConfirmDialog(
                                              root, QStringLiteral("Remover"),
                                              QStringLiteral("O acesso a esta loja acaba agora. A conta continua existindo."),
                                              QStringLiteral("Remover Caio?"), true)),
                                          QStringLiteral("galeria"));
                          }};
    list << Gallery::Shot{QStringLiteral("team-member-needs-role"), kTeamWindow, [] { return TeamPreview::page(RoleEnum::user, 1); },
                          [](QWidget *root) {
                              // The last argument is left at its default here, where the delete
                              // and remove shots pass true.
                              runDetached(teamShownOnly(AppDialogs::showConfirmDialog(
                                              root, QStringLiteral("Entendi"),
                                              QStringLiteral("Toda pessoa entra com uma função, que decide o que a pessoa alcança. Crie a "
                                                             "primeira em \"Funções\", no topo desta tela."),
                                              QStringLiteral("Crie uma função antes"))),
                                          QStringLiteral("galeria"));
                          }};

    const QSize resetWindow(1100, 760);
    list << Gallery::Shot{QStringLiteral("reset-email"), resetWindow, [] { return resetPage(PasswordResetStep::email); }, {}};
    list << Gallery::Shot{QStringLiteral("reset-email-error"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::email);
        // The text has no @. It goes in before validate(), so the error belongs to a mistyped
        // address and not to an empty field.
        typeInto(page, "passwordResetEmail", QStringLiteral("caio.cantina"));
        page->findChild<CustomTextField *>(QStringLiteral("passwordResetEmail"))->validate();
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-email-busy"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::email, 0, true);
        typeInto(page, "passwordResetEmail", QStringLiteral("caio@cantinadamarta.com.br"));
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-code-cooldown"), resetWindow, [] {
        // "482" is three digits, half of the six used in reset-code-paste, so the code is partly
        // typed while the cooldown stands at 42.
        auto *page = resetPage(PasswordResetStep::code, 42);
        page->codeInput()->setCode(QStringLiteral("482"));
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-code-wrong"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::code, 0);
        // The error is set on the page directly, so no code has to be submitted and refused.
        page->setCodeError(QStringLiteral("Código incorreto. Confira e digite de novo."));
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-code-paste"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::code, 17);
        // Has to come after resetPage, which empties the clipboard. The text then stays there
        // until the next resetPage call.
        QGuiApplication::clipboard()->setText(QStringLiteral("482913"));
        page->codeInput()->checkClipboard();
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-password-errors"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::password);
        // The two texts differ, so the pair does not match, and validateAll runs once both are in.
        typeInto(page, "passwordResetNew", QStringLiteral("curta"));
        typeInto(page, "passwordResetConfirmation", QStringLiteral("outra"));
        FormField::validateAll(page);
        return page;
    }, {}};
    list << Gallery::Shot{QStringLiteral("reset-password-busy"), resetWindow, [] {
        auto *page = resetPage(PasswordResetStep::password, 0, true);
        // Both fields get the same text, a matching pair; the busy state comes from the third
        // argument of resetPage.
        typeInto(page, "passwordResetNew", QStringLiteral("segredo-novo-9"));
        typeInto(page, "passwordResetConfirmation", QStringLiteral("segredo-novo-9"));
        return page;
    }, {}};
    return list;
}
} // namespace GalleryTeam
