#pragma once

#include "helpers/app_icons.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <optional>

// One row of the side bar: icon and label, or only the icon (label as tool tip) in the narrow
// layout. The current page's row is highlighted and does not react to clicks.
class SideBarEntry : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Trailing { none, expand, collapse, error };

    SideBarEntry(std::optional<AppIcons::Shape> icon, const QString &label, bool iconsOnly, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted, bool animate);
    bool isHighlighted() const { return m_highlighted; }
    // A highlighted group row still opens and closes, so it stays clickable.
    void setClickableWhenHighlighted(bool clickable);
    void setTrailing(Trailing trailing);
    Trailing trailing() const { return m_trailing; }
    // A group row (it opens and closes its sub-entries) says whether it is open; none for a page row.
    void setGroupExpanded(std::optional<bool> expanded);
    std::optional<bool> groupExpanded() const { return m_groupExpanded; }
    // Sub-entry of a group: indented, a little lower.
    void setNested(bool nested);
    bool iconsOnly() const { return m_iconsOnly; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void updateCursor();

    std::optional<AppIcons::Shape> m_icon;
    bool m_iconsOnly;
    bool m_highlighted = false;
    bool m_clickableWhenHighlighted = false;
    bool m_nested = false;
    Trailing m_trailing = Trailing::none;
    std::optional<bool> m_groupExpanded;
    qreal m_progress = 0; // 0 plain .. 1 highlighted
    QVariantAnimation m_anim;
};
