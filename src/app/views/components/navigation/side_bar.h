#pragma once

#include "helpers/app_icons.h"
#include "models/enums/pages_enum.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class SideBarEntry;

// The page list at the left of the home frame. Rebuilt when the user or the settings change (gates,
// support address); the current page only moves the highlight.
class SideBar : public QWidget
{
    Q_OBJECT
public:
    explicit SideBar(bool iconsOnly, QWidget *parent = nullptr);

    void setIconsOnly(bool iconsOnly);
    bool iconsOnly() const { return m_iconsOnly; }
    bool reportsExpanded() const { return m_reportsExpanded; }

    static AppIcons::Shape iconFor(PagesEnum page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void updateHighlight(bool animate);
    SideBarEntry *addPageEntry(PagesEnum page, const QString &label, bool nested = false);
    SideBarEntry *addEntry(const QString &key, std::optional<AppIcons::Shape> icon, const QString &label);
    void refreshLogo();

    bool m_iconsOnly;
    bool m_reportsExpanded = false;
    QLabel *m_logo = nullptr;
    QWidget *m_heading = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QHash<int, QPointer<SideBarEntry>> m_pageEntries;
    QPointer<SideBarEntry> m_reportsEntry;
};
