#pragma once

#include <QAbstractButton>

// A compact check box with a title and an optional muted subtitle; reports true or false.
class CheckboxControl : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CheckboxControl(const QString &title = {}, const QString &subtitle = {}, QWidget *parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QRect titleRect(int width) const;
    QRect subtitleRect(int width) const;

    QString m_subtitle;
};
