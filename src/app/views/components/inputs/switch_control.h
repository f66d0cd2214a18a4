#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// A pill switch (1.75 × its height wide) whose knob slides over 300 ms; accent when on, the
// outline grey when off; an optional one-line label at its right. A click reports the opposite
// value through toggled().
class SwitchControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SwitchControl(const QString &label = {}, QWidget *parent = nullptr);

    void setTrackHeight(int height);
    int trackHeight() const { return m_trackHeight; }
    // 0 when off, 1 when on; in between while sliding.
    qreal knobPosition() const { return m_position; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override;

private:
    void slideTo(bool on);

    int m_trackHeight = 24;
    qreal m_position = 0;
    QVariantAnimation m_slide;
};
