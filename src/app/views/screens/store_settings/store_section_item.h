#pragma once

#include "models/catalog/secao_da_loja.h"

#include <QAbstractButton>

class QLabel;

// One line of the store settings list: icon, label, description (two lines at most), a warning
// dot while one of the section's publish steps is still to do; highlighted when it is the one
// shown.
class StoreSectionItem : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StoreSectionItem(SecaoDaLoja section, QWidget *parent = nullptr);

    SecaoDaLoja section() const { return m_section; }
    void setPending(bool pending);
    bool isPending() const { return m_pending; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QWidget *dot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The page decides which section is shown; a click only asks for it.
    void nextCheckState() override {}

private:
    void refreshAccessible();
    void refreshIcon();

    SecaoDaLoja m_section;
    bool m_pending = false;
    QLabel *m_icon = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_dot = nullptr;
};
