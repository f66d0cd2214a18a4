/*
 * Paints the account pill and computes its preferred width from the first name. onUserChanged()
 * derives the initials, first name, tool tip and accessible description from currentUser(), and
 * painting reads the cached strings. setShowName() switches between the wide form and the round
 * one. sizeHint() and paintEvent() rely on the same horizontal offsets, so a change to one must be
 * made in the other.
 */
#include "user_menu_button.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"
#include "repositories/global_state.h"

#include <QPainter>
#include <QRegularExpression>
#include <QtMath>

namespace {
constexpr int kButtonHeight = 40;
constexpr int kAvatar = 30;
constexpr int kMaxName = 160;

// The piece must not be empty, because at(0) is read unchecked; initials() splits with
// SkipEmptyParts and so passes non-empty pieces.
QString firstLetter(const QString &piece)
{
    // Keeps a letter outside the basic plane whole.
    const int length = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
    return piece.left(length).toUpper();
}
} // namespace

UserMenuButton::UserMenuButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("userMenuButton"));
    // Qt repaints on enter and leave; paint reads underMouse().
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the pill, while a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // What the pill does; whose menu it is comes as the description.
    setAccessibleName(QStringLiteral("Menu do usuário"));
    // Maximum lets a layout squeeze the pill from sizeHint() down to minimumSizeHint(), but not
    // stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(&currentUser(), &NotifierBase::changed, this, &UserMenuButton::onUserChanged);
    onUserChanged();
}

QString UserMenuButton::initials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("?");
    if (pieces.size() == 1)
        return firstLetter(pieces.first());
    // Middle pieces are skipped: "ana maria lima" gives "AL".
    return firstLetter(pieces.first()) + firstLetter(pieces.last());
}

void UserMenuButton::onUserChanged()
{
    const auto user = currentUser().value();
    // With no user the name is empty and the avatar shows "?".
    m_initials = initials(user ? user->name : QString());
    m_firstName = user ? user->getFirstName() : QString();
    setToolTip(m_firstName);
    setAccessibleDescription(m_firstName);
    // The size hint depends on the first name, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void UserMenuButton::setShowName(bool show)
{
    if (m_showName == show)
        return;
    m_showName = show;
    updateGeometry();
    update();
}

QSize UserMenuButton::sizeHint() const
{
    if (!m_showName)
        return QSize(kButtonHeight, kButtonHeight);
    const QFontMetrics fm(AppStyles::font(14, QFont::Medium));
    // A few spare pixels: the painter measures in fractions and must not elide a name that fits.
    const int name = std::min(kMaxName, qCeil(fm.horizontalAdvance(m_firstName)) + 4);
    // Left margin, avatar, gap, name, gap, arrow and right margin: 79 plus the name. A name 50
    // wide takes 54, so the pill is 133 wide; a long name stops at 160, giving 239.
    return QSize(5 + kAvatar + 10 + name + 8 + 16 + 10, kButtonHeight);
}

QSize UserMenuButton::minimumSizeHint() const { return QSize(kButtonHeight, kButtonHeight); }

void UserMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2.0;
    if (m_showName) {
        p.setPen(QPen(AppColors::border(), 1));
        p.setBrush(underMouse() || isDown() ? AppColors::surfaceVariant() : AppColors::surface());
        p.drawRoundedRect(pill, radius, radius);
    } else if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::surfaceVariant());
        p.drawEllipse(pill);
    }

    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), radius);

    const QRectF avatar(m_showName ? 5 : (width() - kAvatar) / 2.0, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::primary());
    p.drawEllipse(avatar);
    p.setPen(AppColors::onPrimary());
    p.setFont(AppStyles::font(12, QFont::DemiBold));
    p.drawText(avatar, Qt::AlignCenter, m_initials);

    if (!m_showName)
        return;
    const QFont nameFont = AppStyles::font(14, QFont::Medium);
    p.setFont(nameFont);
    p.setPen(AppColors::input());
    const int x = int(avatar.right()) + 10;
    const int arrowX = width() - 10 - 16;
    // At a width of 133, x is 45 and arrowX is 107, which leaves 54 for the name, just what
    // sizeHint() reserved. A squeezed pill leaves less, and the name is elided.
    const QRect nameRect(x, 0, arrowX - 8 - x, height());
    p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(nameFont).elidedText(m_firstName, Qt::ElideRight, nameRect.width()));
    p.drawPixmap(QPointF(arrowX, (height() - 16) / 2.0),
                 AppIcons::pixmap(AppIcons::chevronDown, AppColors::textMuted(), 16, devicePixelRatioF()));
}
