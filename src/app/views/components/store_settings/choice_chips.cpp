/*
 * Draws pill-shaped buttons and joins them into a single-choice row. Qt's auto-exclusive groups
 * keep the checked states apart, while ChoiceChips keeps the chosen value in m_value and reports
 * changes through one signal. A chip grows when it is checked to make room for its tick, so its
 * size hint and its painting must agree on the same widths.
 */
#include "choice_chips.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kChipHeight = 36;
constexpr int kChipPadding = 16;

class ChoiceChip : public QAbstractButton
{
public:
    ChoiceChip(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        // Exclusivity works among buttons with the same parent, so the chips must be direct
        // children of one ChoiceChips. Pressing the chip that is on leaves it on.
        setAutoExclusive(true);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(AppStyles::font(14, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // A label 60 wide needs 60 + 32 = 92 when off and 114 when on. The 22 matches the shift of
        // the text in paintEvent.
        const int check = isChecked() ? 22 : 0;
        return QSize(fontMetrics().horizontalAdvance(text()) + 2 * kChipPadding + check, kChipHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The width depends on the checked state, so the layout has to be told. Qt does not call this
    // handler for a change made inside nextCheckState, which is why both are overridden.
    void checkStateSet() override
    {
        QAbstractButton::checkStateSet();
        updateGeometry();
    }
    void nextCheckState() override
    {
        QAbstractButton::nextCheckState();
        updateGeometry();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = box.height() / 2;
        const QColor accent = AppColors::primary();
        if (isChecked()) {
            p.setPen(QPen(accent, 1));
            p.setBrush(AppColors::withAlpha(accent, 0.12));
        } else {
            p.setPen(QPen(AppColors::border(), 1));
            p.setBrush(underMouse() ? AppColors::surfaceVariant() : AppColors::surface());
        }
        p.drawRoundedRect(box, radius, radius);
        if (hasFocus())
            FocusRing::paint(p, box, radius);
        int x = kChipPadding;
        if (isChecked()) {
            QPen pen(accent, 2);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            const qreal cy = height() / 2.0;
            // At height 36 with x at 16 the points are (17, 18), (21, 22) and (29, 14); the label
            // then starts at 38.
            const QPointF tick[] = {{x + 1.0, cy}, {x + 5.0, cy + 4.0}, {x + 13.0, cy - 4.0}};
            p.drawPolyline(tick, 3);
            x += 22;
        }
        p.setPen(isChecked() ? accent : AppColors::input());
        p.setFont(font());
        p.drawText(QRect(x, 0, width() - x - kChipPadding + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};
} // namespace

ChoiceChips::ChoiceChips(const QList<QPair<QString, QString>> &choices, const QString &current, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("choiceChips"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto &[label, value] : choices) {
        auto *chip = new ChoiceChip(label, this);
        chip->setObjectName(QStringLiteral("chip_") + value);
        // Set before the connection is made, so the initial choice is not reported as chosen.
        chip->setChecked(value == current);
        if (value == current)
            m_value = value;
        const QString chipValue = value;
        connect(chip, &QAbstractButton::toggled, this, [this, chipValue](bool on) {
            // Choosing another chip toggles two of them; the one going off is ignored, leaving one
            // report per choice.
            if (!on || m_value == chipValue)
                return;
            // Stored before the signal, so a slot that calls value() reads the new choice.
            m_value = chipValue;
            emit chosen(chipValue);
        });
        row->addWidget(chip);
        m_chips << chip;
    }
    row->addStretch(1);
}

// Looks the chip up by the object name given in the constructor; null when no chip has that value.
QAbstractButton *ChoiceChips::chip(const QString &value) const
{
    return findChild<QAbstractButton *>(QStringLiteral("chip_") + value);
}
