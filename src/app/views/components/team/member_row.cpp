/*
 * Lays out one team member as an initial in a round avatar, two lines of text and two icon
 * buttons. The row keeps its own copy of the user, and each button emits a signal carrying that
 * copy, so the receiver learns who was meant without asking the row. Texts are set once in the
 * constructor, while colours, fonts and icons come from refreshTheme, which runs again when the
 * application palette changes.
 */
#include "member_row.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMemberAvatarSize = 40;
}

MemberRow::MemberRow(const User &member, const QString &roleName, QWidget *parent) : QWidget(parent), m_member(member)
{
    setObjectName(QStringLiteral("memberRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    m_avatar = new QLabel(initialOf(member.name), this);
    m_avatar->setObjectName(QStringLiteral("memberAvatar"));
    m_avatar->setFixedSize(kMemberAvatarSize, kMemberAvatarSize);
    m_avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(m_avatar);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_name = new QLabel(member.name, this);
    m_name->setObjectName(QStringLiteral("memberName"));
    texts->addWidget(m_name);
    m_line = new QLabel(member.email + QStringLiteral(" • ") + roleName, this);
    m_line->setObjectName(QStringLiteral("memberLine"));
    m_line->setProperty("muted", true);
    texts->addWidget(m_line);
    // The stretch gives the texts the spare width and pushes the buttons to the right edge.
    row->addLayout(texts, 1);

    m_changeRole = new QToolButton(this);
    m_changeRole->setObjectName(QStringLiteral("memberChangeRole"));
    m_changeRole->setToolTip(QStringLiteral("Trocar função"));
    m_changeRole->setAccessibleName(QStringLiteral("Trocar função de ") + member.name);
    connect(m_changeRole, &QToolButton::clicked, this, [this] { emit changeRoleRequested(m_member); });
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("memberRemove"));
    m_remove->setToolTip(QStringLiteral("Remover da equipe"));
    m_remove->setAccessibleName(QStringLiteral("Remover ") + member.name + QStringLiteral(" da equipe"));
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_member); });
    for (auto *button : {m_changeRole, m_remove}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(button);
    }
    refreshTheme();
}

QString MemberRow::initialOf(const QString &name)
{
    // Trimming first makes a name of spaces count as empty, and " ana" gives "A" rather than a
    // blank.
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

void MemberRow::refreshTheme()
{
    // Half of 40 gives a radius of 20, which turns the square label into a circle. The last arg
    // call fills %3, as the first has used up %1 and %2.
    m_avatar->setStyleSheet(QStringLiteral("QLabel#memberAvatar { background: %1; color: %2; border-radius: %3px; }")
                                .arg(AppColors::css(AppColors::withAlpha(AppColors::primary(), 0.15)),
                                     AppColors::css(AppColors::primary()))
                                .arg(kMemberAvatarSize / 2));
    m_avatar->setFont(AppStyles::font(17, QFont::DemiBold));
    AppStyles::itemLabel().applyTo(m_name);
    m_line->setFont(AppStyles::caption().font);
    m_changeRole->setIcon(AppIcons::icon(AppIcons::edit, AppColors::textMuted(), 20));
    m_remove->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 20));
}

void MemberRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The flag stops a palette event that arrives during refreshTheme from starting it again
    // inside itself.
    if (event->type() == QEvent::ApplicationPaletteChange && !m_refreshing) {
        m_refreshing = true;
        refreshTheme();
        m_refreshing = false;
    }
}
