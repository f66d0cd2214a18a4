/*
 * Shows fixed-width bars in a scroll area that moves sideways. The canvas works out the bar
 * heights once, relative to the largest value, and then paints and answers tooltips from the same
 * slot width of 34 + 10 = 44 pixels. AnalyticStrip creates the canvas, takes its own height from
 * it and later reads the heights back from it.
 */
#include "analytic_strip.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "models/reports/analytic_report.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {
constexpr int kStripBarWidth = 34;
constexpr int kStripGap = 10;
constexpr int kStripLabelHeight = 22;
constexpr int kStripTop = 8;

class AnalyticStripCanvas : public QWidget
{
public:
    AnalyticStripCanvas(QList<AnalyticStrip::Bar> bars, QColor color, double fullHeight, QWidget *parent)
        : QWidget(parent), m_bars(std::move(bars)), m_color(std::move(color)), m_full(fullHeight)
    {
        // Starting from 0 means that an empty list, or one without positive values, ends with 0 as
        // the largest.
        double largest = 0;
        for (const auto &b : m_bars)
            largest = std::max(largest, b.value);
        // Filled in the order of m_bars, since paintEvent() reads both lists with the same index.
        for (const auto &b : m_bars)
            m_heights << AnalyticMath::barHeight(b.value, largest, m_full);
        // One slot per bar plus a closing gap: 7 bars give 7 * 44 + 10 = 318 wide, and a full
        // height of 120 gives 120 + 8 + 22 = 150.
        setFixedSize(std::max(1, int(m_bars.size()) * (kStripBarWidth + kStripGap) + kStripGap),
                     int(m_full) + kStripTop + kStripLabelHeight);
        setMouseTracking(true);
    }

    QList<double> heights() const { return m_heights; }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(e);
            // Half a gap on either side counts as part of the bar: x = 48 gives 43 / 44 = 0 and x
            // = 49 gives 44 / 44 = 1. The left margin belongs to bar 0 as well, because integer
            // division truncates towards zero.
            const int i = (help->pos().x() - kStripGap / 2) / (kStripBarWidth + kStripGap);
            if (i >= 0 && i < m_bars.size())
                QToolTip::showText(help->globalPos(), m_bars[i].tooltip, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The y axis points down, so a bar runs from base - h to base.
        const double base = kStripTop + m_full;
        p.setPen(QPen(AppColors::border(), 1));
        p.drawLine(QPointF(0, base + 0.5), QPointF(width(), base + 0.5));
        for (int i = 0; i < m_bars.size(); ++i) {
            const double x = kStripGap + i * (kStripBarWidth + kStripGap);
            const double h = m_heights[i];
            if (h > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(m_color);
                p.drawRoundedRect(QRectF(x, base - h, kStripBarWidth, h), 4, 4);
            }
            // The bar must leave room for the text: a height of 31 leaves 31 - 12 = 19 pixels
            // along the bar.
            if (h > 30 && !m_bars[i].inside.isEmpty()) {
                p.setPen(Qt::white);
                p.setFont(AppStyles::font(10, QFont::DemiBold));
                // Brackets the move and the turn; without the restore, the label below and the
                // bars that follow would be drawn rotated.
                p.save();
                // The origin moves to the bar's top centre, 6 pixels in, and the turn makes the
                // text's x axis run down the bar. For h = 50 the text area is 38 long and 34
                // across.
                p.translate(x + kStripBarWidth / 2.0, base - h + 6);
                p.rotate(90);
                p.drawText(QRectF(0, -kStripBarWidth / 2.0, h - 12, kStripBarWidth), Qt::AlignLeft | Qt::AlignVCenter,
                           m_bars[i].inside);
                p.restore();
            }
            p.setPen(AppColors::textMuted());
            p.setFont(AppStyles::font(11, QFont::Normal));
            p.drawText(QRectF(x - kStripGap / 2.0, base + 2, kStripBarWidth + kStripGap, kStripLabelHeight - 2),
                       Qt::AlignHCenter | Qt::AlignTop, m_bars[i].label);
        }
    }

private:
    QList<AnalyticStrip::Bar> m_bars;
    QColor m_color;
    double m_full;
    QList<double> m_heights;
};
} // namespace

AnalyticStrip::AnalyticStrip(const QList<Bar> &bars, QColor color, double fullHeight, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("analyticStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    auto *canvas = new AnalyticStripCanvas(bars, std::move(color), fullHeight, this);
    QStringList names;
    for (const Bar &b : bars)
        names << b.tooltip.simplified();
    // The bars are painted and are not widgets with names of their own, so the canvas carries all
    // their tooltips, with line breaks and repeated spaces collapsed.
    canvas->setAccessibleName(names.join(QStringLiteral("; ")));
    setWidget(canvas);
    setWidgetResizable(false);
    // Leaves room for the canvas, the permanent horizontal scroll bar and 4 spare pixels, since
    // the vertical scroll bar is switched off.
    setFixedHeight(canvas->height() + horizontalScrollBar()->sizeHint().height() + 4);
    setStyleSheet(QStringLiteral("QScrollArea#analyticStrip { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // setWidget() turns this fill on for the widget it receives, so it has to be switched off
    // after that call.
    canvas->setAutoFillBackground(false);
}

QList<double> AnalyticStrip::heights() const
{
    // The cast holds as long as the scroll area keeps the canvas set in the constructor; giving it
    // another widget would break it.
    return static_cast<AnalyticStripCanvas *>(widget())->heights();
}
