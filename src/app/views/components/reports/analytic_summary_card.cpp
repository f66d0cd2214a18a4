/*
 * Lays out one summary figure as a card: a tinted icon badge beside a wrapping caption, with the
 * value in large bold text below. The constructor does all the work, and the value's label is the
 * one child kept as a member, so value() reads the text straight back from it.
 */
#include "analytic_summary_card.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AnalyticSummaryCard::AnalyticSummaryCard(AppIcons::Shape icon, const QString &caption, const QString &value,
                                         const QColor &color, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("analyticSummaryCard"));
    setAccessibleName(caption + QStringLiteral(": ") + value);
    setAttribute(Qt::WA_StyledBackground);
    // The rule names this object because QLabel is a QFrame too: a plain QFrame rule would draw
    // the border around the badge and the texts as well.
    setStyleSheet(QStringLiteral("QFrame#analyticSummaryCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    auto *badge = new QLabel(this);
    // A 20 pixel icon centred in 36 leaves 8 pixels of tint on each side.
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(AppIcons::pixmap(icon, color, 20, devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(AppColors::css(AppColors::withAlpha(color, 0.14))));
    top->addWidget(badge);
    auto *captionLabel = new QLabel(caption, this);
    captionLabel->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(captionLabel);
    // The stretch gives the caption the rest of the row, so long text wraps there.
    top->addWidget(captionLabel, 1);
    column->addLayout(top);
    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("analyticSummaryValue"));
    TextStyle big = AppStyles::title().withColor(color);
    big.font.setWeight(QFont::Bold);
    big.applyTo(m_value);
    column->addWidget(m_value);
}

QString AnalyticSummaryCard::value() const
{
    return m_value->text();
}
