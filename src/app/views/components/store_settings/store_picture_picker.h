#pragma once

#include "helpers/picture_chooser.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class NetworkPicture;

// One picture of the storefront (the logo or the cover): the file picked now, else the current
// picture, else an add-photo mark. A click on it, or on "Escolher" / "Trocar", opens the system's
// file chooser; a pick replaces the previous one. Nothing is sent until the form is saved.
class StorePicturePicker : public QWidget
{
    Q_OBJECT
public:
    StorePicturePicker(const QString &label, QSize size, std::optional<QString> currentUrl, QWidget *parent = nullptr);

    std::optional<PickedPicture> picked() const { return m_picked; }
    void setPicked(std::optional<PickedPicture> picture);
    bool hasPicture() const { return m_picked.has_value() || m_hasUrl; }
    QString label() const { return m_label; }

    QAbstractButton *pictureButton() const { return m_area; }
    QPushButton *chooseButton() const { return m_button; }
    // What the picture area shows now: the picked file's image (null otherwise).
    QImage pickedImage() const { return m_image; }

    // Opens the chooser; a cancelled or refused pick leaves everything as it was.
    QCoro::Task<> choose();

signals:
    void pickedChanged();

private:
    void refresh();

    QString m_label;
    std::optional<PickedPicture> m_picked;
    QImage m_image;
    bool m_hasUrl = false;
    QAbstractButton *m_area = nullptr;
    NetworkPicture *m_network = nullptr;
    QPushButton *m_button = nullptr;
    bool m_choosing = false;
};
