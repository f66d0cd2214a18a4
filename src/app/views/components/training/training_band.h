#pragma once

#include <QWidget>

// Across the top of every page while training: nothing on screen is real, and the way out.
class TrainingBand : public QWidget
{
    Q_OBJECT
public:
    explicit TrainingBand(QWidget *parent = nullptr);

    static QString text() { return QStringLiteral("Modo treino — nenhum pedido é real"); }

private:
    void follow(bool active);
};
