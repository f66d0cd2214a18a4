/*
 * Draws one selectable row of the store settings list and keeps its look in step with two flags,
 * checked and pending. The constructor fills the labels from StoreSectionInfo; later setSelected
 * and setPending change a flag and refresh what depends on it. The row background, hover tint and
 * focus ring are painted by hand, while the child labels and the dot paint themselves on top.
 */
#include "store_section_item.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/focus_ring.h"
#include "views/components/store_settings/store_section_info.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kSectionIconSize = 22;
constexpr int kSectionDotSize = 8;
constexpr qreal kSectionItemRadius = 12;

// The small warning dot of a section with steps to do.
class SectionDot : public QWidget
{
public:
    explicit SectionDot(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(kSectionDotSize, kSectionDotSize);
        // Presses on the dot go through to the row, so it does not leave a dead spot in the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::warning());
        p.drawEllipse(QRectF(rect()));
    }
};
} // namespace

StoreSectionItem::StoreSectionItem(SecaoDaLoja section, QWidget *parent) : QAbstractButton(parent), m_section(section)
{
    const StoreSectionInfo &info = StoreSectionInfo::of(section);
    setText(info.label);
    // Needed for setSelected: QAbstractButton ignores setChecked on a button that is not
    // checkable.
    setCheckable(true);
    // Repaints the row when the pointer enters or leaves, which keeps the underMouse() branch of
    // paintEvent current.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kSectionIconSize, kSectionIconSize);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_label = new QLabel(info.label, this);
    m_label->setObjectName(QStringLiteral("sectionLabel"));
    m_label->setWordWrap(true);
    m_label->setFont(AppStyles::font(14, QFont::DemiBold));
    texts->addWidget(m_label);
    m_description = new QLabel(info.description, this);
    m_description->setObjectName(QStringLiteral("sectionDescription"));
    m_description->setWordWrap(true);
    m_description->setProperty("muted", true);
    // The font goes first because the height limit below is read from its metrics: a line spacing
    // of 16 gives 16 * 2 + 2 = 34 pixels.
    m_description->setFont(AppStyles::font(12, QFont::Normal));
    // Two lines at most.
    m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    m_dot = new SectionDot(this);
    m_dot->setObjectName(QStringLiteral("pendingDot"));
    // Starts hidden to match m_pending, which is false until setPending is called.
    m_dot->hide();
    row->addWidget(m_dot, 0, Qt::AlignTop);
    for (QLabel *label : {m_icon, m_label, m_description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    refreshIcon();
    refreshAccessible();
}

void StoreSectionItem::setPending(bool pending)
{
    m_pending = pending;
    m_dot->setVisible(pending);
    refreshAccessible();
}

// The check state is set first because refreshIcon and paintEvent both read it.
void StoreSectionItem::setSelected(bool selected)
{
    setChecked(selected);
    refreshIcon();
    update();
}

void StoreSectionItem::refreshIcon()
{
    const StoreSectionInfo &info = StoreSectionInfo::of(m_section);
    const QColor color = isChecked() ? AppColors::primary() : AppColors::textMuted();
    m_icon->setPixmap(AppIcons::pixmap(info.icon, color, kSectionIconSize, devicePixelRatioF()));
    // An empty style sheet drops the override, so an unselected label goes back to its inherited
    // colour.
    m_label->setStyleSheet(isChecked() ? QStringLiteral("color: %1;").arg(AppColors::css(AppColors::primary())) : QString());
}

void StoreSectionItem::refreshAccessible()
{
    const StoreSectionInfo &info = StoreSectionInfo::of(m_section);
    setAccessibleName(info.label);
    setAccessibleDescription(m_pending ? info.description + QStringLiteral(". Falta configurar.") : info.description);
}

// The icon pixmap and the label's style sheet hold fixed colours, so a palette or style change has
// to make them again.
void StoreSectionItem::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
}

void StoreSectionItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel is left free on each side: a 200 x 60 row gives a 198 x 58 box.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(AppColors::primary(), 0.10));
        p.drawRoundedRect(box, kSectionItemRadius, kSectionItemRadius);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withAlpha(AppColors::input(), 0.06));
        p.drawRoundedRect(box, kSectionItemRadius, kSectionItemRadius);
    }
    // Painted last so that the ring lies over the selected or hover fill.
    if (hasFocus())
        FocusRing::paint(p, box, kSectionItemRadius);
}
