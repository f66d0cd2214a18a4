#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QFrame>

// A group shown without editing: name, rule, "Fechar", the description and the options with their
// pictures, prices and paused state.
class OptionGroupView : public QFrame
{
    Q_OBJECT
public:
    explicit OptionGroupView(const CatalogOptionGroup &group, QWidget *parent = nullptr);

    const CatalogOptionGroup &group() const { return m_group; }

signals:
    void closeRequested();

private:
    CatalogOptionGroup m_group;
};
