#pragma once

#include "models/catalog/secao_da_loja.h"
#include "models/catalog/store_settings.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class StoreSectionItem;

// The left column of "Minha loja": the title, how many publish steps are left, and one line per
// section with its warning dot.
class StoreSectionList : public QWidget
{
    Q_OBJECT
public:
    explicit StoreSectionList(QWidget *parent = nullptr);

    // The steps text and the dots, from the store's checklist.
    void setActivation(const std::optional<Activation> &activation);
    // The highlighted line; none highlights nothing.
    void setCurrent(std::optional<SecaoDaLoja> section);

    QLabel *title() const { return m_title; }
    QLabel *stepsText() const { return m_steps; }
    StoreSectionItem *item(SecaoDaLoja section) const;
    QList<StoreSectionItem *> items() const { return m_items; }

signals:
    void sectionChosen(SecaoDaLoja section);

private:
    QLabel *m_title = nullptr;
    QLabel *m_steps = nullptr;
    QList<StoreSectionItem *> m_items;
};
