/*
 * Builds the fixed parts of the menu page once and then refreshes them from shared state: a change
 * in catalog() or in the controller runs rebuild, which chooses between skeleton, load error,
 * empty state and content. User actions come in as signals from the category list and the
 * complements panels and start coroutines that call the controller; the page does not edit the
 * held menu itself. The page can be destroyed while a coroutine waits, so each one keeps its own
 * controller pointer, and those that touch the page afterwards check a QPointer first.
 */
#include "catalog_screen.h"

#include "catalog_activation_notice.h"
#include "catalog_category_list.h"
#include "catalog_complements_tab.h"
#include "catalog_empty_state.h"
#include "controllers/catalog_controller.h"
#include "controllers/controllers_manager.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_settings.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "option_group_view.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "views/components/catalog/catalog_category_form.h"
#include "views/components/catalog/catalog_product_form.h"
#include "views/components/catalog/option_group_editor.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/skeleton_shimmer.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int kCatalogPagePadding = 24;
constexpr int kSkeletonCardHeight = 120;

QChar quote() { return QLatin1Char('"'); }

// The editors answer whether they saved; the page has nothing more to do with that answer.
QCoro::Task<> catalogScreenIgnoreAnswer(QCoro::Task<bool> task)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame while it is awaited.
    // An exception from it is rethrown here and leaves through the returned task.
    co_await std::move(task);
}
} // namespace

