#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

// A yes/no question with the logo on top: "Cancelar" and a red confirm button.
class RequestChoiceDialog : public QWidget
{
    Q_OBJECT
public:
    RequestChoiceDialog(const QString &title, const QString &message, const QString &confirmLabel, QWidget *parent = nullptr);

    // true only for the confirm button.
    static QCoro::Task<bool> ask(QWidget *context, QString title, QString message, QString confirmLabel);
};
