/*
 * Lays out the inputs for one option and turns them back into a record. m_option, copied at
 * construction, holds the live picture state, while name, price and maximum live in the text
 * fields until option() reads them over that copy. Picture changes pass through usePicked() and
 * removePicture(), which write m_option and then call refreshPicture(), so the preview and the
 * button's labels follow. A click on the square reaches choosePicture() directly or through the
 * menu. Removing the row is only signalled; the row never deletes itself.
 */
#include "option_group_editor_row.h"

#include "catalog_form_rules.h"
#include "catalog_picture_preview.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/focus_ring.h"
#include "helpers/money.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/screens/catalog/catalog_drag_handle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {
// Draws the focus ring above the preview, which covers the whole square.
class OptionPictureRing : public QWidget
{
public:
    explicit OptionPictureRing(QWidget *parent) : QWidget(parent)
    {
        // Without this the ring, lying on top, would take the clicks meant for the square.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is taken once, so the parent must already have its final size here; the square
        // fixes its own before creating the ring.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The ring itself never holds the focus, so it asks the button it covers.
        if (!parentWidget()->hasFocus())
            return;
        QPainter p(this);
        FocusRing::paint(p, QRectF(rect()), 8);
    }
};

// The picture square as a button: the preview inside, the focus ring over it.
class OptionPictureSquare : public QAbstractButton
{
public:
    explicit OptionPictureSquare(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("optionPicture"));
        setFixedSize(OptionGroupEditorRow::kPictureSide, OptionGroupEditorRow::kPictureSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Creation order sets the stacking: the ring is made after the preview and so lies above
        // it.
        preview = new CatalogPicturePreview(OptionGroupEditorRow::kPictureSide, this);
        ring = new OptionPictureRing(this);
    }
    CatalogPicturePreview *preview = nullptr;
    OptionPictureRing *ring = nullptr;

protected:
    // QAbstractButton leaves this pure virtual; the children do the drawing.
    void paintEvent(QPaintEvent *) override {}
    // The ring looks at the focus only while painting, so a change in either direction has to ask
    // it to repaint.
    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        ring->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusOutEvent(event);
        ring->update();
    }
};
} // namespace