// The edit permission is read once and decides which widgets are created, so a page keeps the mode
// it was built in. With `load` false the page is built and connected and shows what the shared
// state holds, but starts no request.
CatalogScreen::CatalogScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(CatalogController::instance()),
      m_editable(AppSettings::pode(Permissao::editarCardapio))
{
    setObjectName(QStringLiteral("page_catalog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("catalogScroll"));
    // The body is resized along with the viewport. There is no horizontal bar, so content has to
    // fit or wrap within the page's width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto *body = new QWidget(m_scroll);
    body->setObjectName(QStringLiteral("catalogBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kCatalogPagePadding, kCatalogPagePadding, kCatalogPagePadding, kCatalogPagePadding);
    column->setSpacing(16);
    m_scroll->setWidget(body);

    // Skeleton: three empty cards under the shimmer, while the first load runs.
    m_skeleton = new QWidget(body);
    m_skeleton->setObjectName(QStringLiteral("catalogSkeleton"));
    auto *bones = new QVBoxLayout(m_skeleton);
    bones->setContentsMargins(0, 0, 0, 0);
    bones->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        auto *card = new QFrame(m_skeleton);
        card->setFixedHeight(kSkeletonCardHeight);
        card->setProperty("skeletonBone", true);
        bones->addWidget(card);
    }
    bones->addStretch(1);
    new SkeletonShimmer(m_skeleton);
    column->addWidget(m_skeleton);

    m_content = new QWidget(body);
    m_content->setObjectName(QStringLiteral("catalogContent"));
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    column->addWidget(m_content, 1);

    // Header: the store's name and its public link.
    auto *header = new QVBoxLayout();
    header->setSpacing(4);
    m_title = new QLabel(QStringLiteral("Cardápio"), m_content);
    m_title->setObjectName(QStringLiteral("catalogTitle"));
    AppStyles::title().applyTo(m_title);
    header->addWidget(m_title);
    // The row starts with only a stretch; rebuildHeader puts the link in front of it, which keeps
    // the link on the left. Either this row or the caption below is visible, not both.
    m_linkWidget = new QWidget(m_content);
    auto *linkRow = new QHBoxLayout(m_linkWidget);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addStretch(1);
    header->addWidget(m_linkWidget);
    m_caption = new QLabel(QStringLiteral("Monte o cardápio para publicá-lo depois."), m_content);
    m_caption->setObjectName(QStringLiteral("catalogCaption"));
    AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(m_caption);
    header->addWidget(m_caption);
    content->addLayout(header);

    m_notice = new CatalogActivationNotice(m_content);
    connect(m_notice, &CatalogActivationNotice::openStoreSettings, this,
            [] { AppSettings::navigateTo(PagesEnum(PagesEnum::storeSettings)); });
    content->addWidget(m_notice);

    m_tabs = new QTabBar(m_content);
    m_tabs->setObjectName(QStringLiteral("catalogTabs"));
    m_tabs->addTab(QStringLiteral("Produtos"));
    m_tabs->addTab(QStringLiteral("Complementos"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 18px; border: none; border-bottom: 2px solid transparent; "
                                         "color: %1; font-weight: 600; font-size: 14px; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                              .arg(AppColors::css(AppColors::textMuted()), AppColors::css(AppColors::primary())));
    content->addWidget(m_tabs);

    // The two tabs in one column, only the chosen one shown: a stacked widget would be as tall as
    // its tallest page, so "Complementos" would scroll on into the product list's length.
    m_pages = new QWidget(m_content);
    m_pages->setObjectName(QStringLiteral("catalogTabPages"));
    auto *pages = new QVBoxLayout(m_pages);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    content->addWidget(m_pages, 1);

    // "Produtos"
    auto *products = new QWidget(m_pages);
    products->setObjectName(QStringLiteral("productsTab"));
    auto *productsColumn = new QVBoxLayout(products);
    productsColumn->setContentsMargins(0, 0, 0, 0);
    productsColumn->setSpacing(16);

    m_loadError = new QFrame(products);
    m_loadError->setObjectName(QStringLiteral("catalogLoadError"));
    m_loadError->setAttribute(Qt::WA_StyledBackground);
    // The rule names the frame's object name, so the border and background do not spread to the
    // label inside it.
    m_loadError->setStyleSheet(QStringLiteral("QFrame#catalogLoadError { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                   .arg(AppColors::css(AppColors::withAlpha(AppColors::danger(), 0.06)),
                                        AppColors::css(AppColors::withAlpha(AppColors::danger(), 0.35))));
    auto *errorColumn = new QVBoxLayout(m_loadError);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    m_loadErrorLabel = new QLabel(m_loadError);
    m_loadErrorLabel->setObjectName(QStringLiteral("catalogLoadErrorText"));
    m_loadErrorLabel->setWordWrap(true);
    m_loadErrorLabel->setAlignment(Qt::AlignCenter);
    AppStyles::itemLabel().applyTo(m_loadErrorLabel);
    errorColumn->addWidget(m_loadErrorLabel);
    auto *retry = new CustomButton(QStringLiteral("Tentar novamente"), m_loadError);
    retry->setObjectName(QStringLiteral("catalogRetry"));
    retry->setButtonHeight(40);
    retry->setIconShape(AppIcons::sync);
    // A retry takes the same path as the first load, so it also clears the error panel before it
    // asks again.
    retry->setOnPressed([this] { runDetached(reload(), QStringLiteral("recarregar cardápio")); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_loadError->hide();
    productsColumn->addWidget(m_loadError);

    // A read-only user gets another text, an empty action label and an empty callback, as there is
    // nothing they could create.
    m_productsEmpty = new CatalogEmptyState(
        QStringLiteral("Seu cardápio está vazio"),
        m_editable ? QStringLiteral("Comece criando uma categoria — Pizzas, Bebidas, Sobremesas — e depois cadastre os produtos dela.")
                   : QStringLiteral("Nenhum produto cadastrado ainda."),
        m_editable ? QStringLiteral("Criar primeira categoria") : QString(),
        m_editable ? std::function<void()>([this] { openCategoryForm(std::nullopt); }) : std::function<void()>(), products);
    productsColumn->addWidget(m_productsEmpty);

    // This part is hidden while there are no categories, and the "Nova categoria" button with it;
    // the button of the empty state then opens the same form.
    m_productsBody = new QWidget(products);
    auto *bodyColumn = new QVBoxLayout(m_productsBody);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(16);
    if (m_editable) {
        auto *add = new CustomButton(QStringLiteral("Nova categoria"), m_productsBody);
        add->setObjectName(QStringLiteral("newCategory"));
        add->setButtonHeight(40);
        add->setIconShape(AppIcons::plus);
        add->setOnPressed([this] { openCategoryForm(std::nullopt); });
        bodyColumn->addWidget(add, 0, Qt::AlignLeft);
    }
    m_suggestions = new QLabel(m_productsBody);
    m_suggestions->setObjectName(QStringLiteral("suggestionsNotice"));
    m_suggestions->setWordWrap(true);
    m_suggestions->setAttribute(Qt::WA_StyledBackground);
    m_suggestions->setStyleSheet(QStringLiteral("QLabel#suggestionsNotice { background: %1; border-radius: 10px; padding: 10px 14px; color: %2; }")
                                     .arg(AppColors::css(AppColors::withAlpha(AppColors::info(), 0.10)),
                                          AppColors::css(AppStyles::itemLabel().color)));
    m_suggestions->setFont(AppStyles::font(13, QFont::Normal));
    bodyColumn->addWidget(m_suggestions);
    m_categories = new CatalogCategoryList(m_editable, m_productsBody);
    bodyColumn->addWidget(m_categories);
    productsColumn->addWidget(m_productsBody);
    productsColumn->addStretch(1);
    pages->addWidget(products);

    // Reordering and pausing go straight to the controller. The two deletes further down first
    // pass through a confirm dialog.
    connect(m_categories, &CatalogCategoryList::reorderCategories, this, [this](const QList<qint64> &ids) {
        runDetached(m_controller->doReorderCategories(ids), QStringLiteral("reordenar categorias"));
    });
    connect(m_categories, &CatalogCategoryList::reorderProducts, this, [this](qint64 categoryId, const QList<qint64> &ids) {
        runDetached(m_controller->doReorderProducts(categoryId, ids), QStringLiteral("reordenar produtos"));
    });
    connect(m_categories, &CatalogCategoryList::toggleProduct, this, [this](const CatalogProduct &product) {
        runDetached(m_controller->doToggleProduct(product), QStringLiteral("pausar produto"));
    });
    connect(m_categories, &CatalogCategoryList::deleteProduct, this,
            [this](const CatalogProduct &product) { runDetached(deleteProduct(product), QStringLiteral("excluir produto")); });
    connect(m_categories, &CatalogCategoryList::deleteCategory, this,
            [this](const CatalogCategory &category) { runDetached(deleteCategory(category), QStringLiteral("excluir categoria")); });
    // No product means a new one in the given category; an edit passes the product along with the
    // category it is in now.
    connect(m_categories, &CatalogCategoryList::addProduct, this, [this](qint64 categoryId) { openProductForm(categoryId, std::nullopt); });
    connect(m_categories, &CatalogCategoryList::editProduct, this,
            [this](const CatalogProduct &product) { openProductForm(product.categoryId, product); });
    connect(m_categories, &CatalogCategoryList::editCategory, this,
            [this](const CatalogCategory &category) { openCategoryForm(category); });

    // "Complementos"
    m_complements = new CatalogComplementsTab(
        m_editable, [this](const CatalogOptionGroup &group, QWidget *parent) { return groupPanelFor(group, parent); }, m_pages);
    pages->addWidget(m_complements);
    // Hidden widgets take no room in the column, so the page is only as tall as the chosen tab.
    const auto showTab = [products, this](int index) {
        products->setVisible(index == 0);
        m_complements->setVisible(index == 1);
    };
    connect(m_tabs, &QTabBar::currentChanged, this, showTab);
    // The first tab became current when it was added, before this connection existed, so the
    // starting state has to be set by hand.
    showTab(m_tabs->currentIndex());

    // rebuild reads both the held menu and the controller's loading flag, so it has to run when
    // either reports a change.
    connect(&catalog(), &NotifierBase::changed, this, &CatalogScreen::rebuild);
    // The notice is built from the store settings and a page permission, so it is refreshed when
    // the settings or the current user change.
    connect(&storeSettings(), &NotifierBase::changed, this, &CatalogScreen::rebuildNotice);
    connect(&currentUser(), &NotifierBase::changed, this, &CatalogScreen::rebuildNotice);
    connect(m_controller.get(), &CatalogController::changed, this, &CatalogScreen::rebuild);
    // The page is filled before anything is requested: a menu that is already held shows at once,
    // and the reload below replaces it without a skeleton.
    rebuild();
    rebuildNotice();

    if (!load)
        return;
    // The store is requested only when no settings are held and no such request is running. The
    // menu is requested for every page built with `load`, even when one is held.
    if (!storeSettings().value() && !m_controller->loadingStore())
        runDetached(m_controller->doGetStore(), QStringLiteral("carregar loja"));
    runDetached(reload(), QStringLiteral("carregar cardápio"));
}

// Runs for the first load and for each retry. What happens after the wait is judged by the shared
// state, not by a result of the call.
QCoro::Task<> CatalogScreen::reload()
{
    // Both are taken before the first wait: `self` tells afterwards whether the page still exists,
    // and the local pointer keeps the controller alive without reading a member of the page.
    QPointer<CatalogScreen> self(this);
    const std::shared_ptr<CatalogController> controller = m_controller;
    // Clearing the flag and rebuilding takes an earlier error panel away before the new attempt
    // starts.
    m_loadFailed = false;
    rebuild();
    try {
        co_await controller->doGetCatalog();
    } catch (const std::exception &error) {
        // The controller reports its own failures; anything that still escapes is shown here.
        AppToasts::showError(error);
    }
    // The toast above needs no page, so it comes before this check; everything below touches
    // members and must come after it.
    if (!self)
        co_return;
    // The controller keeps the last catalog and shows the notice; with nothing held the page
    // would otherwise look like an empty menu, so it says the load failed and offers to retry.
    m_loadFailed = !catalog().value().has_value() && !controller->loading();
    // If a load is still running at this point with nothing held, the flag stays false and this
    // shows the skeleton instead of the error.
    rebuild();
}

// Can run at any time and as often as signals arrive, since it derives everything shown from the
// held menu, the loading flag and m_loadFailed.
void CatalogScreen::rebuild()
{
    const std::optional<Catalog> &held = catalog().value();
    // Only a load with nothing held shows the skeleton. While a held menu is being refreshed the
    // content stays visible, so the page does not flicker on each reload.
    const bool skeleton = m_controller->loading() && !held;
    m_skeleton->setVisible(skeleton);
    m_content->setVisible(!skeleton);
    // The content is hidden now and may keep old values; the next rebuild without a skeleton
    // refreshes all of it.
    if (skeleton)
        return;
    rebuildHeader(held);
    rebuildProducts(held);
    // Without a held menu the tab gets an empty list, which clears groups shown earlier.
    m_complements->setGroups(held ? held->optionGroups : QList<CatalogOptionGroup>());
}

void CatalogScreen::rebuildHeader(const std::optional<Catalog> &held)
{
    m_title->setText(held && !held->merchant.name.isEmpty() ? held->merchant.name : QStringLiteral("Cardápio"));
    // The link needs a held menu, an address that is set and one that is not empty; if one of
    // these is missing, the caption takes its place.
    const bool hasLink = held && held->merchant.storefrontUrl && !held->merchant.storefrontUrl->isEmpty();
    m_linkWidget->setVisible(hasLink);
    m_caption->setVisible(!hasLink);
    // rebuild runs on every change signal, so the link widget is replaced only when the address
    // differs from the one it shows. Deleting it also takes it out of the row's layout, and
    // deleting null on the first run does nothing.
    if (hasLink && (!m_copyLink || m_copyLink->link() != *held->merchant.storefrontUrl)) {
        delete m_copyLink;
        m_copyLink = new CopyableLink(*held->merchant.storefrontUrl, false, m_linkWidget);
        m_copyLink->setObjectName(QStringLiteral("storefrontLink"));
        // The cast holds because the constructor gave this widget a QHBoxLayout; changing the
        // layout type there means changing it here.
        static_cast<QHBoxLayout *>(m_linkWidget->layout())->insertWidget(0, m_copyLink);
    }
}

void CatalogScreen::rebuildNotice()
{
    m_notice->setSettings(storeSettings().value(), AppSettings::podeAcessar(PagesEnum(PagesEnum::storeSettings)));
}

// Shows one of three things: the error, the empty state or the category list. For example, a
// failed load with nothing held shows only the error, while a held menu with no categories shows
// only the empty state.
void CatalogScreen::rebuildProducts(const std::optional<Catalog> &held)
{
    // The flag counts only while nothing is held, so a menu that arrives later by another way
    // replaces the error at once.
    const bool failed = m_loadFailed && !held;
    m_loadError->setVisible(failed);
    if (failed)
        m_loadErrorLabel->setText(QStringLiteral("Não foi possível carregar o cardápio. Verifique a conexão e tente novamente."));
    const bool empty = !held || held->categories.isEmpty();
    m_productsEmpty->setVisible(empty && !failed);
    m_productsBody->setVisible(!empty);
    if (empty) {
        // The list is cleared even though its parent is hidden, so rows of an earlier menu do not
        // stay behind.
        m_categories->setCategories({});
        return;
    }
    // Counts over the products of the whole menu, not per category, because the notice speaks of
    // the cart as a whole.
    int suggested = 0;
    for (const CatalogProduct &p : held->allProducts())
        suggested += p.suggested ? 1 : 0;
    m_suggestions->setText(suggestionsText(suggested));
    m_suggestions->setVisible(suggested > 0);
    m_categories->setCategories(held->categories);
}

// The count picks the sentence: 0 or less gives an empty text, 1 the singular, and 5 gives "5
// produtos sugeridos no carrinho" and so on. The caller hides the label when the count is 0.
QString CatalogScreen::suggestionsText(int count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 produto sugerido no carrinho. O cardápio mostra até 3 por vez, na ordem desta lista.");
    return QStringLiteral("%1 produtos sugeridos no carrinho. O cardápio mostra 3 por vez, na ordem desta lista.").arg(count);
}

// The name is joined in with + and not with arg(), so a product name that contains "%1" appears as
// typed.
QString CatalogScreen::productDeleteMessage(const CatalogProduct &product)
{
    return QStringLiteral("O produto ") + quote() + product.name + quote() + QStringLiteral(" será excluído do cardápio.");
}

QString CatalogScreen::categoryDeleteMessage(const CatalogCategory &category)
{
    const qsizetype n = category.allProducts().size();
    // arg() binds to the last literal only, before the parts are joined, so a "%1" in the
    // category's name is left alone. With 4 products the text ends in "e os 4 produto(s) dela
    // serão excluídos."
    if (n > 0)
        return QStringLiteral("A categoria ") + quote() + category.name + quote()
               + QStringLiteral(" e os %1 produto(s) dela serão excluídos.").arg(n);
    return QStringLiteral("A categoria ") + quote() + category.name + quote() + QStringLiteral(" será excluída.");
}

QString CatalogScreen::groupDeleteMessage(const CatalogOptionGroup &group)
{
    // A group whose use count is not set is treated as used in 0 products and gets the shorter
    // text. A count of 3 gives "será removido de 3 produto(s) e excluído."
    const qint64 used = group.usedIn.value_or(0);
    if (used > 0)
        return QStringLiteral("O grupo ") + quote() + group.name + quote()
               + QStringLiteral(" será removido de %1 produto(s) e excluído.").arg(used);
    return QStringLiteral("O grupo ") + quote() + group.name + quote() + QStringLiteral(" será excluído.");
}

// The product is taken by value: the dialog can stay open while the list is rebuilt, and the
// coroutine must not depend on a reference that came with the signal.
QCoro::Task<> CatalogScreen::deleteProduct(CatalogProduct product)
{
    const std::shared_ptr<CatalogController> controller = m_controller;
    const auto answer = co_await AppDialogs::showConfirmDialog(this, QStringLiteral("Excluir"), productDeleteMessage(product),
                                                               QStringLiteral("Excluir produto"), true);
    // An answer without a value counts as no. Only the local controller is used from here on, so
    // the deletion still goes through if the page has gone in the meantime.
    if (answer.value_or(false))
        co_await controller->doDeleteProduct(product);
}

// Works like deleteProduct, but passes on only the id; the copy of the category is needed for the
// message, which counts its products when the dialog opens.
QCoro::Task<> CatalogScreen::deleteCategory(CatalogCategory category)
{
    const std::shared_ptr<CatalogController> controller = m_controller;
    const auto answer = co_await AppDialogs::showConfirmDialog(this, QStringLiteral("Excluir"), categoryDeleteMessage(category),
                                                               QStringLiteral("Excluir categoria"), true);
    if (answer.value_or(false))
        co_await controller->doDeleteCategory(category.id);
}

QCoro::Task<> CatalogScreen::deleteOptionGroup(CatalogOptionGroup group)
{
    // The controller needs an id to delete, so a group without one stops here, before the user is
    // asked anything.
    if (!group.id)
        co_return;
    QPointer<CatalogScreen> self(this);
    const std::shared_ptr<CatalogController> controller = m_controller;
    const auto answer = co_await AppDialogs::showConfirmDialog(this, QStringLiteral("Excluir"), groupDeleteMessage(group),
                                                               QStringLiteral("Excluir grupo"), true);
    if (!answer.value_or(false))
        co_return;
    const bool ok = co_await controller->doDeleteOptionGroup(*group.id);
    // Dropping the selection touches the page, hence the check of `self`. After a failed deletion
    // the selection stays as it was.
    if (ok && self)
        self->m_complements->select(std::nullopt);
}

// The signal goes out before the permission check, so listeners hear of the request on a read-only
// page too, where no form opens.
void CatalogScreen::openProductForm(qint64 categoryId, const std::optional<CatalogProduct> &product)
{
    emit productFormRequested(categoryId, product);
    if (!m_editable)
        return;
    const std::optional<Catalog> &held = catalog().value();
    const std::shared_ptr<CatalogController> controller = m_controller;
    // The id tells the save whether it is about an existing product: editing product 12 passes 12,
    // and a new one passes no id.
    const std::optional<qint64> id = product ? std::optional<qint64>(product->id) : std::nullopt;
    // The callback holds the controller and the id by value and not the page, so a save does not
    // depend on this page still existing.
    CatalogProductForm::Save save = [controller, id](Json payload, std::optional<QByteArray> imageBytes,
                                                     std::optional<QString> imageFilename) {
        return controller->doSaveProduct(std::move(payload), std::move(imageBytes), std::move(imageFilename), id);
    };
    // With no menu held the form opens with empty lists of schedules, tags and option groups.
    runDetached(catalogScreenIgnoreAnswer(CatalogProductForm::show(this, held ? held->availabilities : QList<StoreAvailability>(),
                                         held ? held->availableTags : QList<QPair<QString, QString>>(), categoryId,
                                         std::move(save), held ? held->optionGroups : QList<CatalogOptionGroup>(), product)),
                QStringLiteral("formulário de produto"));
}

void CatalogScreen::openCategoryForm(const std::optional<CatalogCategory> &category)
{
    // As with products, the request is announced before the permission check.
    emit categoryFormRequested(category);
    if (!m_editable)
        return;
    const std::optional<Catalog> &held = catalog().value();
    const std::shared_ptr<CatalogController> controller = m_controller;
    // Without a category the id stays unset and the controller is asked to save a new one; with
    // one, the save carries its id.
    const std::optional<qint64> id = category ? std::optional<qint64>(category->id) : std::nullopt;
    CatalogCategoryForm::Save save = [controller, id](QString name, QString description, std::optional<qint64> availabilityId) {
        return controller->doSaveCategory(std::move(name), std::move(description), availabilityId, id);
    };
    runDetached(catalogScreenIgnoreAnswer(
                    CatalogCategoryForm::show(this, held ? held->availabilities : QList<StoreAvailability>(), std::move(save), category)),
                QStringLiteral("formulário de categoria"));
}

// Called by the complements tab when it needs a panel for a group. The panel belongs to `parent`,
// and this page only connects its signals: a read-only panel can just be closed, an editor can
// also save and delete.
QWidget *CatalogScreen::groupPanelFor(const CatalogOptionGroup &group, QWidget *parent)
{
    if (!m_editable) {
        auto *view = new OptionGroupView(group, parent);
        connect(view, &OptionGroupView::closeRequested, this, [this] { m_complements->select(std::nullopt); });
        return view;
    }
    auto *editor = new OptionGroupEditor(group, parent);
    connect(editor, &OptionGroupEditor::saveRequested, this, [this](const CatalogOptionGroup &edited) {
        // saveOptionGroup takes its own copy of the group, because a successful save drops the
        // selection and the editor that sent the group may go with it.
        runDetached(catalogScreenIgnoreAnswer(saveOptionGroup(edited)), QStringLiteral("salvar grupo"));
    });
    connect(editor, &OptionGroupEditor::deleteRequested, this, [this](const CatalogOptionGroup &saved) {
        runDetached(deleteOptionGroup(saved), QStringLiteral("excluir grupo"));
    });
    // Closing only drops the selection and saves nothing.
    connect(editor, &OptionGroupEditor::closeRequested, this, [this] { m_complements->select(std::nullopt); });
    return editor;
}

// The answer is passed on to the caller; the panel's own connection ignores it, as the result
// already shows in whether the selection was dropped.
QCoro::Task<bool> CatalogScreen::saveOptionGroup(CatalogOptionGroup group)
{
    QPointer<CatalogScreen> self(this);
    const std::shared_ptr<CatalogController> controller = m_controller;
    const bool ok = co_await controller->doSaveOptionGroup(std::move(group));
    // A failed save leaves the selection alone, so the group being edited stays chosen. `self`
    // guards the case where the page closed during the save; the answer is still returned then.
    if (ok && self)
        self->m_complements->select(std::nullopt);
    co_return ok;
}
