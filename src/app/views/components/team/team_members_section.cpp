/*
 * Draws a card with a heading, an add button and either one row per member or a text for an empty
 * team. The content is built once from the team passed in, so a changed team needs a new section.
 * The section changes no data itself: it takes the signals of the button and the rows, adds its
 * copy of the team and sends them on.
 */
#include "team_members_section.h"

#include "helpers/app_colors.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "member_row.h"
#include "views/components/inputs/custom_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QString TeamMembersSection::kDefaultSubtitle =
    QStringLiteral("Quem entra aqui enxerga os pedidos da loja. O que faz com eles é a função.");

TeamMembersSection::TeamMembersSection(const Team &team, const QString &subtitle, QWidget *parent)
    : QFrame(parent), m_team(team)
{
    setObjectName(QStringLiteral("teamMembersSection"));
    // The id selector keeps border and background on this frame; QLabel derives from QFrame, so a
    // plain QFrame rule would frame the labels too.
    setStyleSheet(QStringLiteral("QFrame#teamMembersSection { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()))
                      .arg(AppRadius::lg));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(6);

    auto *top = new QHBoxLayout();
    auto *texts = new QVBoxLayout();
    auto *heading = new QLabel(QStringLiteral("Pessoas"), this);
    heading->setObjectName(QStringLiteral("teamMembersHeading"));
    AppStyles::header().applyTo(heading);
    texts->addWidget(heading);
    auto *sub = new QLabel(subtitle, this);
    sub->setObjectName(QStringLiteral("teamMembersSubtitle"));
    sub->setWordWrap(true);
    sub->setProperty("muted", true);
    texts->addWidget(sub);
    top->addLayout(texts, 1);
    auto *add = new CustomButton(QStringLiteral("Incluir pessoa"), this);
    add->setObjectName(QStringLiteral("teamAddMember"));
    add->setIconShape(AppIcons::person);
    add->setOnPressed([this] { emit addRequested(m_team); });
    top->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(top);

    if (team.members.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Só você por enquanto. Inclua quem trabalha na loja para o balcão receber "
                                                "os pedidos sem a sua senha."),
                                 this);
        empty->setObjectName(QStringLiteral("teamMembersEmpty"));
        empty->setWordWrap(true);
        empty->setProperty("muted", true);
        column->addSpacing(6);
        column->addWidget(empty);
        return;
    }
    for (const auto &member : team.members) {
        auto *row = new MemberRow(member, roleNameOf(team, member), this);
        // A row knows its user but not the team, so the lambda supplies m_team as the first
        // argument.
        connect(row, &MemberRow::changeRoleRequested, this, [this](const User &who) { emit changeRoleRequested(m_team, who); });
        connect(row, &MemberRow::removeRequested, this, [this](const User &who) { emit removeRequested(m_team, who); });
        column->addWidget(row);
    }
}

QString TeamMembersSection::roleNameOf(const Team &team, const User &member)
{
    // roleById yields null when the member's role is not found, and the fallback text covers that.
    const Funcao *role = team.roleById(member.funcaoId);
    return role ? role->name : QStringLiteral("Sem função");
}
