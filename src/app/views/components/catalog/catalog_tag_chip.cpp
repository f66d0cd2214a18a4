/*
 * Paints a checkable pill by hand, with the checked state kept by QAbstractButton deciding both
 * the width that sizeHint() asks for and the colours and check mark that paintEvent() draws.
 */
#include "catalog_tag_chip.h"

#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"

#include <QPainter>

namespace {
constexpr int kChipHeight = 32;
constexpr int kChipPadding = 14;
constexpr int kChipCheck = 14;
// Shared by measuring and painting; a different font in either place would cut the label or leave
// a gap.
QFont tagChipFont() { return AppStyles::font(13, QFont::Medium); }
} // namespace

CatalogTagChip::CatalogTagChip(const QString &value, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_value(value)
{
    setObjectName(QStringLiteral("tagChip"));
    AppAccessibility::setRole(this, QAccessible::CheckBox);
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Repaints the chip when the mouse enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The check mark changes the width, so the layout has to ask for sizeHint() again after each
    // toggle.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize CatalogTagChip::sizeHint() const
{
    const int text = QFontMetrics(tagChipFont()).horizontalAdvance(this->text());
    const int check = isChecked() ? kChipCheck + 6 : 0;
    // A label 50 wide gives 28 + 50 + 2 = 80 unchecked, and 100 once the mark and its gap of 6 add
    // 20.
    return {kChipPadding * 2 + text + check + 2, kChipHeight};
}

void CatalogTagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the antialiased outline: 32 high gives a pill of 30 and a radius
    // of 15.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = pill.height() / 2;
    const QColor accent = AppColors::primary();
    if (isChecked()) {
        p.setPen(QPen(accent, 1.2));
        p.setBrush(AppColors::withAlpha(accent, 0.12));
    } else {
        p.setPen(QPen(underMouse() ? AppColors::outline() : AppColors::border(), 1));
        p.setBrush(AppColors::surface());
    }
    p.drawRoundedRect(pill, radius, radius);
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), radius + 1);

    qreal x = kChipPadding;
    if (isChecked()) {
        const QPixmap check = AppIcons::pixmap(AppIcons::check, accent, kChipCheck);
        p.drawPixmap(QRectF(x, (height() - kChipCheck) / 2.0, kChipCheck, kChipCheck), check, check.rect());
        x += kChipCheck + 6;
    }
    p.setFont(tagChipFont());
    p.setPen(isChecked() ? accent : AppColors::input());
    p.drawText(QRectF(x, 0, width() - x - kChipPadding + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
