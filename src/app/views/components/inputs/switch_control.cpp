/*
 * Draws and animates a two-state switch on top of a checkable button. The drawing follows
 * m_position, a number from 0 to 1, and not the checked flag itself. A click flips the flag and
 * lets m_slide move m_position to the new end, while setting the state from code puts it there at
 * once. Knob place and track colour both come from that number, so they stay in step.
 */
#include "switch_control.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/focus_ring.h"
#include "helpers/app_styles.h"

#include <QPainter>

using namespace std::chrono_literals;

namespace {
constexpr int kLabelGap = 10;
}

SwitchControl::SwitchControl(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("switchControl"));
    setCheckable(true);
    setText(label);
    setFont(AppStyles::caption().font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_position = v.toReal();
        update();
    });
}

void SwitchControl::setTrackHeight(int height)
{
    m_trackHeight = height;
    // The size policy is fixed, so the layout gives the new height only after it asks for
    // sizeHint() again.
    updateGeometry();
    update();
}

QSize SwitchControl::sizeHint() const
{
    // At the default height of 24 the track is 42 px wide and, with a small font, the hint is 28
    // px high.
    const int trackWidth = qRound(m_trackHeight * 1.75);
    int w = trackWidth;
    if (!text().isEmpty())
        w += kLabelGap + fontMetrics().horizontalAdvance(text()) + 2;
    return QSize(w, std::max(m_trackHeight, fontMetrics().height()) + 4);
}

// The slide stops first; otherwise its next value would overwrite the position set here.
void SwitchControl::checkStateSet()
{
    // Set from code: no animation, the knob just sits where it belongs.
    m_slide.stop();
    m_position = isChecked() ? 1.0 : 0.0;
    update();
}

void SwitchControl::nextCheckState()
{
    // The base class flips the state first, so isChecked() below already gives the side to slide
    // to.
    QAbstractButton::nextCheckState();
    slideTo(isChecked());
}

void SwitchControl::slideTo(bool on)
{
    m_slide.stop();
    m_slide.setDuration(static_cast<int>(Timing::scaled(300ms).count()));
    // Starting from the present position lets a click in mid-slide turn the knob round where it
    // stands, without a jump.
    m_slide.setStartValue(m_position);
    m_slide.setEndValue(on ? 1.0 : 0.0);
    m_slide.start();
}

// The label and the gap belong to the target too, so clicking the text toggles the switch.
bool SwitchControl::hitButton(const QPoint &pos) const { return rect().contains(pos); }

void SwitchControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = m_trackHeight;
    const qreal w = h * 1.75;
    const QRectF track(0.5, (height() - h) / 2.0, w - 1, h);

    QColor on = AppColors::primary();
    QColor off = AppColors::outline();
    if (!isEnabled()) {
        on = AppColors::blend(AppColors::surface(), on, 0.4);
        off = AppColors::disabledGrey();
    }
    // Colour follows the knob, so the track changes as the knob crosses it.
    const QColor fill = AppColors::blend(off, on, m_position);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, h / 2, h / 2);
    // The ring lies 3 px outside the track and its radius grows by the same 3 px, which keeps the
    // curves parallel.
    if (hasFocus())
        FocusRing::paint(p, track.adjusted(-3, -3, 3, 3), h / 2 + 3);
    if (underMouse() && isEnabled()) {
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRoundedRect(track, h / 2, h / 2);
    }

    const qreal inset = 3;
    const qreal knob = h - 2 * inset;
    // With a height of 24 the knob is 18 px wide and x runs from 3.5 to 20.5, which leaves 3 px
    // free at either end of the track.
    const qreal x = track.left() + inset + (track.width() - knob - 2 * inset) * m_position;
    // A faint copy 1 px lower serves as the knob's shadow, so it must be drawn before the knob.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(x, track.top() + inset + 1, knob, knob));
    p.setBrush(AppColors::isDark() && m_position > 0.5 ? AppColors::onPrimary() : QColor(Qt::white));
    p.drawEllipse(QRectF(x, track.top() + inset, knob, knob));

    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? AppColors::input() : AppColors::textMuted());
        p.setFont(font());
        const QRectF label(w + kLabelGap, 0, width() - w - kLabelGap, height());
        // The text is shortened with an ellipsis when the widget gets less width than its hint
        // asks for.
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, qRound(label.width())));
    }
}
