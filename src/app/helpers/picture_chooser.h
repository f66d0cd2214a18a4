#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

struct PickedPicture {
    QString fileName; // the name alone, without its folder
    QByteArray bytes; // the file's own bytes, sent as they are
};

// The system's file chooser for one picture. A file that is too large or is not a picture is
// refused here, with a notice, so nothing unreadable is ever uploaded.
class PictureChooser
{
public:
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;

    // None when cancelled or refused.
    static QCoro::Task<std::optional<PickedPicture>> choose(QWidget *parent);
    // Reads and checks one file; none after the refusal notice.
    static std::optional<PickedPicture> load(const QString &path);
    // Why these bytes cannot be sent, or none when they can.
    static std::optional<QString> refusal(const QByteArray &bytes);
    // The chooser's filter: "Imagens (*.png *.jpg *.jpeg *.webp *.gif)".
    static QString nameFilter();
};
