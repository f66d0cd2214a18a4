#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QFrame>

class CatalogElidedLabel;
class QLabel;

// One group in the "Complementos" list: name, rule, option count and usage chips, and for editors
// "Duplicar grupo". A click selects it.
class OptionGroupCard : public QFrame
{
    Q_OBJECT
public:
    OptionGroupCard(const CatalogOptionGroup &group, bool selected, bool editable, QWidget *parent = nullptr);

    const CatalogOptionGroup &group() const { return m_group; }
    bool selected() const { return m_selected; }
    // The usage chip's text, empty when the group does not say where it is used.
    QString usageText() const;
    // A change to a group used by several products reaches all of them: the chip warns.
    bool usageHighlighted() const;
    QLabel *usageChip() const { return m_usage; }

    static QString usageTextFor(const CatalogOptionGroup &group);

signals:
    void selectRequested(const CatalogOptionGroup &group);
    void duplicateRequested(const CatalogOptionGroup &group);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CatalogOptionGroup m_group;
    bool m_selected = false;
    QLabel *m_usage = nullptr;
};
