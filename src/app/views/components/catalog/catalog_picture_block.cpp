/*
 * Keeps the pending picture choice of the product dialog: a picked file, a removal or a pasted
 * address. Each action changes m_picked, m_remove or m_linkMode, then calls refresh(), which
 * derives the preview, the button texts and what is visible from those members, and emits
 * changed(). Nothing is sent from here; the product form reads picked(), removeFlag() and
 * linkToSend() when it saves.
 */
#include "catalog_picture_block.h"

#include "catalog_form_rules.h"
#include "catalog_picture_preview.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPictureBlockSide = 88;
} // namespace

CatalogPictureBlock::CatalogPictureBlock(std::optional<QString> currentAddress, QWidget *parent)
    : QWidget(parent), m_current(std::move(currentAddress))
{
    setObjectName(QStringLiteral("pictureBlock"));
    // A blank address counts as no picture, otherwise the block would offer "Trocar" and "Remover"
    // for nothing.
    if (m_current && m_current->trimmed().isEmpty())
        m_current.reset();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *row = new QHBoxLayout();
    row->setSpacing(16);
    m_preview = new CatalogPicturePreview(kPictureBlockSide, this);
    m_preview->setAccessibleName(QStringLiteral("Foto do produto"));
    row->addWidget(m_preview, 0, Qt::AlignTop);

    auto *side = new QVBoxLayout();
    side->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Foto do produto"), this);
    title->setObjectName(QStringLiteral("pictureTitle"));
    AppStyles::itemLabel().applyTo(title);
    side->addWidget(title);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    m_choose = new QPushButton(this);
    m_choose->setObjectName(QStringLiteral("pictureChoose"));
    m_choose->setProperty("variant", QStringLiteral("outlined"));
    m_choose->setCursor(Qt::PointingHandCursor);
    m_choose->setStyleSheet(QStringLiteral("QPushButton { font-size: 14px; padding: 0 14px; min-height: 36px; }"));
    buttons->addWidget(m_choose);
    m_removeButton = new QPushButton(QStringLiteral("Remover"), this);
    m_removeButton->setObjectName(QStringLiteral("pictureRemove"));
    m_removeButton->setProperty("variant", QStringLiteral("text"));
    m_removeButton->setCursor(Qt::PointingHandCursor);
    m_removeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 14px; min-height: 36px; }")
                                      .arg(AppColors::css(AppColors::danger())));
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    side->addLayout(buttons);

    m_linkToggle = new QPushButton(this);
    m_linkToggle->setObjectName(QStringLiteral("pictureLinkToggle"));
    m_linkToggle->setProperty("variant", QStringLiteral("text"));
    m_linkToggle->setCursor(Qt::PointingHandCursor);
    m_linkToggle->setStyleSheet(QStringLiteral("QPushButton { font-size: 13px; font-weight: 500; padding: 0 4px; "
                                               "min-height: 28px; text-decoration: underline; }"));
    side->addWidget(m_linkToggle, 0, Qt::AlignLeft);
    side->addStretch(1);
    row->addLayout(side, 1);
    column->addLayout(row);

    m_link = new CustomTextField(QStringLiteral("https://..."), this);
    m_link->setObjectName(QStringLiteral("pictureLink"));
    m_link->setAccessibleLabel(QStringLiteral("Link da foto"));
    // Outside link mode the field is hidden but keeps its text, so a bad address left there must
    // not stop the save.
    m_link->setValidator([this](const QString &text) -> std::optional<QString> {
        return m_linkMode ? CatalogFormRules::pictureLinkError(text) : std::nullopt;
    });
    column->addWidget(m_link);

    connect(m_choose, &QPushButton::clicked, this, [this] { runDetached(chooseFile(), QStringLiteral("escolher foto do produto")); });
    connect(m_removeButton, &QPushButton::clicked, this, &CatalogPictureBlock::removePicture);
    connect(m_linkToggle, &QPushButton::clicked, this, [this] {
        setLinkMode(!m_linkMode);
        // The focus is set after setLinkMode() has shown the field, since a hidden field cannot
        // take it.
        if (m_linkMode)
            m_link->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    connect(m_link, &CustomTextField::textChanged, this, [this] { emit changed(); });
    // Sets the texts of the choose and link buttons, which were created without one, and hides the
    // link field at the start.
    refresh();
}

QCoro::Task<> CatalogPictureBlock::chooseFile()
{
    // The form can be closed while the system's chooser is open, so the block may be gone when the
    // answer arrives.
    QPointer<CatalogPictureBlock> self(this);
    std::optional<PickedPicture> picked = co_await PictureChooser::choose(this);
    if (!self || !picked)
        co_return;
    self->usePicked(std::move(*picked));
}

void CatalogPictureBlock::usePicked(PickedPicture picked)
{
    m_picked = std::move(picked);
    // A new file cancels an earlier removal. Link mode is left as it is; with its text cleared,
    // linkToSend() answers empty until something is typed.
    m_remove = false;
    m_link->setText(QString());
    refresh();
    emit changed();
}

void CatalogPictureBlock::removePicture()
{
    // Read before refresh(), which hides the button and so takes the focus away from it.
    const bool hadFocus = m_removeButton->hasFocus();
    m_picked.reset();
    // Removing a picked file also drops the saved picture: with a saved address and a new file,
    // the preview goes to empty, not back to the saved picture. The flag stays set until
    // usePicked() clears it; typing an address does not, which is why the product form checks the
    // link too.
    m_remove = true;
    m_link->setText(QString());
    refresh();
    // The button goes away with the picture; the keyboard stays on the block.
    if (hadFocus)
        m_choose->setFocus(Qt::OtherFocusReason);
    emit changed();
}

void CatalogPictureBlock::setLinkMode(bool on)
{
    m_linkMode = on;
    // A message under the hidden field would otherwise still be there when link mode comes back.
    if (!on)
        m_link->setErrorText(std::nullopt);
    refresh();
    emit changed();
}

QString CatalogPictureBlock::linkToSend() const
{
    return m_linkMode ? m_link->text().trimmed() : QString();
}

void CatalogPictureBlock::refresh()
{
    // A picked file wins over the saved address, and a removal hides the saved address without
    // forgetting it. A pasted link is not previewed.
    const bool showsCurrent = m_current && !m_remove;
    if (m_picked)
        m_preview->showBytes(m_picked->bytes);
    else if (showsCurrent)
        m_preview->showAddress(*m_current);
    else
        m_preview->showNothing();
    const bool hasPicture = m_picked || showsCurrent;
    m_choose->setText(hasPicture ? QStringLiteral("Trocar") : QStringLiteral("Escolher imagem"));
    m_removeButton->setVisible(hasPicture);
    m_linkToggle->setText(m_linkMode ? QStringLiteral("Usar arquivo") : QStringLiteral("ou colar um link"));
    m_link->setVisible(m_linkMode);
}
