#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Draws a card as a shimmering skeleton: it covers its parent and paints, in place of every
// visible piece of content (texts, pictures, buttons), a grey bone, with a light band that
// sweeps across. The parent keeps its real layout, so the skeleton has the shape of the card
// that will replace it. The parent should be disabled: nothing in it can be used meanwhile.
class SkeletonOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonOverlay(QWidget *card);

    // The bones in the overlay's coordinates, as they would be painted now.
    QList<QRectF> bones() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void collect(QWidget *widget, QList<QRectF> &out) const;

    QVariantAnimation *m_sweep = nullptr;
};
