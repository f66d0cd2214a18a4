/*
 * Keeps one card per option group in a column, rebuilds them all on each setGroups call and
 * forwards the cards' requests through its own signals.
 */
#include "option_group_list.h"

#include "option_group_card.h"

#include <QVBoxLayout>

OptionGroupList::OptionGroupList(bool editable, QWidget *parent) : QWidget(parent), m_editable(editable)
{
    setObjectName(QStringLiteral("optionGroupList"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
}

void OptionGroupList::setGroups(const QList<CatalogOptionGroup> &groups, const std::optional<CatalogOptionGroup> &selected)
{
    // Groups are few: the cards are simply made again.
    qDeleteAll(m_cards);
    // Deleting a widget also takes it out of the layout, so only these dangling pointers remain to
    // drop.
    m_cards.clear();
    const std::optional<qint64> selectedId = selected ? selected->id : std::nullopt;
    for (const CatalogOptionGroup &group : groups) {
        // Two empty optionals compare equal: without the first test an unsaved selection would
        // highlight groups that have no id.
        const bool isSelected = selectedId && group.id == selectedId;
        auto *card = new OptionGroupCard(group, isSelected, m_editable, this);
        connect(card, &OptionGroupCard::selectRequested, this, &OptionGroupList::selectRequested);
        connect(card, &OptionGroupCard::duplicateRequested, this, &OptionGroupList::duplicateRequested);
        m_layout->addWidget(card);
        m_cards << card;
    }
}
