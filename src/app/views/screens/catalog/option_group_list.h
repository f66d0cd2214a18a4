#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QWidget>
#include <optional>

class OptionGroupCard;
class QVBoxLayout;

// The store's option groups, one card each in catalog order; the selected one stands out.
class OptionGroupList : public QWidget
{
    Q_OBJECT
public:
    explicit OptionGroupList(bool editable, QWidget *parent = nullptr);

    // An unsaved selection (no id) highlights no card.
    void setGroups(const QList<CatalogOptionGroup> &groups, const std::optional<CatalogOptionGroup> &selected);
    QList<OptionGroupCard *> cards() const { return m_cards; }

signals:
    void selectRequested(const CatalogOptionGroup &group);
    void duplicateRequested(const CatalogOptionGroup &group);

private:
    bool m_editable = false;
    QVBoxLayout *m_layout = nullptr;
    QList<OptionGroupCard *> m_cards;
};
