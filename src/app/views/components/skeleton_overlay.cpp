/*
 * Hides a card's content and paints grey bones in its place, lit by a moving gradient. The
 * constructor lays the overlay over the card, watches the card's events and starts an endless
 * animation whose ticks request repaints. Each paint calls bones(), which walks the card's current
 * widgets through collect(), so no list is stored and a changed layout shows at the next frame.
 */
#include "skeleton_overlay.h"

#include "helpers/app_colors.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

namespace {
constexpr int kSweepMs = 1400;
constexpr qreal kBoneRadius = 6;
constexpr qreal kCardRadius = 12;
} // namespace

SkeletonOverlay::SkeletonOverlay(QWidget *card) : QWidget(card)
{
    setObjectName(QStringLiteral("skeletonOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Carregando"));
    setGeometry(card->rect());
    // The overlay is in no layout, so it learns of the card's new size only through this filter.
    card->installEventFilter(this);
    raise();
    m_sweep = new QVariantAnimation(this);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(kSweepMs);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_sweep->start();
}

bool SkeletonOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request may follow newly added children, so the overlay is also raised above them
    // again. The event still goes on to the card.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void SkeletonOverlay::collect(QWidget *widget, QList<QRectF> &out) const
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Skipping the overlay itself keeps it from becoming a bone. isVisible() also needs
        // visible ancestors, so a card that is not shown yet gives no bones.
        if (!w || w == this || !w->isVisible() || w->width() <= 0)
            continue;
        // The overlay sits at the card's origin, so card coordinates are its own coordinates too.
        const QRectF box(w->mapTo(parentWidget(), QPoint(0, 0)), QSizeF(w->size()));
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A label with a picture becomes one bone of its full size; one with neither picture
            // nor text leaves no bone.
            if (!label->pixmap().isNull() || label->text().isEmpty()) {
                if (!label->pixmap().isNull())
                    out << box;
                continue;
            }
            // One bar per line of text, the last one shorter, as a paragraph looks.
            const QFontMetrics fm(label->font());
            const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            // The height of 10000 leaves room for the text to wrap freely, so the result is the
            // size it really needs.
            const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, w->width()), 10000), flags, label->text());
            // A text 60 high with a line spacing of 20 gives 3 bars; the count stays between 1 and
            // 6.
            const int lines = std::clamp(need.height() / std::max(1, fm.lineSpacing()), 1, 6);
            const qreal barHeight = fm.height() * 0.7;
            // Bars start at the top of a box that is high enough. If 60 pixels of lines meet a box
            // of 50, they move up by 5 so that the excess is split between both ends.
            qreal top = box.top() + (std::min<qreal>(box.height(), lines * fm.lineSpacing()) - lines * fm.lineSpacing()) / 2;
            for (int i = 0; i < lines; ++i) {
                const qreal width = std::min<qreal>(box.width(), need.width()) * (i == lines - 1 && lines > 1 ? 0.6 : 1.0);
                qreal left = box.left();
                if (label->alignment() & Qt::AlignHCenter)
                    left += (box.width() - width) / 2;
                out << QRectF(left, top + i * fm.lineSpacing() + (fm.lineSpacing() - barHeight) / 2, width, barHeight);
            }
            continue;
        }
        // Hidden children do not count, so a container with nothing visible inside is one bone. A
        // button is one bone even with visible children.
        const bool leaf = std::none_of(w->children().cbegin(), w->children().cend(), [](QObject *o) {
            auto *cw = qobject_cast<QWidget *>(o);
            return cw && cw->isVisible();
        });
        if (leaf || qobject_cast<QAbstractButton *>(w))
            out << box;
        else
            collect(w, out);
    }
}

QList<QRectF> SkeletonOverlay::bones() const
{
    QList<QRectF> out;
    if (parentWidget())
        collect(parentWidget(), out);
    return out;
}

void SkeletonOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hide the real content inside the card's border.
    QPainterPath inside;
    // The fill starts 1 pixel in, so its radius is 1 less than the card's to run parallel to the
    // border.
    inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius - 1, kCardRadius - 1);
    p.fillPath(inside, AppColors::surface());

    const QColor bone = AppColors::blend(AppColors::surface(), AppColors::textMuted(), 0.16);
    const QColor shine = AppColors::blend(AppColors::surface(), AppColors::textMuted(), 0.05);
    const qreal t = m_sweep->currentValue().toReal();
    const qreal band = std::max<qreal>(80, width() * 0.5);
    // For a width of 300 the band is 150 and the centre runs from -150 to 450. The gradient then
    // ends at 0 on the first frame and starts at 300 on the last, so the loop restarts with the
    // light out of sight.
    const qreal centre = -band + t * (width() + 2 * band);
    QLinearGradient sweep(centre - band, 0, centre + band, 0);
    sweep.setColorAt(0.0, bone);
    sweep.setColorAt(0.5, shine);
    sweep.setColorAt(1.0, bone);
    QPainterPath bonesPath;
    // Half the height is the limit: a bar 8 high gets a radius of 4 and round ends.
    for (const QRectF &r : bones())
        bonesPath.addRoundedRect(r, std::min(kBoneRadius, r.height() / 2), std::min(kBoneRadius, r.height() / 2));
    p.fillPath(bonesPath, sweep);
}
