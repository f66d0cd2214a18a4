#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// Draws a widget as a loading skeleton: over it, every label, button, field and divider becomes a
// grey bone, and a light band sweeps across them. A widget with the property "skeletonBone" set is
// one bone as a whole (a picture). The widget keeps its real layout, so the
// skeleton has the shape of what is coming. It sweeps only while visible.
class SkeletonShimmer : public QWidget
{
    Q_OBJECT
public:
    // Covers `target` (and becomes its child) until destroyed.
    explicit SkeletonShimmer(QWidget *target);

    // Where the bones are, in this widget's coordinates (for tests and the painter).
    QList<QRectF> bones() const;
    qreal phase() const { return m_phase; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The bones, and (when asked) the whole areas of the widgets they stand for, to hide them.
    void collect(QWidget *widget, QList<QRectF> &out, QList<QRectF> *covers) const;

    QPointer<QWidget> m_target;
    QVariantAnimation m_sweep;
    qreal m_phase = 0;
};
