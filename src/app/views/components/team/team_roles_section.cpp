/*
 * Shows a team's roles as cards in a grid whose number of columns follows the section's width, and
 * passes the cards' edit and delete requests on as its own signals. The cards are created once in
 * the constructor; placeCards only moves them between cells, first there and then on each resize.
 * With no roles there is no grid at all, and an explanatory text takes its place.
 */
#include "team_roles_section.h"

#include "funcao_card.h"
#include "helpers/app_colors.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kRolesGap = 12;
}

TeamRolesSection::TeamRolesSection(const QList<Funcao> &roles, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("teamRolesSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *top = new QHBoxLayout();
    auto *texts = new QVBoxLayout();
    auto *heading = new QLabel(QStringLiteral("Funções"), this);
    heading->setObjectName(QStringLiteral("teamRolesHeading"));
    AppStyles::header().applyTo(heading);
    texts->addWidget(heading);
    auto *lead = new QLabel(QStringLiteral("Cada pessoa da equipe entra com uma função, e a função decide o que essa pessoa alcança."), this);
    lead->setObjectName(QStringLiteral("teamRolesLead"));
    lead->setWordWrap(true);
    lead->setProperty("muted", true);
    texts->addWidget(lead);
    top->addLayout(texts, 1);
    auto *add = new CustomButton(QStringLiteral("Nova função"), this);
    add->setObjectName(QStringLiteral("teamNewRole"));
    add->setIconShape(AppIcons::plus);
    add->setOnPressed([this] { emit newRequested(); });
    top->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(top);

    if (roles.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Nenhuma função criada. Sem função não dá para incluir alguém na equipe — "
                                                "crie uma antes, mesmo que seja só \"Atendente\"."),
                                 this);
        empty->setObjectName(QStringLiteral("teamRolesEmpty"));
        empty->setWordWrap(true);
        empty->setProperty("muted", true);
        column->addWidget(empty);
        // Leaves before the grid is made; placeCards checks for that, because resize events still
        // arrive.
        return;
    }
    m_grid = new QGridLayout();
    m_grid->setSpacing(kRolesGap);
    m_grid->setContentsMargins(0, 4, 0, 0);
    for (const auto &role : roles) {
        auto *card = new FuncaoCard(role, this);
        connect(card, &FuncaoCard::editRequested, this, &TeamRolesSection::editRequested);
        connect(card, &FuncaoCard::deleteRequested, this, &TeamRolesSection::deleteRequested);
        m_cards << card;
    }
    column->addLayout(m_grid);
    placeCards();
}

void TeamRolesSection::placeCards()
{
    if (!m_grid)
        return;
    // n cards need n widths but only n - 1 gaps, so one gap is added to the width before dividing.
    // If a card were 300 wide, 612 pixels would give 624 / 312 = 2 columns and 611 would give 1. A
    // section narrower than one card still gets one column.
    const int columns = std::max(1, (width() + kRolesGap) / (FuncaoCard::kWidth + kRolesGap));
    // Most resize steps do not change the column count, and the grid is then left alone.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Takes the cards out of their old cells before they are placed again; removeWidget does not
    // delete them.
    for (auto *card : m_cards)
        m_grid->removeWidget(card);
    // Fills row by row: with 3 columns the fifth card, i = 4, goes to row 1, column 1.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns, Qt::AlignLeft | Qt::AlignTop);
    // Only the column after the last card takes the spare width; one left from a narrower pass
    // would open a hole between the cards.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    m_grid->setColumnStretch(columns, 1);
}

void TeamRolesSection::resizeEvent(QResizeEvent *event)
{
    // The width seen in the constructor comes from before any layout, so the real column count is
    // settled here.
    QFrame::resizeEvent(event);
    placeCards();
}
