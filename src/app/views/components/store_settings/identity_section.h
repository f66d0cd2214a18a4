/*
 * Declares the form section that edits the store's identity and keeps track of whether its public
 * link is being changed. The slug as loaded is held apart from the slug field, and comparing the
 * two tells a changed link from an untouched one. Saving reads the current widgets through
 * payload(), whichever pane is visible.
 */
#pragma once

#include "store_form_section.h"

#include "models/catalog/store_settings.h"

#include <optional>

class BrandColorField;
class CopyableLink;
class CustomTextField;
class QLabel;
class QPushButton;
class StorePicturePicker;

// "Identidade e link": logo and cover, brand colour, name, description, phones and the
// storefront link (slug), which is shown until "Editar" opens it for change.
class IdentitySection : public StoreFormSection
{
    Q_OBJECT
public:
    explicit IdentitySection(const StoreSettings &settings, QWidget *parent = nullptr);

    Json payload() const override;

    // The store had a link and the typed one differs: saving breaks the old address.
    bool slugChanged() const;
    // Stays the slug the section was built with; typing in the field does not alter it.
    std::optional<QString> savedSlug() const { return m_savedSlug; }
    QString domain() const { return m_domain; }
    bool editingSlug() const { return m_editing; }
    // A false is honoured only when a slug is saved, so read editingSlug() afterwards instead of
    // assuming the argument took effect.
    void setEditingSlug(bool editing);

    StorePicturePicker *logoPicker() const { return m_logo; }
    StorePicturePicker *coverPicker() const { return m_cover; }
    BrandColorField *colorField() const { return m_color; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *descriptionField() const { return m_description; }
    CustomTextField *phoneField() const { return m_phone; }
    CustomTextField *whatsappField() const { return m_whatsapp; }
    CustomTextField *slugField() const { return m_slug; }
    // Null when the store had no link at construction, as are cancelSlugButton() and
    // slugWarning(); test before using them.
    CopyableLink *link() const { return m_link; }
    QPushButton *editSlugButton() const { return m_editButton; }
    QPushButton *cancelSlugButton() const { return m_cancelButton; }
    QLabel *slugWarning() const { return m_warning; }

private:
    std::optional<QString> m_savedSlug;
    QString m_domain;
    bool m_editing = false;
    // Mirrors the colour field through its callback, and an empty value is saved as null.
    std::optional<QString> m_brandColor;

    StorePicturePicker *m_logo = nullptr;
    StorePicturePicker *m_cover = nullptr;
    BrandColorField *m_color = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_description = nullptr;
    CustomTextField *m_phone = nullptr;
    CustomTextField *m_whatsapp = nullptr;
    QWidget *m_linkView = nullptr;
    CopyableLink *m_link = nullptr;
    QPushButton *m_editButton = nullptr;
    QWidget *m_linkEdit = nullptr;
    QLabel *m_warning = nullptr;
    CustomTextField *m_slug = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
