#pragma once

#include "helpers/app_icons.h"
#include "models/catalog/secao_da_loja.h"
#include "models/catalog/store_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the store settings page knows about each of its sections: the label, the one-line
// description, the icon, and which publish steps of the backend the section settles.
struct StoreSectionInfo {
    SecaoDaLoja section;
    QString key; // the member's name: "identidade", "local", …
    QString label;
    QString description;
    AppIcons::Shape icon;
    QStringList stepKeys;

    static const StoreSectionInfo &of(SecaoDaLoja section);
    // "Salvar " and the label in lower case: "Salvar entrega".
    static QString saveLabel(SecaoDaLoja section);
    // The keys of the steps still to do; none pending without a checklist.
    static QStringList pendingKeys(const std::optional<Activation> &activation);
    // "Tudo configurado. O cardápio está no ar." or "Faltam n passos para o cardápio ir ao ar."
    static QString pendingText(qsizetype pending);
    // One of this section's steps is still to do.
    bool hasPending(const QStringList &pending) const;
};
