/*
 * Turns a preparation time and the current clock into a short text with an urgency, and paints
 * both as a tinted pill with an icon. setPrepareAt() and the minute timer both end in refresh(),
 * which stores the result of stateAt() in m_state; sizeHint() and paintEvent() then read that
 * stored state and not the clock. The wording and the colour choice sit in static functions that
 * need no widget, so they can be called with a chosen time.
 */
#include "preparation_countdown_chip.h"

#include "core/timing.h"
#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <cstdlib>

namespace {
constexpr int kChipIconSize = 14;
constexpr int kChipPadH = 8;
constexpr int kChipPadV = 4;
constexpr int kChipGap = 5;
constexpr int kChipFontPx = 12;

QFont chipFont() { return AppStyles::font(kChipFontPx, QFont::DemiBold); }
} // namespace

// Works on the magnitude, so the caller's sign is lost. Both values are counted from the full
// duration and the hours are then taken off the minutes: 3900 seconds give 1 hour and 65 minutes,
// written as "1h5min".
QString PreparationCountdownChip::shortDuration(qint64 seconds)
{
    seconds = std::llabs(seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60;
    if (hours == 0)
        return QString::number(minutes) + QStringLiteral("min");
    return QString::number(hours) + QStringLiteral("h") + QString::number(minutes - 60 * hours) + QStringLiteral("min");
}

PreparationCountdownChip::State PreparationCountdownChip::stateAt(const std::optional<QDateTime> &prepareAt,
                                                                  const QDateTime &now)
{
    if (!prepareAt || !prepareAt->isValid())
        return {};
    // Sign and size decide the wording: 90 seconds past the time reads "atrasado 1min", 0 to 59
    // 999 ms left reads "Preparar agora", and from 60 000 ms on it reads "faltam 1min" or more.
    const qint64 remainingMs = now.msecsTo(*prepareAt);
    if (remainingMs < 0)
        return {Urgency::late, QStringLiteral("Preparar agora · atrasado ") + shortDuration(-remainingMs / 1000)};
    if (remainingMs < 60 * 1000)
        return {Urgency::now, QStringLiteral("Preparar agora")};
    return {Urgency::ahead, QStringLiteral("Preparar às ") + prepareAt->toLocalTime().toString(QStringLiteral("HH:mm"))
                                + QStringLiteral(" · faltam ") + shortDuration(remainingMs / 1000)};
}

QColor PreparationCountdownChip::colorOf(Urgency urgency)
{
    switch (urgency) {
    case Urgency::late:
    case Urgency::now: return QColor(0xC6, 0x28, 0x28);
    case Urgency::ahead: return AppColors::amber();
    case Urgency::none: break;
    }
    return AppColors::textMuted();
}

PreparationCountdownChip::PreparationCountdownChip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("preparationCountdownChip"));
    AppAccessibility::setRole(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Owned by the chip: it stops when the card that holds the chip goes away.
    m_timer = new PeriodicTimer(std::chrono::seconds(60), [this] { refresh(); }, this);
    // Stays hidden until setPrepareAt() brings a valid time; refresh() decides the visibility from
    // then on.
    setVisible(false);
}

void PreparationCountdownChip::setPrepareAt(std::optional<QDateTime> prepareAt)
{
    m_prepareAt = std::move(prepareAt);
    refresh();
}

void PreparationCountdownChip::refresh()
{
    const State next = stateAt(m_prepareAt, AppClock::now());
    // Compared before m_state is overwritten. A new text changes the width, so the layout has to
    // ask for sizeHint() again.
    const bool resized = next.text != m_state.text;
    m_state = next;
    setAccessibleName(m_state.text);
    setToolTip(m_state.text);
    setVisible(m_state.urgency != Urgency::none);
    if (resized)
        updateGeometry();
    update();
}

QSize PreparationCountdownChip::sizeHint() const
{
    const QFontMetrics fm(chipFont());
    const int textWidth = fm.horizontalAdvance(m_state.text);
    const int height = std::max(fm.height(), kChipIconSize) + 2 * kChipPadV;
    // 35 pixels plus the text. paintEvent() takes the same 35 off the width for its text
    // rectangle, so change both together or the text gets elided at its own preferred size.
    return {kChipPadH + kChipIconSize + kChipGap + textWidth + kChipPadH, height};
}

QSize PreparationCountdownChip::minimumSizeHint() const
{
    return sizeHint();
}

void PreparationCountdownChip::paintEvent(QPaintEvent *)
{
    if (m_state.urgency == Urgency::none)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = colorOf(m_state.urgency);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height turns both ends into full semicircles.
    const qreal radius = box.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(box, radius, radius);
    p.fillPath(pill, AppColors::withAlpha(color, 0.12));

    const AppIcons::Shape shape = m_state.urgency == Urgency::ahead ? AppIcons::clock : AppIcons::alarm;
    const int iconY = (height() - kChipIconSize) / 2;
    p.drawPixmap(kChipPadH, iconY, AppIcons::pixmap(shape, color, kChipIconSize, devicePixelRatioF()));

    p.setFont(chipFont());
    p.setPen(color);
    const QRect textRect(kChipPadH + kChipIconSize + kChipGap, 0, width() - kChipPadH * 2 - kChipIconSize - kChipGap, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(chipFont()).elidedText(m_state.text, Qt::ElideRight, textRect.width()));
}

void PreparationCountdownChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
