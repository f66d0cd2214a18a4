/*
 * Paints a loading skeleton over a target widget while the target's own background stays in view.
 * Showing and hiding the shimmer starts and stops the animation, whose value is stored in m_phase
 * and triggers a repaint. Each paint has collect() walk the target's widgets for bones and for the
 * areas to blank, fills those areas with the surface colour and then draws the bones with the
 * gradient. The event filter keeps size and stacking in step with the target.
 */
#include "skeleton_shimmer.h"

#include "helpers/app_colors.h"
#include "views/components/inputs/form_field.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int kSweepMs = 1400;

// A label's bones: one bar per line of text, as wide as the text, where the text sits.
void labelBones(const QLabel *label, const QRectF &area, QList<QRectF> &out)
{
    if (label->text().isEmpty()) {
        out << area; // a picture
        return;
    }
    const QFontMetricsF fm(label->font());
    // Counts lines from the label's height, not from its text: 59 high at a spacing of 20 gives 60
    // / 20 = 3. The extra pixel keeps a slightly short label from losing a line, and a very low
    // one still gets one bar.
    const int lines = std::max(1, int(std::floor((area.height() + 1) / fm.lineSpacing())));
    const qreal textWidth = fm.horizontalAdvance(label->text());
    const qreal barHeight = std::max<qreal>(8, fm.height() * 0.7);
    // Centres the group of bars: with height 60, 3 lines, spacing 20 and bars of 12, the first
    // starts (60 - 40 - 12) / 2 = 4 below the top.
    const qreal top = area.top() + (area.height() - (lines - 1) * fm.lineSpacing() - barHeight) / 2;
    for (int i = 0; i < lines; ++i) {
        const bool last = i == lines - 1;
        // A single line is as wide as its text, up to the label's width. With several lines the
        // bars take the full width and the last one 60% of it.
        const qreal w = lines == 1 ? std::min(area.width(), textWidth) : area.width() * (last ? 0.6 : 1.0);
        QRectF bone(area.left(), top + i * fm.lineSpacing(), w, barHeight);
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignHCenter)
            bone.moveLeft(area.left() + (area.width() - w) / 2);
        else if (align & Qt::AlignRight)
            bone.moveLeft(area.right() - w);
        out << bone;
    }
}
} // namespace

SkeletonShimmer::SkeletonShimmer(QWidget *target) : QWidget(target), m_target(target)
{
    setObjectName(QStringLiteral("skeletonShimmer"));
    // Nothing under a skeleton can be used yet.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Carregando"));
    m_sweep.setStartValue(0.0);
    m_sweep.setEndValue(1.0);
    m_sweep.setDuration(kSweepMs);
    m_sweep.setLoopCount(-1);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
    // The target's layout does not manage this widget, so resizes and new children are noticed
    // through the filter.
    target->installEventFilter(this);
    setGeometry(target->rect());
    raise();
}

bool SkeletonShimmer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        // A new child is stacked on top, hence the raise. A layout request can move children
        // without resizing the target, so the bones are painted again.
        if (event->type() == QEvent::Resize)
            setGeometry(m_target->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();
        else if (event->type() == QEvent::LayoutRequest)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

void SkeletonShimmer::collect(QWidget *widget, QList<QRectF> &out, QList<QRectF> *covers) const
{
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // isHidden() is true only for widgets hidden themselves, so bones can be found before the
        // target is on screen.
        if (!w || w == this || w->isHidden() || w->geometry().isEmpty())
            continue;
        const QRectF area(w->mapTo(m_target, QPoint(0, 0)), QSizeF(w->size()));
        // These widgets get their whole area blanked. A label's bars are smaller than the label,
        // so its real text would otherwise show around them.
        const bool leaf = w->property("skeletonBone").toBool() || qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                          || qobject_cast<FormField *>(w);
        if (leaf && covers)
            *covers << area;
        // Tested first, so that a marked widget is one bone even if it is a label or a container
        // with children.
        if (w->property("skeletonBone").toBool()) {
            out << area;
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            labelBones(label, area, out);
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<FormField *>(w)) {
            out << area;
        } else if (auto *frame = qobject_cast<QFrame *>(w); frame && frame->frameShape() == QFrame::HLine) {
            out << area;
        } else if (w->children().isEmpty()) {
            out << area; // a widget that paints itself (a status pill, a picture)
        } else {
            // A plain container gets no bone of its own, only its children do.
            collect(w, out, covers);
        }
    }
}

// Passes no covers list, as only the shapes are wanted. The result is empty once the target is
// gone.
QList<QRectF> SkeletonShimmer::bones() const
{
    QList<QRectF> out;
    if (m_target)
        collect(m_target, out, nullptr);
    return out;
}

void SkeletonShimmer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor surface = AppColors::surface();
    // A dark theme brightens the surface variant by 18% for the bones and the bones by another 35%
    // for the light; a light theme uses the variant as it is and blends towards white.
    const QColor bone = AppColors::isDark() ? AppColors::surfaceVariant().lighter(118) : AppColors::surfaceVariant();
    const QColor shine = AppColors::isDark() ? bone.lighter(135) : AppColors::blend(bone, Qt::white, 0.75);

    // The card's own face stays; only what sits on it is covered.
    QList<QRectF> found;
    QList<QRectF> covers;
    if (m_target)
        collect(m_target, found, &covers);
    QPainterPath bones;
    for (const QRectF &r : found) {
        const qreal radius = std::min<qreal>(8, r.height() / 2);
        bones.addRoundedRect(r, radius, radius);
    }
    // Must come before the bones are filled, or it would paint over them.
    for (const QRectF &r : covers)
        p.fillRect(r, surface);

    // The band travels from beyond the left edge to beyond the right edge.
    const qreal band = std::max<qreal>(120, width() * 0.35);
    // For a width of 400 the band is 140, and x runs from -140 at phase 0 to 540 at phase 1.
    const qreal x = -band + (width() + 2 * band) * m_phase;
    // The end point lies lower than the start by a fifth of the height, which tilts the band.
    QLinearGradient gradient(QPointF(x - band / 2, 0), QPointF(x + band / 2, height() * 0.2));
    gradient.setColorAt(0.0, bone);
    gradient.setColorAt(0.5, shine);
    gradient.setColorAt(1.0, bone);
    p.fillPath(bones, gradient);
}

// Starting after a stop begins the sweep again from phase 0.
void SkeletonShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_sweep.start();
}

void SkeletonShimmer::hideEvent(QHideEvent *event)
{
    m_sweep.stop();
    QWidget::hideEvent(event);
}
