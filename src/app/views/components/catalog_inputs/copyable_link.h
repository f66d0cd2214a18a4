#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QVariantAnimation>

// The storefront link in a rounded box: a click copies it, says "Link copiado!" and shows a green
// check in place of the copy icon for 2 seconds (a new click starts the 2 seconds again).
class CopyableLink : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CopyableLink(const QString &link, bool compact = false, QWidget *parent = nullptr);
    ~CopyableLink() override;

    QString link() const { return text(); }
    bool isCompact() const { return m_compact; }
    bool isCopied() const { return m_copied; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void copy();
    void highlight(bool on);

    bool m_compact = false;
    bool m_copied = false;
    qreal m_hover = 0; // 0..1, follows the pointer over 150 ms
    QVariantAnimation m_hoverAnimation;
    QTimer m_copiedTimer;
};
