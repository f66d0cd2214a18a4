/*
 * Draws a busy ring, a faint full circle under an arc that turns while its length changes. One
 * looping animation runs while the widget is visible and requests repaints, and paintEvent() works
 * out the whole picture from the animation's current value.
 */
#include "spinner.h"

#include "helpers/app_colors.h"
#include "helpers/app_accessibility.h"

#include <QPainter>
#include <cmath>

// The line is a tenth of the size but at least 2: a size of 48 gives 4.8, a size of 16 gives 2.
Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), m_size(size), m_lineWidth(std::max(2.0, size / 10.0))
{
    setObjectName(QStringLiteral("spinner"));
    // A busy indicator to a reader, not an unnamed picture.
    AppAccessibility::setRole(this, QAccessible::ProgressBar);
    setAccessibleName(QStringLiteral("Carregando"));
    setFixedSize(size, size);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    m_turn.setDuration(1400);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// With an invalid colour the painter falls back to the primary colour.
void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::setLineWidth(qreal width)
{
    m_lineWidth = width;
    update();
}

void Spinner::showEvent(QShowEvent *event)
{
    m_turn.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_turn.currentValue().isValid() ? m_turn.currentValue().toReal() : 0.0;
    const QColor color = m_color.isValid() ? m_color : AppColors::primary();
    // The pen is centred on the outline, so the inset keeps its outer half within the widget.
    const QRectF box = QRectF(rect()).adjusted(m_lineWidth, m_lineWidth, -m_lineWidth, -m_lineWidth);

    QColor faint = color;
    faint.setAlphaF(0.18f);
    p.setPen(QPen(faint, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(box);

    // The arc grows and shrinks while the whole thing turns, like the platform spinners.
    const qreal phase = std::fmod(t * 2.0, 1.0);
    // The phase runs twice per loop. The arc spans 40 degrees at t = 0, grows to 260 at t = 0.25
    // and is back near 40 at t = 0.5.
    const qreal span = 40 + 220 * (phase < 0.5 ? phase * 2 : (1 - phase) * 2);
    // Negative angles turn clockwise in Qt.
    const qreal start = -t * 360.0 * 2 - phase * 140;
    p.setPen(QPen(color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    // drawArc() takes sixteenths of a degree, so 40 degrees become 640.
    p.drawArc(box, qRound(start * 16), qRound(span * 16));
}
