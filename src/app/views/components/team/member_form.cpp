/*
 * Sends an invitation or changes a member's role, depending on whether the form was given a
 * member. That choice is made once in the constructor: it decides which fields exist, the button's
 * label and, in submit, the controller call. The save runs detached and keeps the form open on
 * failure. On success the updated team goes into a result shared with ask, and then the dialog
 * closes.
 */
#include "member_form.h"

#include "controllers/controllers_manager.h"
#include "controllers/team_controller.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// With a member given, m_name and m_email are never created, so code that uses them has to check
// m_member or the pointer first.
MemberForm::MemberForm(const Team &team, std::optional<User> member, QWidget *parent)
    : QWidget(parent), m_team(team), m_member(std::move(member))
{
    setObjectName(QStringLiteral("memberForm"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    if (!m_member) {
        m_name = new CustomTextField(QStringLiteral("Nome e sobrenome"), this);
        m_name->setObjectName(QStringLiteral("memberFormName"));
        m_name->setAutoFocus(true);
        m_name->setValidator([](const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("O nome é obrigatório");
            return std::nullopt;
        });
        column->addWidget(new LabeledField(QStringLiteral("Nome completo"), m_name, {}, this));
        m_email = new CustomTextField(QStringLiteral("nome@seurestaurante.com.br"), this);
        m_email->setObjectName(QStringLiteral("memberFormEmail"));
        m_email->setKeyboard(CustomTextField::Keyboard::email);
        m_email->setValidator(&MemberForm::checkEmail);
        column->addWidget(new LabeledField(QStringLiteral("E-mail"), m_email, {}, this));
        auto *note = new QLabel(QStringLiteral("A pessoa recebe um link para definir a própria senha."), this);
        note->setObjectName(QStringLiteral("memberFormNote"));
        note->setWordWrap(true);
        note->setProperty("muted", true);
        note->setFont(AppStyles::caption().font);
        column->addWidget(note);
    }

    m_role = new CustomSelect(this);
    m_role->setObjectName(QStringLiteral("memberFormRole"));
    QList<QVariant> ids;
    for (const auto &role : m_team.availableRoles)
        ids << QVariant::fromValue<qint64>(role.id);
    // The label function stays with the select, so it carries its own copy of the team. roleById
    // returns a pointer into that copy, which lives as long as the function does.
    const Team snapshot = m_team;
    m_role->setOptions(ids, [snapshot](const QVariant &value) {
        const Funcao *role = snapshot.roleById(value.toLongLong());
        return role ? roleLabel(*role) : QString();
    });
    // A new person, or a member whose role is not found in the team, starts on the first role
    // offered. A team without roles leaves the select with no value set here.
    const Funcao *current = m_member ? m_team.roleById(m_member->funcaoId) : nullptr;
    if (current)
        m_role->setValue(QVariant::fromValue<qint64>(current->id));
    else if (!ids.isEmpty())
        m_role->setValue(ids.first());
    column->addWidget(new LabeledField(QStringLiteral("Função"), m_role, {}, this));

    m_send = new CustomButton(m_member ? QStringLiteral("Salvar função") : QStringLiteral("Enviar convite"), this);
    m_send->setObjectName(QStringLiteral("memberFormSend"));
    m_send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_send->setOnPressed([this] { submit(); });
    column->addSpacing(4);
    column->addWidget(m_send);
    // Both pointers are null when an existing member is edited, hence the check before connecting
    // Enter to submit.
    for (auto *field : {m_name, m_email}) {
        if (field)
            connect(field, &CustomTextField::submitted, this, &MemberForm::submit);
    }
}

QString MemberForm::titleFor(const std::optional<User> &member)
{
    return member ? QStringLiteral("Função de ") + member->getFirstName() : QStringLiteral("Incluir pessoa");
}

QString MemberForm::roleLabel(const Funcao &funcao)
{
    return funcao.name + QStringLiteral(" — ") + Funcao::permissionsText(static_cast<int>(funcao.permissions.size()));
}

// Looks at the text without its outer blanks: "  " is reported as missing, "ana" as invalid, and "
// ana@x " passes. Nothing beyond the at sign is checked; submit trims the address in the same way
// before sending it.
std::optional<QString> MemberForm::checkEmail(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("O e-mail é obrigatório");
    if (!trimmed.contains(QLatin1Char('@')))
        return QStringLiteral("E-mail inválido");
    return std::nullopt;
}

void MemberForm::submit()
{
    // The saving flag is tested first, so a repeated press neither validates again nor starts a
    // second request.
    if (m_saving || !FormField::validateAll(this))
        return;
    const QVariant chosen = m_role->value();
    // An invalid value means no role is selected, and there is nothing to send.
    if (!chosen.isValid())
        return;
    const qint64 roleId = chosen.toLongLong();
    m_saving = true;
    QPointer<MemberForm> self(this);
    // All the data comes in as parameters, which the coroutine's frame keeps; captures would be
    // lost once submit returns and the lambda is destroyed.
    auto run = [](QPointer<MemberForm> form, qint64 teamId, std::optional<User> existing, User invited,
                  qint64 roleId) -> QCoro::Task<> {
        std::optional<Team> updated;
        const auto controller = ControllersManager::shared<TeamController>();
        try {
            if (existing)
                updated = co_await controller->doUpdateMemberRole(teamId, existing->id, roleId);
            else
                updated = co_await controller->doAddMember(teamId, std::move(invited), roleId);
        } catch (const std::exception &) {
            // The notice is already up; the form stays open with what was typed.
        }
        // The form may have been closed while the request ran. The request still completes, but
        // its result is dropped.
        if (!form)
            co_return;
        form->m_saving = false;
        // The result is filled before the close, since ask reads it as soon as the dialog has
        // ended.
        if (updated) {
            *form->m_result = *updated;
            AppDialogs::close(form, true);
        }
    };
    // For an existing member this stays a default User, and the coroutine does not read it.
    User invited;
    if (!m_member) {
        invited.name = m_name->text().trimmed();
        invited.email = m_email->text().trimmed();
        // The same enum value goes out whatever was picked in the select; the picked role travels
        // in funcaoId and in the separate roleId argument.
        invited.role = RoleEnum::cashier;
        invited.funcaoId = roleId;
        invited.permissions.clear();
    }
    runDetached(run(self, m_team.id, m_member, std::move(invited), roleId), QStringLiteral("salvar membro"));
}

QCoro::Task<std::optional<Team>> MemberForm::ask(QWidget *context, Team team, std::optional<User> member)
{
    // The title is taken before the member is moved into the form on the next line.
    const QString title = titleFor(member);
    auto *form = new MemberForm(team, std::move(member));
    auto result = form->m_result;
    co_await AppDialogs::showAlertDialog(context, form, title);
    co_return *result;
}
