#pragma once

#include "models/catalog/catalog.h"
#include "views/components/catalog_inputs/copyable_link.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class CatalogActivationNotice;
class CatalogCategoryList;
class CatalogComplementsTab;
class CatalogController;

class CatalogEmptyState;
class CustomButton;
class QLabel;
class QScrollArea;
class QTabBar;

// The "Cardápio" page: the storefront's name and link, what the store still lacks, and two tabs:
// "Produtos" (categories with their products, reordered by dragging, paused, deleted) and
// "Complementos" (the shared option groups). Without "editarCardapio" nothing can be changed.
class CatalogScreen : public QWidget
{
    Q_OBJECT
public:
    // `load`: start the catalog (and, when missing, the store) loads on open; the gallery shows
    // fixtures instead.
    explicit CatalogScreen(QWidget *parent = nullptr, bool load = true);

    bool editable() const { return m_editable; }
    CatalogController *controller() const { return m_controller.get(); }

    QLabel *title() const { return m_title; }
    CopyableLink *copyableLink() const { return m_copyLink; }
    QWidget *linkWidget() const { return m_linkWidget; }
    QLabel *caption() const { return m_caption; }
    CatalogActivationNotice *activationNotice() const { return m_notice; }
    QTabBar *tabs() const { return m_tabs; }
    CatalogCategoryList *categoryList() const { return m_categories; }
    CatalogComplementsTab *complementsTab() const { return m_complements; }
    CatalogEmptyState *productsEmptyState() const { return m_productsEmpty; }
    QLabel *suggestionsNotice() const { return m_suggestions; }
    QWidget *skeleton() const { return m_skeleton; }
    QWidget *loadError() const { return m_loadError; }
    QScrollArea *scroll() const { return m_scroll; }

    // The suggestions line for this many suggested products; empty for none.
    static QString suggestionsText(int count);
    static QString productDeleteMessage(const CatalogProduct &product);
    static QString categoryDeleteMessage(const CatalogCategory &category);
    static QString groupDeleteMessage(const CatalogOptionGroup &group);

    // Ask, then delete (each in the destructive confirm dialog).
    QCoro::Task<> deleteProduct(CatalogProduct product);
    QCoro::Task<> deleteCategory(CatalogCategory category);
    QCoro::Task<> deleteOptionGroup(CatalogOptionGroup group);
    // Loads the catalog again; a failure with nothing held shows the error and "Tentar novamente".
    QCoro::Task<> reload();

    // Open the product and category dialogs (and report the request). Each dialog saves through
    // the controller and closes only when the save worked.
    void openProductForm(qint64 categoryId, const std::optional<CatalogProduct> &product);
    void openCategoryForm(const std::optional<CatalogCategory> &category);
    // The right-hand panel of a selected group: the editor for those who may change the menu,
    // the read-only view for everyone else.
    QWidget *groupPanelFor(const CatalogOptionGroup &group, QWidget *parent);
    // Saves a group from the editor; the selection is cleared once it worked.
    QCoro::Task<bool> saveOptionGroup(CatalogOptionGroup group);

signals:
    void productFormRequested(qint64 categoryId, const std::optional<CatalogProduct> &product);
    void categoryFormRequested(const std::optional<CatalogCategory> &category);

private:
    void rebuild();
    void rebuildHeader(const std::optional<Catalog> &held);
    void rebuildProducts(const std::optional<Catalog> &held);
    void rebuildNotice();

    std::shared_ptr<CatalogController> m_controller;
    bool m_editable = false;
    bool m_loadFailed = false;
    QString m_loadErrorText;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_linkWidget = nullptr;
    QPointer<CopyableLink> m_copyLink;
    QLabel *m_caption = nullptr;
    CatalogActivationNotice *m_notice = nullptr;
    QTabBar *m_tabs = nullptr;
    QWidget *m_pages = nullptr;
    QWidget *m_loadError = nullptr;
    QLabel *m_loadErrorLabel = nullptr;
    CatalogEmptyState *m_productsEmpty = nullptr;
    QWidget *m_productsBody = nullptr;
    QLabel *m_suggestions = nullptr;
    CatalogCategoryList *m_categories = nullptr;
    CatalogComplementsTab *m_complements = nullptr;
};
