#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler is reported, not fatal.
class RidodorApplication : public QApplication
{
    Q_OBJECT
public:
    RidodorApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void loadQtTranslations();
};
