#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// Renders every page and dialog with fixture data into PNG files, light and dark, offscreen.
class Gallery
{
public:
    struct Shot {
        QString name;
        QSize size;
        // Builds the page shown in the navigator; the root holds the toast and dialog layers.
        std::function<QWidget *()> page;
        // Runs once the page is laid out (open a dialog, show a toast...).
        std::function<void(QWidget *root)> after;
        // Pages that draw their own picture from fixture data (the home frame).
        std::function<QImage(bool dark)> image;
        // Also rendered at the large interface scale, to show the page holds with big text.
        bool large = false;
    };

    explicit Gallery(QDir out) : m_out(std::move(out)) {}
    static QList<Shot> shots();
    // Writes <name>-light.png and <name>-dark.png for each shot; returns the files written.
    QStringList renderAll(const QString &filter = {});
    // Only the shots marked large, named <name>-x1.5-light.png...; run in a process started with
    // the interface scale already set (QT_SCALE_FACTOR is read when the application starts).
    QStringList renderLarge(const QString &filter = {});

private:
    QString render(const Shot &shot, bool dark, const QString &suffix = {});
    QDir m_out;
};
