#pragma once

#include "models/catalog/secao_da_loja.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class CatalogController;
class QLabel;
class QPushButton;
class QScrollArea;
class StoreForm;
class StoreSectionList;

// "Minha loja": the list of the storefront's sections and the one chosen. From 900 points wide
// the list and the section stand side by side (identity until another is chosen); narrower, the
// list fills the page until a section is chosen, which then shows under "Voltar para a lista".
class StoreSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideFrom = 900;
    static constexpr int listWidth = 260;

    // `load`: start the store load when nothing is held (the gallery shows fixtures instead).
    explicit StoreSettingsScreen(QWidget *parent = nullptr, bool load = true);

    std::optional<SecaoDaLoja> selected() const { return m_selected; }
    // What is shown: the chosen section, or identity on a wide window; none while only the list is.
    std::optional<SecaoDaLoja> shownSection() const;
    bool isWide() const { return m_wide; }
    void select(std::optional<SecaoDaLoja> section);

    StoreSectionList *sectionList() const { return m_list; }
    QWidget *skeleton() const { return m_skeleton; }
    QWidget *loadError() const { return m_loadError; }
    QWidget *backRow() const { return m_backRow; }
    QPushButton *backButton() const { return m_back; }
    QLabel *backTitle() const { return m_backTitle; }
    QScrollArea *contentScroll() const { return m_scroll; }
    // The widget of the section shown, and that widget as a store form when it is one.
    QWidget *sectionWidget() const { return m_sectionWidget; }
    StoreForm *form() const;

    // The widget of one section: the store form, or the coupon and schedule lists.
    QWidget *buildSection(SecaoDaLoja section, QWidget *parent);
    // Loads the store again; a failure with nothing held shows the error and "Tentar novamente".
    QCoro::Task<> reload();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();
    void rebuild();
    void showSection(bool force);

    std::shared_ptr<CatalogController> m_controller;
    std::optional<SecaoDaLoja> m_selected;
    bool m_wide = true;
    bool m_loadFailed = false;
    std::optional<SecaoDaLoja> m_built; // the section m_sectionWidget was built for

    QWidget *m_skeleton = nullptr;
    QWidget *m_loadError = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_listScroll = nullptr;
    StoreSectionList *m_list = nullptr;
    QWidget *m_pane = nullptr;
    QWidget *m_backRow = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_backTitle = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_sectionWidget;
};
