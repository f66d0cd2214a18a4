#pragma once

#include <QCoroTask>
#include <QWidget>

// "Onde encontrar os dados no Anota AI": where the Anota AI panel shows the store's id and
// integration key, with a link to that page and a picture of it.
class AnotaAIHelpDialog : public QWidget
{
    Q_OBJECT
public:
    static const QString kPicture;

    explicit AnotaAIHelpDialog(QWidget *parent = nullptr);

    // Shows the dialog above `context`'s window and waits until it closes.
    static QCoro::Task<> open(QWidget *context);

private:
    void onLinkActivated();
};
