/*
 * Shows the store's sections as a list beside, or in place of, the section being edited. Two
 * things drive it: the shared store record, which decides between skeleton, load error and
 * content, and the window width plus the chosen section, which decide what is laid out. rebuild()
 * handles the first and relayout() the second; relayout() ends in showSection(), which creates the
 * section widget and keeps it until another section is due or a new record arrives. Forms get
 * callbacks for saving, address lookups and changing section, so they never need the page itself.
 */
#include "store_settings_screen.h"

#include "controllers/catalog_controller.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "repositories/catalog_state.h"
#include "store_section_item.h"
#include "store_section_list.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/skeleton_shimmer.h"
#include "views/components/store_settings/availabilities_section.h"
#include "views/components/store_settings/coupons_section.h"
#include "views/components/store_settings/store_form.h"
#include "views/components/store_settings/store_section_info.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kStorePagePadding = 24;
constexpr int kStoreSkeletonBars = 6;
constexpr int kStoreSkeletonBarHeight = 56;
constexpr int kStoreContentMaxWidth = 860;

QScrollArea *storeScroll(const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A container, not a stop of its own: Tab goes to the fields inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// The save runs in a coroutine of its own with its arguments by value: the form that asked may
// be replaced (the saved record reloads it) while the request is still out.
QCoro::Task<bool> storeSaveSection(std::shared_ptr<CatalogController> controller, Json payload, StoreFormPictures pictures)
{
    // A picture the form did not supply stays an empty optional, both bytes and name, which keeps
    // it apart from a picture with empty content.
    std::optional<QByteArray> coverBytes, logoBytes;
    std::optional<QString> coverName, logoName;
    if (pictures.cover) {
        coverBytes = pictures.cover->bytes;
        coverName = pictures.cover->fileName;
    }
    if (pictures.logo) {
        logoBytes = pictures.logo->bytes;
        logoName = pictures.logo->fileName;
    }
    // The controller pointer is a parameter, so it lives in the coroutine frame and keeps the
    // controller alive until the reply, even if the page is closed meanwhile.
    co_return co_await controller->doSaveStore(std::move(payload), std::move(coverBytes), std::move(coverName),
                                               std::move(logoBytes), std::move(logoName));
}
} // namespace

