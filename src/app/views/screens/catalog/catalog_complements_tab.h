#pragma once

#include "models/catalog/catalog_option_group.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CatalogEmptyState;
class OptionGroupList;
class QLabel;
class QVBoxLayout;

// The "Complementos" tab: the group list on the left and the selected group on the right, side by
// side from 900 points of width; narrower, one at a time (the panel while a group is selected).
class CatalogComplementsTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 900;
    static constexpr int kListWidth = 320;

    // `panelFor` builds the right-hand panel of a selected group.
    using PanelFactory = std::function<QWidget *(const CatalogOptionGroup &group, QWidget *parent)>;
    CatalogComplementsTab(bool editable, PanelFactory panelFor, QWidget *parent = nullptr);

    void setGroups(const QList<CatalogOptionGroup> &groups);
    void select(const std::optional<CatalogOptionGroup> &group);
    const std::optional<CatalogOptionGroup> &selected() const { return m_selected; }
    // A fresh unsaved group with one empty option, as "Novo grupo" starts it.
    static CatalogOptionGroup newGroup();

    // The group list, its rows brought up to date first.
    OptionGroupList *list() const;
    QWidget *leftColumn() const { return m_left; }
    QWidget *rightPanel() const { return m_right; }
    QWidget *panel() const { return m_panel; }
    CatalogEmptyState *emptyState() const { return m_empty; }
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void bringPanelIntoView();
    void refresh();
    void applyLayout();
    void buildList();

    bool m_editable = false;
    PanelFactory m_panelFor;
    QList<CatalogOptionGroup> m_groups;
    std::optional<CatalogOptionGroup> m_selected;
    bool m_sideBySide = true;
    // The rows wait for the tab to be shown: a big menu's hundreds of groups cost the page's
    // opening nothing while the products are what is on screen.
    bool m_listStale = false;
    CatalogEmptyState *m_empty = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_left = nullptr;
    OptionGroupList *m_list = nullptr;
    QWidget *m_right = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QPointer<QWidget> m_panel;
    QLabel *m_nothingSelected = nullptr;
};
