/*
 * Fills a scrolling column with the rows the current user may open, under a logo that follows the
 * theme and the layout. Its input is shared state: a change of user or settings throws the rows
 * away and builds them anew, a change of screen just moves the highlight, and a change of theme
 * swaps the logo and repaints. Clicks on page rows go out through AppSettings::navigateTo, and the
 * highlight comes back through currentScreen, so the bar never marks a row on its own account.
 * Whether the reports group is open is kept in the bar, since the rows do not outlive a rebuild.
 */
#include "side_bar.h"
#include "helpers/resource_picture.h"

#include "helpers/abrir_url.h"
#include "helpers/app_colors.h"
#include "helpers/app_settings.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "side_bar_entry.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Both widths are in logical pixels; refreshLogo multiplies them by the pixel ratio.
constexpr int kLogoWidth = 100;
constexpr int kLogoMarkSize = 36;
} // namespace

SideBar::SideBar(bool iconsOnly, QWidget *parent) : QWidget(parent), m_iconsOnly(iconsOnly)
{
    setObjectName(QStringLiteral("sideBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("sideBarLogo"));
    m_logo->setAccessibleName(QStringLiteral("Ridodor"));
    m_logo->setFixedHeight(72);
    column->addWidget(m_logo);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget(scroll);
    m_list->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_list);
    scroll->setWidget(m_list);
    // The scroll area fills its page with the window colour; the bar paints its own.
    m_list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // Access gates, the expired mark and the support address are read nowhere but in rebuild(), so
    // a change in either source needs the full pass.
    connect(&currentUser(), &NotifierBase::changed, this, &SideBar::rebuild);
    connect(&settings(), &NotifierBase::changed, this, &SideBar::rebuild);
    // Queued: whoever switches the colours over may be told after this bar.
    connect(&themeMode(), &NotifierBase::changed, this, [this] {
        refreshLogo();
        update();
    }, Qt::QueuedConnection);
    // The rows stay the same objects here, which is what lets the highlight slide from one to the
    // other.
    connect(&AppSettings::currentScreen(), &NotifierBase::changed, this, [this] { updateHighlight(true); });
    rebuild();
}

void SideBar::setIconsOnly(bool iconsOnly)
{
    if (m_iconsOnly == iconsOnly)
        return;
    m_iconsOnly = iconsOnly;
    rebuild();
}

// A value without a case falls through to the info icon, so a new page shows that until it gets a
// case of its own.
AppIcons::Shape SideBar::iconFor(PagesEnum page)
{
    switch (page.value()) {
    case PagesEnum::orders: return AppIcons::basket;
    case PagesEnum::catalog: return AppIcons::clipboard;
    case PagesEnum::storeSettings: return AppIcons::settings;
    case PagesEnum::providers: return AppIcons::plug;
    case PagesEnum::teams: return AppIcons::team;
    case PagesEnum::reportOrders: return AppIcons::list;
    case PagesEnum::reportAnalytic: return AppIcons::barChart;
    case PagesEnum::printers: return AppIcons::printer;
    }
    return AppIcons::info;
}

void SideBar::refreshLogo()
{
    const bool dark = AppColors::isDark();
    const qreal dpr = devicePixelRatioF();
    QPixmap source;
    int width = kLogoWidth;
    if (m_iconsOnly) {
        source = ResourcePicture::pixmap(dark ? QStringLiteral(":/assets/images/logo-dark.png") : QStringLiteral(":/assets/images/logo.png"));
        width = kLogoMarkSize;
    } else {
        source = ResourcePicture::pixmap(dark ? QStringLiteral(":/assets/images/logo-wordmark-dark.png")
                              : QStringLiteral(":/assets/images/logo-wordmark.png"));
    }
    // Scaled in real pixels, then tagged with the ratio: at 1.5 the 100 px wordmark becomes 150
    // pixels wide and is still laid out as 100.
    QPixmap scaled = source.scaledToWidth(qRound(width * dpr), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    m_logo->setPixmap(scaled);
    m_logo->setAlignment(m_iconsOnly ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeft));
    m_logo->setContentsMargins(m_iconsOnly ? 0 : 22, 8, 0, 0);
}

// The key becomes part of the object name, by which rebuild() finds the focused row again. It must
// be unique in the list and the same from one rebuild to the next, so it must not depend on the
// label.
SideBarEntry *SideBar::addEntry(const QString &key, std::optional<AppIcons::Shape> icon, const QString &label)
{
    auto *entry = new SideBarEntry(icon, label, m_iconsOnly, m_list);
    entry->setObjectName(QStringLiteral("sideBarEntry_") + key);
    m_listLayout->addWidget(entry);
    return entry;
}

SideBarEntry *SideBar::addPageEntry(PagesEnum page, const QString &label, bool nested)
{
    // Sub-entries carry an icon only where there is no label to tell them apart.
    const std::optional<AppIcons::Shape> icon =
        nested && !m_iconsOnly ? std::nullopt : std::optional<AppIcons::Shape>(iconFor(page));
    auto *entry = addEntry(page.name(), icon, label);
    entry->setNested(nested);
    connect(entry, &QAbstractButton::clicked, this, [page] { AppSettings::navigateTo(page); });
    // updateHighlight() compares this index with that of the current screen; rows made by
    // addEntry() alone are not in the map.
    m_pageEntries.insert(page.index(), entry);
    return entry;
}

// Remembers the focused row by name, empties the layout, adds the rows in the order they appear on
// screen, then restores highlight and focus. The name has to be read first, because the emptying
// loop clears it.
void SideBar::rebuild()
{
    // A rebuild (a group opened, a heartbeat) must not drop the keyboard user's place in the list.
    QString focusedKey;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_list->isAncestorOf(focused))
        focusedKey = focused->objectName();
    refreshLogo();
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // Spacings and the final stretch have no widget.
    while (auto *item = m_listLayout->takeAt(0)) {
        if (auto *w = item->widget()) {
            // Deleted later (a click handler may be running on it); gone from lookups now.
            w->setObjectName(QString());
            // Until the event loop deletes them, the old rows are still children of m_list and
            // would show through the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The guarded pointers turn null at the actual deletion, which is later; without clearing,
    // updateHighlight() could still reach the old rows.
    m_pageEntries.clear();
    m_reportsEntry = nullptr;

    const int side = m_iconsOnly ? 12 : 14;
    m_listLayout->setContentsMargins(side, 4, side, 16);
    m_listLayout->setSpacing(2);

    if (m_iconsOnly) {
        auto *divider = new QFrame(m_list);
        divider->setObjectName(QStringLiteral("sideBarDivider"));
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border())));
        m_listLayout->addWidget(divider);
        m_listLayout->addSpacing(8);
    } else {
        auto *heading = new QLabel(QStringLiteral("GERAL"), m_list);
        heading->setObjectName(QStringLiteral("sideBarHeading"));
        QFont f = AppStyles::font(11, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        heading->setFont(f);
        heading->setProperty("muted", true);
        heading->setContentsMargins(14, 4, 0, 8);
        m_listLayout->addWidget(heading);
    }

    const auto user = currentUser().value();
    if (AppSettings::podeAcessar(PagesEnum::orders))
        addPageEntry(PagesEnum::orders, QStringLiteral("Pedidos"));
    if (AppSettings::podeAcessar(PagesEnum::providers)) {
        auto *entry = addPageEntry(PagesEnum::providers, QStringLiteral("Conexões"));
        // The user can be absent, hence the check before the call. The mark and its tool tip
        // belong to the wide layout.
        if (!m_iconsOnly && user && user->hasExpiredProviders()) {
            entry->setTrailing(SideBarEntry::Trailing::error);
            entry->setToolTip(QStringLiteral("Há conexões expiradas"));
        }
    }
    if (AppSettings::podeAcessar(PagesEnum::teams))
        addPageEntry(PagesEnum::teams, QStringLiteral("Equipe"));
    if (AppSettings::podeAcessar(PagesEnum::catalog))
        addPageEntry(PagesEnum::catalog, QStringLiteral("Cardápio"));
    if (AppSettings::podeAcessar(PagesEnum::storeSettings))
        addPageEntry(PagesEnum::storeSettings, QStringLiteral("Minha loja"));
    if (AppSettings::podeAcessar(PagesEnum::reportOrders)) {
        m_reportsEntry = addEntry(QStringLiteral("reports"), AppIcons::pieChart, QStringLiteral("Relatórios"));
        m_reportsEntry->setClickableWhenHighlighted(true);
        m_reportsEntry->setGroupExpanded(m_reportsExpanded);
        // Narrow rows have no trailing mark; wide ones show the action a click would take, so an
        // open group shows collapse.
        m_reportsEntry->setTrailing(m_iconsOnly ? SideBarEntry::Trailing::none
                                                : m_reportsExpanded ? SideBarEntry::Trailing::collapse
                                                                    : SideBarEntry::Trailing::expand);
        // The rebuild disposes of the very row whose click is being handled, which works because
        // the loop above uses deleteLater() and not delete.
        connect(m_reportsEntry, &QAbstractButton::clicked, this, [this] {
            m_reportsExpanded = !m_reportsExpanded;
            rebuild();
        });
        if (m_reportsExpanded) {
            addPageEntry(PagesEnum::reportAnalytic, QStringLiteral("Analítico"), true);
            addPageEntry(PagesEnum::reportOrders, QStringLiteral("Pedidos"), true);
        }
    }
    addPageEntry(PagesEnum::printers, QStringLiteral("Impressoras"));
    if (const auto support = settings().value().supportUrl) {
        auto *entry = addEntry(QStringLiteral("support"), AppIcons::support, QStringLiteral("Suporte"));
        // Copied into the click handler, so the row does not depend on the settings value read
        // here; a new address arrives with a rebuild.
        const QUrl url = *support;
        connect(entry, &QAbstractButton::clicked, this, [url] { iniciarAbrirUrl(url); });
    }
    m_listLayout->addStretch(1);
    // No animation: the rows are new, and the current one would otherwise fade in again at every
    // rebuild.
    updateHighlight(false);
    // If the row is gone, for example a sub-entry of a group just closed, nothing is found and
    // focus is not restored.
    if (!focusedKey.isEmpty()) {
        // The layout shows new rows on the next turn of the event loop; focus follows after that.
        if (QPointer<SideBarEntry> again = m_list->findChild<SideBarEntry *>(focusedKey)) {
            // The row is also the timer's context, so the call is dropped if another rebuild
            // deletes it first.
            QTimer::singleShot(0, again, [again] { again->setFocus(Qt::OtherFocusReason); });
        }
    }
}

void SideBar::updateHighlight(bool animate)
{
    const PagesEnum current = AppSettings::currentScreen().value();
    for (auto it = m_pageEntries.cbegin(); it != m_pageEntries.cend(); ++it) {
        if (it.value())
            it.value()->setHighlighted(it.key() == current.index(), animate);
    }
    // The group row lights up for either report, so the user's place stays visible while the
    // sub-entries are folded away.
    if (m_reportsEntry) {
        const bool onReport = current == PagesEnum::reportOrders || current == PagesEnum::reportAnalytic;
        m_reportsEntry->setHighlighted(onReport, animate);
    }
}

void SideBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface());
    // The last pixel column is the border towards the page: at a width of 220 it is x = 219.
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppColors::border());
}
