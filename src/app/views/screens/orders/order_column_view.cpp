/*
 * Builds the column's widgets once and then updates them through setColumn(), which compares
 * title, colour and count with the last ones shown and leaves unchanged labels and style sheets
 * alone. The orders are handed on every time, because the card list makes its own comparison row
 * by row. The dot works the same way and repaints only for a new colour.
 */
#include "order_column_view.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "order_card_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kColumnDotSize = 10;

// The column's status colour as a round dot.
class OrderColumnDot : public QWidget
{
public:
    explicit OrderColumnDot(QWidget *parent) : QWidget(parent) { setFixedSize(kColumnDotSize, kColumnDotSize); }
    void setColor(const QColor &color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};
} // namespace

OrderColumnView::OrderColumnView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orderColumn"));
    setFixedWidth(kWidth);
    // A plain QWidget subclass doesn't draw its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Read as a list named by its title, its count as the description.
    AppAccessibility::setRole(this, QAccessible::List);
    setStyleSheet(QStringLiteral("#orderColumn { background: %1; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surfaceVariant())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 12, 4, 4);
    column->setSpacing(8);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(8);
    m_dot = new OrderColumnDot(this);
    header->addWidget(m_dot);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("orderColumnTitle"));
    AppStyles::subHeader().applyTo(m_title);
    // Ignoring the text's own width keeps a long title from pushing the badge out of the
    // fixed-width column.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("orderColumnCount"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(28);
    AppStyles::caption().applyTo(m_badge);
    header->addWidget(m_badge);
    column->addLayout(header);

    m_list = new OrderCardList(this);
    column->addWidget(m_list, 1);
}

QString OrderColumnView::title() const { return m_fullTitle; }

void OrderColumnView::setColumn(OrderBoardColumn column)
{
    if (column.title != m_fullTitle) {
        m_fullTitle = column.title;
        // What is left for the title after the column margins, header margins, dot, badge minimum,
        // two header gaps and 8 pixels to spare: 300 - 8 - 16 - 10 - 28 - 16 - 8 = 214. A change
        // to the header's sizes in the constructor has to be repeated here.
        const int room = kWidth - 4 * 2 - 8 * 2 - kColumnDotSize - 28 - 8 * 2 - 8;
        // Only the label gets the shortened text; m_fullTitle keeps the whole one for title() and
        // the comparison above.
        m_title->setText(m_title->fontMetrics().elidedText(column.title, Qt::ElideRight, room));
        m_title->setToolTip(column.title);
        setAccessibleName(column.title);
    }
    if (column.color != m_color) {
        m_color = column.color;
        // The cast holds because the constructor creates m_dot as an OrderColumnDot, a class the
        // header can't name.
        static_cast<OrderColumnDot *>(m_dot)->setColor(m_color);
        m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 8px; }")
                                   .arg(AppColors::css(AppColors::blend(AppColors::surfaceVariant(), m_color, 0.16)),
                                        AppColors::css(AppColors::isDark() ? m_color.lighter(140) : m_color.darker(115))));
    }
    const int count = int(column.orders.size());
    // m_count starts at -1, so even a first column with no orders writes its "0".
    if (count != m_count) {
        m_count = count;
        m_badge->setText(QString::number(count));
        const QString spoken = count == 1 ? QStringLiteral("1 pedido") : QString::number(count) + QStringLiteral(" pedidos");
        m_badge->setAccessibleName(spoken);
        setAccessibleDescription(spoken);
    }
    m_list->setOrders(std::move(column.orders));
}
