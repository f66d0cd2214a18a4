/*
 * Edits how the store presents itself: pictures, brand colour, name, description, phones and the
 * link of its menu. The constructor builds the form from the settings, and payload() reads the
 * fields back when the section is saved. The link has two faces, a copyable view and an editor,
 * and setEditingSlug shows one of them at a time. The slug loaded at construction decides which
 * controls exist, what cancelling goes back to and whether slugChanged reports a change.
 */
#include "identity_section.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/phone_input_formatter.h"
#include "store_picture_picker.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both pictures have the same height, 88 pixels, so they line up side by side.
const QSize kIdentityLogoSize(88, 88);
const QSize kIdentityCoverSize(200, 88);

QPushButton *identityTextButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    // A fixed size leaves the spare width of the row to the link or the field beside the button.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

CustomTextField *identityPhoneField(const QString &hint, const std::optional<QString> &value, QWidget *parent)
{
    auto *field = new CustomTextField(hint, parent);
    field->setKeyboard(CustomTextField::Keyboard::phone);
    field->addMask(new PhoneInputFormatter());
    // The stored number is formatted before it is shown, and a missing one leaves the field empty.
    field->setText(PhoneInputFormatter::formatar(value.value_or(QString())));
    return field;
}
} // namespace

// The brand colour starts from the settings because the colour field reports through a callback:
// if it is never touched, payload() still sends the loaded colour.
IdentitySection::IdentitySection(const StoreSettings &settings, QWidget *parent)
    : StoreFormSection(parent), m_domain(settings.storefrontDomain), m_brandColor(settings.brandColor)
{
    setObjectName(QStringLiteral("identitySection"));
    // An empty slug is treated like none, so wherever m_savedSlug is set it holds a real link. The
    // warning, the cancel button and the copyable link rely on this.
    if (settings.slug && !settings.slug->isEmpty())
        m_savedSlug = settings.slug;
    m_editing = !m_savedSlug;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *pictures = new QHBoxLayout();
    pictures->setSpacing(24);
    m_logo = new StorePicturePicker(QStringLiteral("Logo"), kIdentityLogoSize, settings.logoUrl, this);
    m_logo->setObjectName(QStringLiteral("logoPicker"));
    m_cover = new StorePicturePicker(QStringLiteral("Capa"), kIdentityCoverSize, settings.coverUrl, this);
    m_cover->setObjectName(QStringLiteral("coverPicker"));
    pictures->addWidget(m_logo);
    pictures->addWidget(m_cover);
    pictures->addStretch(1);
    column->addLayout(pictures);

    m_color = new BrandColorField(settings.brandColor, [this](const std::optional<QString> &colour) { m_brandColor = colour; }, this);
    column->addWidget(m_color);

    m_name = new CustomTextField(QStringLiteral("Pizzaria do João"), this);
    m_name->setObjectName(QStringLiteral("storeName"));
    m_name->setText(settings.name);
    // Spaces alone do not count as a name, which agrees with payload(), where the text is trimmed.
    m_name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Informe o nome");
        return std::nullopt;
    });
    column->addWidget(new LabeledField(QStringLiteral("Nome da loja"), m_name, {}, this));

    m_description = new CustomTextField(QStringLiteral("Pizza artesanal em forno a lenha"), this);
    m_description->setObjectName(QStringLiteral("storeDescription"));
    m_description->setMaxLines(2);
    m_description->setText(settings.description.value_or(QString()));
    column->addWidget(new LabeledField(QStringLiteral("Descrição"), m_description, {}, this));

    auto *phones = new QHBoxLayout();
    phones->setSpacing(16);
    m_phone = identityPhoneField(QStringLiteral("(19) 3333-4444"), settings.phone, this);
    m_phone->setObjectName(QStringLiteral("storePhone"));
    m_whatsapp = identityPhoneField(QStringLiteral("(19) 99999-8888"), settings.whatsapp, this);
    m_whatsapp->setObjectName(QStringLiteral("storeWhatsapp"));
    phones->addWidget(new LabeledField(QStringLiteral("Telefone"), m_phone, {}, this), 1);
    phones->addWidget(new LabeledField(QStringLiteral("WhatsApp"), m_whatsapp, {}, this), 1);
    column->addLayout(phones);

    column->addWidget(divider(this));
    column->addWidget(subtitle(QStringLiteral("Link do cardápio"), this));

    // The saved link, copyable, until "Editar".
    m_linkView = new QWidget(this);
    m_linkView->setObjectName(QStringLiteral("slugView"));
    auto *viewRow = new QHBoxLayout(m_linkView);
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->setSpacing(12);
    if (m_savedSlug) {
        m_link = new CopyableLink(QStringLiteral("https://") + *m_savedSlug + QStringLiteral(".") + m_domain, false, m_linkView);
        m_link->setObjectName(QStringLiteral("storefrontLink"));
        viewRow->addWidget(m_link, 1);
    }
    // Created even when there is no saved slug, so connecting it below needs no null check; in
    // that case it sits in the hidden view.
    m_editButton = identityTextButton(QStringLiteral("Editar"), QStringLiteral("editSlug"), m_linkView);
    viewRow->addWidget(m_editButton);
    column->addWidget(m_linkView);

    // The link being chosen or changed.
    m_linkEdit = new QWidget(this);
    m_linkEdit->setObjectName(QStringLiteral("slugEditor"));
    auto *editColumn = new QVBoxLayout(m_linkEdit);
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->setSpacing(8);
    // The warning is about losing a link that already works, so a store choosing its first one
    // does not get it and m_warning stays null.
    if (m_savedSlug) {
        m_warning = warning(QStringLiteral("Ao salvar, o link atual deixa de funcionar e quem já o tem não encontra mais o cardápio."),
                            m_linkEdit, "slugWarning");
        editColumn->addWidget(m_warning);
    }
    auto *slugRow = new QHBoxLayout();
    slugRow->setSpacing(8);
    m_slug = new CustomTextField(QStringLiteral("pizzaria-do-joao"), m_linkEdit);
    m_slug->setObjectName(QStringLiteral("storeSlug"));
    m_slug->setAccessibleLabel(QStringLiteral("Link do cardápio"));
    m_slug->setText(m_savedSlug.value_or(QString()));
    // Checked here, before the change of link is confirmed: a link the backend refuses would
    // otherwise be asked about first and turned down after.
    m_slug->setValidator([](const QString &text) -> std::optional<QString> {
        static const QRegularExpression kSlug(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        const QString slug = text.trimmed();
        // An empty link passes the check, so a store can be saved without having chosen one.
        if (slug.isEmpty())
            return std::nullopt;
        // The pattern wants groups of lowercase letters or digits joined by single hyphens:
        // "pizza-do-joao" passes, while "pizza--joao" and "-pizza" fail. "ab" fits the pattern but
        // is turned down for its length.
        if (slug.size() < 3 || slug.size() > 60 || !kSlug.match(slug).hasMatch())
            return QStringLiteral("Use de 3 a 60 letras minúsculas, números e hífen (sem espaço nem acento)");
        return std::nullopt;
    });
    slugRow->addWidget(m_slug, 1, Qt::AlignTop);
    auto *suffix = new QLabel(QStringLiteral(".") + m_domain, m_linkEdit);
    suffix->setObjectName(QStringLiteral("slugDomain"));
    suffix->setFont(AppStyles::font(15, QFont::Medium));
    suffix->setMinimumHeight(48);
    slugRow->addWidget(suffix, 0, Qt::AlignTop);
    // Cancelling needs a saved link to go back to, so without one the button is not created and
    // m_cancelButton stays null.
    if (m_savedSlug) {
        m_cancelButton = identityTextButton(QStringLiteral("Cancelar"), QStringLiteral("cancelSlug"), m_linkEdit);
        slugRow->addWidget(m_cancelButton, 0, Qt::AlignTop);
    }
    editColumn->addLayout(slugRow);
    editColumn->addWidget(note(QStringLiteral("É o link que você manda para os clientes. Só letras minúsculas, números e hífen."),
                               m_linkEdit, "slugHelp"));
    column->addWidget(m_linkEdit);

    connect(m_editButton, &QPushButton::clicked, this, [this] {
        // The editor is shown first, so that the field is visible when it takes the focus.
        setEditingSlug(true);
        m_slug->setFocus(Qt::OtherFocusReason);
    });
    if (m_cancelButton) {
        connect(m_cancelButton, &QPushButton::clicked, this, [this] {
            // payload() and slugChanged() read this field even while it is hidden, so the
            // abandoned text has to be put back or it would still be saved. The error belonging to
            // that text is cleared with it.
            m_slug->setText(m_savedSlug.value_or(QString()));
            m_slug->setErrorText(std::nullopt);
            setEditingSlug(false);
            // The cancel button that was just clicked is now hidden, so the focus moves to a
            // control that can still be seen.
            m_editButton->setFocus(Qt::OtherFocusReason);
        });
    }
    // Runs last because it needs both link widgets to exist; until then neither has been hidden.
    setEditingSlug(m_editing);
}

