#pragma once

#include <QFrame>

class CustomButton;
class QHBoxLayout;
class QVBoxLayout;

// A row of the coupon and schedule lists: a card that opens its item on a click, Enter or Space,
// with its texts in a column and "Remover" at the end.
class StoreListRow : public QFrame
{
    Q_OBJECT
public:
    // `removeDescription` tells a reader which item "Remover" removes ("Cupom BEMVINDO10").
    StoreListRow(const QString &objectName, const QString &removeDescription, QWidget *parent = nullptr);

    CustomButton *removeButton() const { return m_remove; }
    void setRemoving(bool removing);

signals:
    void activated();
    void removePressed();

protected:
    // Where the subclass puts its texts, beside "Remover".
    QVBoxLayout *column() const { return m_column; }

    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_column = nullptr;
    CustomButton *m_remove = nullptr;
};
