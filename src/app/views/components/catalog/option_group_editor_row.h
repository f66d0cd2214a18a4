#pragma once

#include "helpers/picture_chooser.h"
#include "models/catalog/catalog_option.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class CatalogDragHandle;
class CatalogPicturePreview;
class CustomTextField;
class QAbstractButton;
class QMenu;
class QToolButton;

// One option in the group editor: drag handle, picture, name, price, how many times it may be
// chosen, and remove. It edits its own copy of the option; option() hands back the edited record.
class OptionGroupEditorRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPriceWidth = 112;
    // Room for its hint, "Sem limite", whole: narrower, it read "Sem l…".
    static constexpr int kMaxWidth = 116;
    static constexpr int kPictureSide = 40;

    explicit OptionGroupEditorRow(const CatalogOption &option, QWidget *parent = nullptr);

    // The option with what was typed: trimmed name, price in centavos, maximum (0: no limit), and
    // the picture picked or removed here. Call after the fields validated.
    CatalogOption option() const;

    void setMaxVisible(bool visible);
    // Picking keeps the file's bytes and name and cancels a removal; removing forgets both.
    void usePicked(PickedPicture picked);
    void removePicture();
    QCoro::Task<> choosePicture();
    // The picture square's action: the chooser without a picture, else the menu.
    void onPictureClicked();
    bool hasPicture() const;

    CatalogDragHandle *handle() const { return m_handle; }
    QAbstractButton *pictureButton() const { return m_pictureButton; }
    CatalogPicturePreview *preview() const { return m_preview; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *priceField() const { return m_price; }
    CustomTextField *maxField() const { return m_max; }
    QToolButton *removeButton() const { return m_remove; }
    // The open "Trocar foto" / "Remover foto" menu, if any.
    QMenu *pictureMenu() const;

signals:
    void removeRequested();

private:
    void refreshPicture();

    CatalogOption m_option;
    CatalogDragHandle *m_handle = nullptr;
    QAbstractButton *m_pictureButton = nullptr;
    CatalogPicturePreview *m_preview = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_price = nullptr;
    CustomTextField *m_max = nullptr;
    QToolButton *m_remove = nullptr;
    QPointer<QMenu> m_menu;
};