// Switches between the link view and the editor, keeping exactly one of them visible. A request to
// stop editing is ignored when no slug is saved. The text of the field is not touched here;
// restoring it is up to the cancel handler.
void IdentitySection::setEditingSlug(bool editing)
{
    // Without a saved link there is nothing to show instead of the field.
    m_editing = editing || !m_savedSlug;
    m_linkView->setVisible(!m_editing);
    m_linkEdit->setVisible(m_editing);
}

// A first link is not a change, since no earlier address stops working. Emptying a saved link is
// one, and spaces around the same slug are not.
bool IdentitySection::slugChanged() const
{
    return m_savedSlug && m_slug->text().trimmed() != *m_savedSlug;
}

// Collects the whole section, whether or not a field was edited. Emptied text fields go out as
// empty strings, while a missing brand colour goes out as null. The pictures are not part of it.
Json IdentitySection::payload() const
{
    const auto trimmed = [](const CustomTextField *field) { return JsonRead::toStd(field->text().trimmed()); };
    Json body = Json::object();
    body["name"] = trimmed(m_name);
    body["slug"] = trimmed(m_slug);
    body["description"] = trimmed(m_description);
    body["brand_color"] = m_brandColor ? Json(JsonRead::toStd(*m_brandColor)) : Json();
    body["phone"] = trimmed(m_phone);
    body["whatsapp"] = trimmed(m_whatsapp);
    return body;
}
