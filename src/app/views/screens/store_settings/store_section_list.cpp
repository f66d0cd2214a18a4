/*
 * Builds the column of title, steps text and one StoreSectionItem for each entry of
 * secoesDaLoja(). A click only goes out as sectionChosen; the highlight moves when the owner
 * answers with setCurrent.
 */
#include "store_section_list.h"

#include "helpers/app_styles.h"
#include "store_section_item.h"
#include "views/components/store_settings/store_section_info.h"

#include <QLabel>
#include <QVBoxLayout>

StoreSectionList::StoreSectionList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storeSectionList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_title = new QLabel(QStringLiteral("Minha loja"), this);
    m_title->setObjectName(QStringLiteral("storeSettingsTitle"));
    AppStyles::title().applyTo(m_title);
    column->addWidget(m_title);
    m_steps = new QLabel(this);
    m_steps->setObjectName(QStringLiteral("storeSettingsSteps"));
    m_steps->setWordWrap(true);
    m_steps->setProperty("muted", true);
    m_steps->setFont(AppStyles::font(13, QFont::Normal));
    column->addWidget(m_steps);
    column->addSpacing(12);
    for (SecaoDaLoja section : secoesDaLoja()) {
        auto *item = new StoreSectionItem(section, this);
        item->setObjectName(QStringLiteral("storeSection_") + StoreSectionInfo::of(section).key);
        connect(item, &QAbstractButton::clicked, this, [this, section] { emit sectionChosen(section); });
        column->addWidget(item);
        m_items << item;
    }
    column->addStretch(1);
    // Gives the text and dots a first state before a store arrives; it comes after the loop
    // because it walks m_items.
    setActivation(std::nullopt);
}

// The count in the text and the dots come from the same list of pending keys, so one call updates
// both.
void StoreSectionList::setActivation(const std::optional<Activation> &activation)
{
    const QStringList pending = StoreSectionInfo::pendingKeys(activation);
    m_steps->setText(StoreSectionInfo::pendingText(pending.size()));
    for (StoreSectionItem *item : m_items)
        item->setPending(StoreSectionInfo::of(item->section()).hasPending(pending));
}

// With no section the test stops before the dereference, and each row is deselected.
void StoreSectionList::setCurrent(std::optional<SecaoDaLoja> section)
{
    for (StoreSectionItem *item : m_items)
        item->setSelected(section && item->section() == *section);
}

// Gives nullptr when no row was built for the section.
StoreSectionItem *StoreSectionList::item(SecaoDaLoja section) const
{
    for (StoreSectionItem *item : m_items) {
        if (item->section() == section)
            return item;
    }
    return nullptr;
}
