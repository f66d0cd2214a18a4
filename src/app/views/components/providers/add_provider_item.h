#pragma once

#include <QFrame>

// The card that adds a connection: a circled plus and "Adicionar nova conexão".
class AddProviderItem : public QFrame
{
    Q_OBJECT
public:
    explicit AddProviderItem(QWidget *parent = nullptr);

signals:
    void pressed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
