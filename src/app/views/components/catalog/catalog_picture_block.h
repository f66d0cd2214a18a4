#pragma once

#include "helpers/picture_chooser.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class CatalogPicturePreview;
class CustomTextField;
class QLabel;
class QPushButton;

// The product's picture in the product dialog: a preview, choose or change a file, remove it, or
// paste the address of a picture on the web. Nothing here reaches the product until the dialog is
// saved, so "Cancelar" leaves the saved picture as it was.
class CatalogPictureBlock : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogPictureBlock(std::optional<QString> currentAddress, QWidget *parent = nullptr);

    // Opens the system's file chooser; a refused or cancelled choice changes nothing.
    QCoro::Task<> chooseFile();
    // What a successful choice does: the file replaces any removal and any pasted address.
    void usePicked(PickedPicture picked);
    // "Remover": no file, no address, and the saved picture goes when the product is saved.
    void removePicture();
    void setLinkMode(bool on);

    const std::optional<PickedPicture> &picked() const { return m_picked; }
    bool removeFlag() const { return m_remove; }
    bool linkMode() const { return m_linkMode; }
    // The trimmed address to send: only while the link field is the way chosen.
    QString linkToSend() const;

    CatalogPicturePreview *preview() const { return m_preview; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *linkToggle() const { return m_linkToggle; }
    CustomTextField *linkField() const { return m_link; }

signals:
    void changed();

private:
    void refresh();

    std::optional<QString> m_current;
    std::optional<PickedPicture> m_picked;
    bool m_remove = false;
    bool m_linkMode = false;
    CatalogPicturePreview *m_preview = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_linkToggle = nullptr;
    CustomTextField *m_link = nullptr;
};