StoreSettingsScreen::StoreSettingsScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(CatalogController::instance())
{
    setObjectName(QStringLiteral("page_storeSettings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Skeleton: six bars under the shimmer while the store has not arrived.
    m_skeleton = new QWidget(this);
    m_skeleton->setObjectName(QStringLiteral("storeSettingsSkeleton"));
    auto *bones = new QVBoxLayout(m_skeleton);
    bones->setContentsMargins(kStorePagePadding, kStorePagePadding, kStorePagePadding, kStorePagePadding);
    bones->setSpacing(12);
    for (int i = 0; i < kStoreSkeletonBars; ++i) {
        auto *bar = new QFrame(m_skeleton);
        bar->setFixedHeight(kStoreSkeletonBarHeight);
        bar->setProperty("skeletonBone", true);
        bones->addWidget(bar);
    }
    bones->addStretch(1);
    new SkeletonShimmer(m_skeleton);
    outer->addWidget(m_skeleton, 1);

    // A first load that failed: with nothing held, the page says so and offers another try.
    m_loadError = new QFrame(this);
    m_loadError->setObjectName(QStringLiteral("storeSettingsLoadError"));
    auto *errorColumn = new QVBoxLayout(m_loadError);
    errorColumn->setContentsMargins(kStorePagePadding, 64, kStorePagePadding, kStorePagePadding);
    errorColumn->setSpacing(16);
    auto *errorText = new QLabel(QStringLiteral("Não foi possível carregar os dados da loja. Verifique a conexão e tente novamente."),
                                 m_loadError);
    errorText->setObjectName(QStringLiteral("storeSettingsLoadErrorText"));
    errorText->setWordWrap(true);
    errorText->setAlignment(Qt::AlignCenter);
    AppStyles::subHeader().applyTo(errorText);
    errorColumn->addWidget(errorText);
    auto *retry = new CustomButton(QStringLiteral("Tentar novamente"), m_loadError);
    retry->setObjectName(QStringLiteral("storeSettingsRetry"));
    retry->setButtonHeight(40);
    retry->setIconShape(AppIcons::sync);
    retry->setOnPressed([this] { runDetached(reload(), QStringLiteral("recarregar loja")); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    outer->addWidget(m_loadError, 1);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("storeSettingsBody"));
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addWidget(m_body, 1);

    m_listScroll = storeScroll(QStringLiteral("storeSectionScroll"), m_body);
    auto *listHolder = new QWidget();
    auto *listColumn = new QVBoxLayout(listHolder);
    // The left margin of 24 and the right one of 12 make up the 36 that relayout() adds to the
    // list width.
    listColumn->setContentsMargins(kStorePagePadding, kStorePagePadding, 12, kStorePagePadding);
    m_list = new StoreSectionList(listHolder);
    listColumn->addWidget(m_list);
    m_listScroll->setWidget(listHolder);
    row->addWidget(m_listScroll);
    connect(m_list, &StoreSectionList::sectionChosen, this, [this](SecaoDaLoja section) { select(section); });

    m_pane = new QWidget(m_body);
    m_pane->setObjectName(QStringLiteral("storeSectionPane"));
    auto *pane = new QVBoxLayout(m_pane);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    m_backRow = new QWidget(m_pane);
    m_backRow->setObjectName(QStringLiteral("storeSectionBackRow"));
    auto *backRow = new QHBoxLayout(m_backRow);
    backRow->setContentsMargins(kStorePagePadding - 8, 12, kStorePagePadding, 0);
    backRow->setSpacing(8);
    m_back = new QPushButton(QStringLiteral("Voltar para a lista"), m_backRow);
    m_back->setObjectName(QStringLiteral("storeSectionBack"));
    m_back->setProperty("variant", QStringLiteral("text"));
    m_back->setIcon(AppIcons::icon(AppIcons::chevronLeft, AppColors::primary(), 18));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAccessibleName(QStringLiteral("Voltar para a lista"));
    // Going back clears the choice. On a narrow window that hides the row this button sits in, so
    // the focus is moved to the list instead of being lost with it.
    connect(m_back, &QPushButton::clicked, this, [this] {
        select(std::nullopt);
        if (!m_wide && m_list)
            m_list->setFocus(Qt::OtherFocusReason);
    });
    backRow->addWidget(m_back);
    m_backTitle = new QLabel(m_backRow);
    m_backTitle->setObjectName(QStringLiteral("storeSectionBackTitle"));
    m_backTitle->setWordWrap(true);
    AppStyles::subtitle().applyTo(m_backTitle);
    backRow->addWidget(m_backTitle, 1);
    pane->addWidget(m_backRow);

    m_scroll = storeScroll(QStringLiteral("storeSectionContent"), m_pane);
    auto *holder = new QWidget();
    holder->setObjectName(QStringLiteral("storeSectionHolder"));
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(12, kStorePagePadding, kStorePagePadding, kStorePagePadding);
    holderColumn->setSpacing(0);
    // Keeps a short section at the top: showSection() inserts its widget at index 0, above this
    // stretch, and the stretch takes the spare height.
    holderColumn->addStretch(1);
    m_scroll->setWidget(holder);
    pane->addWidget(m_scroll, 1);
    row->addWidget(m_pane, 1);

    connect(&storeSettings(), &NotifierBase::changed, this, [this] {
        rebuild();
        // A new record (after a save) reloads the open form from it.
        showSection(true);
    });
    // Only the visible state and the checklist are refreshed here. The open form is left alone, so
    // a controller change does not wipe what is being typed.
    connect(m_controller.get(), &CatalogController::changed, this, &StoreSettingsScreen::rebuild);
    rebuild();
    // Builds the first section at once if a record is already held. Otherwise showSection()
    // returns early, and the change handler above builds it when the record arrives.
    relayout();

    // A load already under way is not repeated; its result reaches the page through the
    // connections above.
    if (load && !storeSettings().value() && !m_controller->loadingStore())
        runDetached(reload(), QStringLiteral("carregar loja"));
}

QCoro::Task<> StoreSettingsScreen::reload()
{
    // The page may be closed during the request. The guard tells whether the members can still be
    // touched afterwards, and the local controller pointer stays valid either way.
    QPointer<StoreSettingsScreen> self(this);
    const std::shared_ptr<CatalogController> controller = m_controller;
    // Cleared before the request, so a retry swaps the error for the skeleton while it waits.
    m_loadFailed = false;
    rebuild();
    try {
        co_await controller->doGetStore();
    } catch (const std::exception &error) {
        // The controller reports its own failures; anything that still escapes is shown here.
        AppToasts::showError(error);
    }
    if (!self)
        co_return;
    // Judged by the outcome rather than by the exception, as the controller may report a failure
    // without throwing. With a record still held, a failed reload leaves the content up; with
    // another load still running, it is too early to call it failed.
    m_loadFailed = !storeSettings().value().has_value() && !controller->loadingStore();
    rebuild();
}

std::optional<SecaoDaLoja> StoreSettingsScreen::shownSection() const
{
    // An explicit choice wins at any width. The identity default is never stored in m_selected, so
    // a window that is widened and then narrowed without a choice returns to the plain list.
    if (m_selected)
        return m_selected;
    if (m_wide)
        return SecaoDaLoja::identidade;
    return std::nullopt;
}

// Null when no section is built yet, and also for the coupon and schedule cards, which are plain
// frames.
StoreForm *StoreSettingsScreen::form() const { return qobject_cast<StoreForm *>(m_sectionWidget.data()); }

void StoreSettingsScreen::select(std::optional<SecaoDaLoja> section)
{
    // Stored first, because relayout() below reads it through shownSection().
    m_selected = section;
    // Coupons and schedules are fetched when their section is first needed. Emptiness is the only
    // sign of "not loaded", so a store that really has none asks again each time the section is
    // chosen.
    if (section == SecaoDaLoja::cupons && m_controller->coupons().isEmpty() && !m_controller->loadingCoupons())
        runDetached(m_controller->doGetCoupons(), QStringLiteral("carregar cupons"));
    if (section == SecaoDaLoja::agendas && m_controller->availabilities().isEmpty() && !m_controller->loadingAvailabilities())
        runDetached(m_controller->doGetAvailabilities(), QStringLiteral("carregar agendas"));
    relayout();
    // After relayout(), since the back row has to be visible before its button can take the focus.
    // On a wide window there is no back row and the focus stays where it was.
    if (section && !m_wide)
        m_back->setFocus(Qt::OtherFocusReason);
}

void StoreSettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void StoreSettingsScreen::showEvent(QShowEvent *event)
{
    // The constructor may run before the page sits in its final window, so the width is read again
    // once it is shown.
    QWidget::showEvent(event);
    relayout();
}

void StoreSettingsScreen::relayout()
{
    // The window decides, not the page: the side bar takes its share before the page gets any.
    m_wide = window()->width() >= wideFrom;
    if (m_wide) {
        // 260 for the list plus the 36 of its margins gives a column of 296.
        m_listScroll->setFixedWidth(listWidth + 36);
        m_listScroll->show();
        m_pane->show();
        m_backRow->hide();
    } else {
        // Undoes the fixed width of the wide layout, which set both minimum and maximum; otherwise
        // the list would stay 296 wide instead of filling the page.
        m_listScroll->setMinimumWidth(0);
        m_listScroll->setMaximumWidth(QWIDGETSIZE_MAX);
        // List and section swap places: exactly one of them is visible on a narrow window.
        m_listScroll->setVisible(!m_selected);
        m_pane->setVisible(m_selected.has_value());
        m_backRow->setVisible(m_selected.has_value());
    }
    const std::optional<SecaoDaLoja> shown = shownSection();
    m_list->setCurrent(shown);
    m_backTitle->setText(shown ? StoreSectionInfo::of(*shown).label : QString());
    // Not forced, so resizing or showing the page again keeps the form that is already open.
    showSection(false);
}

void StoreSettingsScreen::rebuild()
{
    // Exactly one of the three areas is visible: the body whenever a record is held, the error
    // when the last load failed without one, the skeleton otherwise.
    const std::optional<StoreSettings> &held = storeSettings().value();
    const bool failed = m_loadFailed && !held;
    m_loadError->setVisible(failed);
    m_skeleton->setVisible(!held && !failed);
    m_body->setVisible(held.has_value());
    if (held)
        m_list->setActivation(held->activation);
}

void StoreSettingsScreen::showSection(bool force)
{
    const std::optional<StoreSettings> &held = storeSettings().value();
    const std::optional<SecaoDaLoja> target = shownSection();
    // Without a target the last widget is kept in the hidden pane, so going back to the list and
    // choosing the same section again shows it as it was left.
    if (!held || !target)
        return;
    // For an unchanged section: a form is rebuilt only when forced, and a list not even then. A
    // different section is built in either case.
    const bool lists = *target == SecaoDaLoja::cupons || *target == SecaoDaLoja::agendas;
    // The coupon and schedule lists follow the controller themselves; only forms reload.
    if (m_sectionWidget && m_built == target && !(force && !lists))
        return;
    auto *holder = m_scroll->widget();
    // The change of section can be asked for by the old form itself, whose code is then still
    // running. It is hidden at once but deleted only when control is back in the event loop.
    if (m_sectionWidget) {
        m_sectionWidget->hide();
        m_sectionWidget->deleteLater();
    }
    m_sectionWidget = buildSection(*target, holder);
    m_sectionWidget->setMaximumWidth(kStoreContentMaxWidth);
    static_cast<QVBoxLayout *>(holder->layout())->insertWidget(0, m_sectionWidget);
    m_sectionWidget->show();
    // Another section starts at its top; the same one reloaded after a save stays where it was.
    if (m_built != target)
        m_scroll->verticalScrollBar()->setValue(0);
    // Updated last, as the scroll test above compares against the previous section.
    m_built = target;
}

QWidget *StoreSettingsScreen::buildSection(SecaoDaLoja section, QWidget *parent)
{
    if (section == SecaoDaLoja::cupons || section == SecaoDaLoja::agendas) {
        // The lists follow the controller by themselves; the page gives them the forms' card.
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("storeListCard"));
        card->setStyleSheet(QStringLiteral("QFrame#storeListCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                                .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(24, 20, 24, 24);
        if (section == SecaoDaLoja::cupons)
            inside->addWidget(new CouponsSection(card));
        else
            inside->addWidget(new AvailabilitiesSection(card));
        return card;
    }
    // The lookups and the save hold the controller, not the page, so a request started by the form
    // can finish after the page is gone.
    const std::shared_ptr<CatalogController> controller = m_controller;
    AddressPicker::Lookups lookups{
        [controller](QString text, QString token) { return controller->doSearchPlaces(std::move(text), std::move(token)); },
        [controller](QString placeId, QString token) { return controller->doPlaceDetails(std::move(placeId), std::move(token)); },
        [controller](QString address) { return controller->doGeocode(std::move(address)); },
    };
    // The form can ask for another section; the guard turns that into nothing once the page is
    // destroyed.
    QPointer<StoreSettingsScreen> self(this);
    // Needs a held record, which is dereferenced without a test: showSection() checks it first,
    // and any other caller must do the same.
    return new StoreForm(
        *storeSettings().value(), section,
        [self](SecaoDaLoja next) {
            if (self)
                self->select(next);
        },
        [controller](Json payload, StoreFormPictures pictures) {
            return storeSaveSection(controller, std::move(payload), std::move(pictures));
        },
        std::move(lookups), parent);
}
