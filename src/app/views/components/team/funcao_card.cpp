/*
 * Shows one role as a fixed-width card and reports clicks on its two buttons as signals that carry
 * the role. The card keeps its own copy of the role and fills in the texts once, in the
 * constructor, so a changed role needs a new card. Colours, fonts and the icon are set apart from
 * that in refreshTheme(), which runs at construction and again when the application palette
 * changes.
 */
#include "funcao_card.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FuncaoCard::FuncaoCard(const Funcao &funcao, QWidget *parent) : QFrame(parent), m_funcao(funcao)
{
    setObjectName(QStringLiteral("funcaoCard"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 12);
    column->setSpacing(6);
    m_name = new QLabel(funcao.name, this);
    m_name->setObjectName(QStringLiteral("funcaoCardName"));
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    m_summary = new QLabel(funcao.summary(), this);
    m_summary->setObjectName(QStringLiteral("funcaoCardSummary"));
    m_summary->setProperty("muted", true);
    column->addWidget(m_summary);
    column->addSpacing(4);

    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QPushButton(QStringLiteral("Editar"), this);
    m_edit->setObjectName(QStringLiteral("funcaoCardEdit"));
    m_edit->setProperty("variant", QStringLiteral("outlined"));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setAccessibleName(QStringLiteral("Editar ") + funcao.name);
    // The signal passes a reference to the card's own copy, so a receiver that outlives the card
    // must copy the role.
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_funcao); });
    row->addWidget(m_edit);
    row->addStretch(1);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("funcaoCardDelete"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setToolTip(QStringLiteral("Apagar função"));
    m_delete->setAccessibleName(QStringLiteral("Apagar função ") + funcao.name);
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setAutoRaise(true);
    m_delete->setFocusPolicy(Qt::StrongFocus);
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_funcao); });
    row->addWidget(m_delete);
    column->addLayout(row);
    // Has to come after the labels and the delete button exist, since refreshTheme() uses them
    // without checking for null.
    refreshTheme();
}

void FuncaoCard::refreshTheme()
{
    setStyleSheet(QStringLiteral("QFrame#funcaoCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()))
                      .arg(AppRadius::md));
    AppStyles::header().withPixelSize(16).applyTo(m_name);
    m_summary->setFont(AppStyles::caption().font);
    // The colour is drawn into the icon, so a new palette needs a new icon.
    m_delete->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 20));
}

void FuncaoCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Restyling can raise further change events, and the flag keeps one that arrives meanwhile
    // from starting refreshTheme() again.
    if (event->type() == QEvent::ApplicationPaletteChange && !m_refreshing) {
        m_refreshing = true;
        refreshTheme();
        m_refreshing = false;
    }
}
