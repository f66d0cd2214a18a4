#pragma once

#include "helpers/app_dialog.h"
#include "views/components/providers/auth/provider_auth_panel.h"
#include "views/components/providers/provider_item.h"
#include "views/components/providers/provider_list.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace ConnFixtures {

// Finishes a sign-in panel as its "Concluir" would, whatever the marketplace's panel looks like.
struct PanelDone : ProviderAuthPanel {
    static void finish(ProviderAuthPanel *panel, const Json &value)
    {
        const auto done = &PanelDone::done; // names ProviderAuthPanel::done, reachable from here
        (panel->*done)(value);
    }
};

inline QString dialogTitle(AppDialog *dialog)
{
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"));
    return title ? title->text() : QString();
}

inline QStringList openDialogTitles(QWidget *root)
{
    QStringList out;
    for (AppDialog *d : AppDialog::openOn(root))
        out << dialogTitle(d);
    return out;
}

// The connection cards of the grid, in grid order, placeholders included.
inline QList<ProviderItem *> providerCards(ProviderList *list)
{
    QList<ProviderItem *> out;
    for (QWidget *cell : list->cells())
        if (auto *item = qobject_cast<ProviderItem *>(cell))
            out << item;
    return out;
}

inline ProviderItem *cardOf(ProviderList *list, qint64 id)
{
    for (ProviderItem *item : providerCards(list))
        if (!item->isPlaceholder() && item->provider().id == id)
            return item;
    return nullptr;
}

} // namespace ConnFixtures
