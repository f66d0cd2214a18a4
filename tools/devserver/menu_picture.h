#pragma once

#include <QByteArray>
#include <QString>

// The pictures of the demo menu, drawn here on request: a plate in a colour taken from the
// dish's name, with its initial. Needs a QGuiApplication (fonts).
class MenuPicture
{
public:
    static QByteArray png(const QString &label, int size = 320);
};
