/*
 * Lays out a titled card with a text row, a coloured bar and a smaller line for each item. The
 * kind decides which figure leads: payment puts the revenue beside the label and the order count
 * below, and count swaps the two. The widgets are built once from the given items, and an empty
 * list leaves just the heading.
 */
#include "analytic_bar_card.h"

#include "helpers/app_colors.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The 24-point rounded track with its fill.
class AnalyticBarTrack : public QWidget
{
public:
    // The clamp keeps the bar inside its track: a fill of 1.2 is drawn as a full one.
    AnalyticBarTrack(double fill, QColor color, QWidget *parent) : QWidget(parent), m_fill(std::clamp(fill, 0.0, 1.0)), m_color(std::move(color))
    {
        setFixedHeight(24);
        setMinimumWidth(60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track = QRectF(rect());
        p.setBrush(AppColors::withAlpha(m_color, 0.12));
        p.drawRoundedRect(track, 8, 8);
        // A zero fill draws no bar. Anything above it gets at least 8 pixels so that a small share
        // stays visible: 0.01 of a 200-pixel track would be 2, and is raised to 8.
        if (m_fill > 0) {
            p.setBrush(m_color);
            p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(track.width() * m_fill, 8.0), track.height()), 8, 8);
        }
    }

private:
    double m_fill;
    QColor m_color;
};
} // namespace

AnalyticBarCard::AnalyticBarCard(const QString &title, const QList<AnalyticChartItem> &items, Kind kind, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("analyticCard"));
    setAccessibleName(title);
    setAttribute(Qt::WA_StyledBackground);
    // QLabel is a QFrame too, so the selector includes the object name to keep the border off the
    // labels inside the card.
    setStyleSheet(QStringLiteral("QFrame#analyticCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(6);
    auto *heading = new QLabel(title, this);
    AppStyles::subtitle().applyTo(heading);
    column->addWidget(heading);
    column->addSpacing(6);
    for (const AnalyticChartItem &item : items) {
        auto *top = new QHBoxLayout();
        auto *label = new QLabel(item.label, this);
        AppStyles::itemLabel().applyTo(label);
        label->setWordWrap(true);
        top->addWidget(label, 1);
        const QString share = QStringLiteral(" (") + AnalyticMath::percentText(item.percentage) + QStringLiteral("%)");
        auto *right = new QLabel((kind == Kind::payment ? AppPrices::doubleToString(item.revenue)
                                                        : QString::number(item.count))
                                     + share,
                                 this);
        AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(right);
        top->addWidget(right, 0, Qt::AlignRight);
        column->addLayout(top);
        auto *track = new AnalyticBarTrack(item.fill, AnalyticMath::barColor(item.label), this);
        // The bar is painted without text, so its accessible name repeats the row: label A with
        // count 12 and percent text 30 reads "A: 12 (30%)".
        track->setAccessibleName(item.label + QStringLiteral(": ") + right->text());
        column->addWidget(track);
        // This is the item's own fill, taken before the clamp in AnalyticBarTrack.
        m_fills << item.fill;
        auto *below = new QLabel(kind == Kind::payment ? AnalyticMath::pedidosText(item.count)
                                                       : AppPrices::doubleToString(item.revenue),
                                 this);
        TextStyle small = AppStyles::caption().withColor(AppColors::textMuted());
        small = small.withPixelSize(12);
        small.applyTo(below);
        column->addWidget(below);
        column->addSpacing(6);
    }
    // Spare height collects under the last item, so the rows stay together at the top when the
    // card is stretched.
    column->addStretch(1);
}