OptionGroupEditorRow::OptionGroupEditorRow(const CatalogOption &option, QWidget *parent) : QWidget(parent), m_option(option)
{
    setObjectName(QStringLiteral("optionEditorRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_handle = new CatalogDragHandle(this);
    row->addWidget(m_handle, 0, Qt::AlignTop);
    m_handle->setContentsMargins(0, 10, 0, 0);

    auto *square = new OptionPictureSquare(this);
    m_pictureButton = square;
    m_preview = square->preview;
    row->addWidget(square, 0, Qt::AlignTop);

    m_name = new CustomTextField(QStringLiteral("Nome da opção"), this);
    m_name->setObjectName(QStringLiteral("optionName"));
    m_name->setAccessibleLabel(QStringLiteral("Nome da opção"));
    m_name->setValidator(&CatalogFormRules::requiredName);
    m_name->setText(option.name);
    row->addWidget(m_name, 1, Qt::AlignTop);

    m_price = new CustomTextField(QStringLiteral("Grátis"), this);
    m_price->setObjectName(QStringLiteral("optionPrice"));
    m_price->setAccessibleLabel(QStringLiteral("Preço"));
    m_price->setKeyboard(CustomTextField::Keyboard::number);
    m_price->setValidator(&CatalogFormRules::optionPriceError);
    m_price->setFixedWidth(kPriceWidth);
    // A price of 0 becomes an empty field, not a formatted zero.
    m_price->setText(option.priceCents == 0 ? QString() : Money::format(option.priceCents));
    row->addWidget(m_price, 0, Qt::AlignTop);

    m_max = new CustomTextField(QStringLiteral("Sem limite"), this);
    m_max->setObjectName(QStringLiteral("optionMax"));
    m_max->setAccessibleLabel(QStringLiteral("Máximo desta opção"));
    m_max->setKeyboard(CustomTextField::Keyboard::number);
    m_max->setValidator(&CatalogFormRules::optionMaxError);
    m_max->setFixedWidth(kMaxWidth);
    // Anything below 1 means no limit and is left blank: 0 gives an empty field, 3 gives "3".
    m_max->setText(option.maxPermitted < 1 ? QString() : QString::number(option.maxPermitted));
    row->addWidget(m_max, 0, Qt::AlignTop);

    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("optionRemove"));
    m_remove->setIcon(AppIcons::icon(AppIcons::trash, AppColors::danger(), 18));
    m_remove->setIconSize(QSize(18, 18));
    m_remove->setFixedSize(36, 48);
    m_remove->setToolTip(QStringLiteral("Remover opção"));
    m_remove->setAccessibleName(QStringLiteral("Remover opção"));
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setFocusPolicy(Qt::StrongFocus);
    m_remove->setAutoRaise(true);
    row->addWidget(m_remove, 0, Qt::AlignTop);

    connect(m_remove, &QToolButton::clicked, this, &OptionGroupEditorRow::removeRequested);
    connect(square, &QAbstractButton::clicked, this, &OptionGroupEditorRow::onPictureClicked);
    // Needs m_preview and m_pictureButton, so it runs after both are set.
    refreshPicture();
}

// Picked bytes count whatever the other fields say. A stored address counts only while it is not
// empty and not marked for removal, so an option with an address and removeImage set has no
// picture.
bool OptionGroupEditorRow::hasPicture() const
{
    return m_option.imageBytes || (m_option.imageUrl && !m_option.imageUrl->isEmpty() && !m_option.removeImage);
}

void OptionGroupEditorRow::refreshPicture()
{
    // Bytes come first, so a fresh pick hides the stored picture. In the second branch there are
    // no bytes, so hasPicture() being true proves that imageUrl is set and may be dereferenced.
    if (m_option.imageBytes)
        m_preview->showBytes(*m_option.imageBytes);
    else if (hasPicture())
        m_preview->showAddress(*m_option.imageUrl);
    else
        m_preview->showNothing();
    const QString purpose = hasPicture() ? QStringLiteral("Foto da opção") : QStringLiteral("Adicionar foto");
    m_pictureButton->setToolTip(purpose);
    m_pictureButton->setAccessibleName(purpose);
}

QMenu *OptionGroupEditorRow::pictureMenu() const { return m_menu.data(); }

void OptionGroupEditorRow::onPictureClicked()
{
    if (!hasPicture()) {
        runDetached(choosePicture(), QStringLiteral("escolher foto da opção"));
        return;
    }
    // m_menu tracks a single menu, so an earlier one is closed before the pointer moves on.
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("optionPictureMenu"));
    // Closing destroys the menu, and the QPointer then turns null by itself, which is how
    // pictureMenu() comes to report none.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->addAction(QStringLiteral("Trocar foto"), this,
                      [this] { runDetached(choosePicture(), QStringLiteral("trocar foto da opção")); });
    m_menu->addAction(QStringLiteral("Remover foto"), this, &OptionGroupEditorRow::removePicture);
    // popup() returns at once, so the menu has to outlive this method. It opens 4 pixels under the
    // square: at a height of 40, y is 44.
    m_menu->popup(m_pictureButton->mapToGlobal(QPoint(0, m_pictureButton->height() + 4)));
}

QCoro::Task<> OptionGroupEditorRow::choosePicture()
{
    // The row may be removed while the chooser is open, so after the wait it is reached only
    // through this guarded pointer.
    QPointer<OptionGroupEditorRow> self(this);
    std::optional<PickedPicture> picked = co_await PictureChooser::choose(this);
    if (!self || !picked)
        co_return;
    self->usePicked(std::move(*picked));
}

void OptionGroupEditorRow::usePicked(PickedPicture picked)
{
    m_option.imageBytes = std::move(picked.bytes);
    m_option.imageFilename = picked.fileName;
    // A removal asked for earlier would otherwise still be flagged beside the new picture.
    m_option.removeImage = false;
    refreshPicture();
}

void OptionGroupEditorRow::removePicture()
{
    m_option.imageBytes.reset();
    m_option.imageFilename.reset();
    // imageUrl is kept; the flag alone makes hasPicture() ignore it.
    m_option.removeImage = true;
    refreshPicture();
}

// Hiding keeps the text, so option() still reads the maximum from a hidden field.
void OptionGroupEditorRow::setMaxVisible(bool visible) { m_max->setVisible(visible); }

CatalogOption OptionGroupEditorRow::option() const
{
    // Starting from the copy carries over whatever has no field in this row, along with the
    // picture state.
    CatalogOption out = m_option;
    out.name = m_name->text().trimmed();
    out.priceCents = CatalogFormRules::optionPriceCents(m_price->text());
    out.maxPermitted = CatalogFormRules::optionMax(m_max->text());
    return out;
}
