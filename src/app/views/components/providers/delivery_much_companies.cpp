/*
 * Loads the stores of one connection and shows each as a card in a scrolling grid. The constructor
 * fills the grid with placeholders and queues the first pass. loadPass() then requests the pending
 * ids one by one, moving each loaded store from m_companyIds to m_companies. At the end of a pass
 * a queued rebuild() turns m_companies into cards, and m_retry starts another pass for the ids
 * still pending. place() alone decides rows and columns, and runs again when a resize of the
 * viewport changes the column count.
 */
#include "delivery_much_companies.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "delivery_much_company_item.h"
#include "helpers/app_dialogs.h"
#include "helpers/overlay_host.h"
#include "services/providers/provider_delivery_much_service.h"
#include "views/components/skeleton_shimmer.h"

#include <QGridLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

using namespace std::chrono_literals;

namespace {
constexpr int kDmCellWidth = 250;
constexpr int kDmGap = 14;
constexpr int kDmPlaceholders = 3;
constexpr int kDmMaxWidth = 750;

// What a loading card looks like: an open store with its usual times.
DeliveryMuchCompany dmSampleCompany()
{
    DeliveryMuchCompany sample;
    sample.uuid = QStringLiteral("0");
    sample.name = QStringLiteral("Empresa 1");
    sample.isOnline = true;
    sample.deliveryTime = 30;
    sample.pickupTime = 30;
    // The text "null" counts as no value in the card, so a placeholder gets no CNPJ label.
    sample.cnpj = QStringLiteral("null");
    sample.image = QStringLiteral("null");
    return sample;
}
} // namespace

// The ids are read from m_provider, not from the moved-from argument. This relies on m_provider
// being declared before m_companyIds, since members are initialised in declaration order.
DeliveryMuchCompanies::DeliveryMuchCompanies(Provider provider, QWidget *parent)
    : QWidget(parent), m_provider(std::move(provider)), m_companyIds(companyIdsOf(m_provider))
{
    setObjectName(QStringLiteral("deliveryMuchCompanies"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("deliveryMuchCompaniesScroll"));
    // The grid must take the viewport's width, because place() derives the columns from that width
    // and there is no horizontal scroll bar to reach anything wider.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_grid = new QWidget();
    m_grid->setObjectName(QStringLiteral("deliveryMuchCompaniesGrid"));
    // The dialog's card shows through: no page colour behind the store cards.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#deliveryMuchCompaniesScroll { background: transparent; }"));
    m_grid->setStyleSheet(QStringLiteral("QWidget#deliveryMuchCompaniesGrid { background: transparent; }"));
    m_grid->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kDmGap);
    m_gridLayout->setVerticalSpacing(kDmGap);
    m_gridLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll);

    // Single shot: each pass decides for itself whether another one is due.
    m_retry.setSingleShot(true);
    m_retry.setInterval(Timing::scaled(3s));
    connect(&m_retry, &QTimer::timeout, this, &DeliveryMuchCompanies::startPass);

    rebuild();
    // Started from the event loop, so the dialog is on screen before the first request goes out.
    QMetaObject::invokeMethod(this, &DeliveryMuchCompanies::startPass, Qt::QueuedConnection);
}

// Ids may be stored as strings or numbers, and entries of other kinds are skipped. An empty result
// means loadPass() sends no request and the placeholders stay.
QStringList DeliveryMuchCompanies::companyIdsOf(const Provider &provider)
{
    QStringList ids;
    const Json &auth = provider.authData;
    if (!auth.is_object())
        return ids;
    const auto it = auth.find("companies");
    if (it == auth.end() || !it->is_array())
        return ids;
    for (const Json &id : *it) {
        if (id.is_string() || id.is_number())
            ids << JsonRead::textOf(id);
    }
    return ids;
}

int DeliveryMuchCompanies::columnsFor(int width)
{
    // Integer division: 750 gives 3 columns, 200 gives 0 and is raised to 1, and 1300 gives 5 and
    // is cut to 4.
    return std::clamp(width / kDmCellWidth, 1, 4);
}

QList<DeliveryMuchCompanyItem *> DeliveryMuchCompanies::items() const
{
    QList<DeliveryMuchCompanyItem *> out;
    for (QWidget *cell : m_cells) {
        if (auto *item = qobject_cast<DeliveryMuchCompanyItem *>(cell); item && !item->isPlaceholder())
            out << item;
    }
    return out;
}

void DeliveryMuchCompanies::startPass()
{
    // Two passes at once would request the same pending ids and append the same stores twice.
    if (m_passRunning)
        return;
    runDetached(loadPass(), QStringLiteral("lojas do Delivery Much"));
}

QCoro::Task<> DeliveryMuchCompanies::loadPass()
{
    // The dialog may close during a request. The provider and ids are therefore copied into the
    // coroutine, and self is tested after each wait before any member is touched.
    QPointer<DeliveryMuchCompanies> self(this);
    m_passRunning = true;
    const Provider provider = m_provider;
    // The loop needs its own copy, as m_companyIds shrinks while stores arrive.
    const QStringList ids = m_companyIds;
    bool failed = false;
    for (const QString &id : ids) {
        std::optional<DeliveryMuchCompany> company;
        // A failing store is logged and leaves company empty, so the loop carries on with the next
        // id.
        try {
            ProviderDeliveryMuchService service;
            company = co_await service.getCompany(provider, id);
        } catch (const std::exception &error) {
            qCWarning(lcApp).noquote() << "loja" << id << "do Delivery Much não carregou:" << error.what();
        }
        if (!self)
            co_return;
        if (company) {
            m_companies.append(*company);
            // Only loaded ids leave the list. With A, B and C where B fails, A and C are shown and
            // B stays pending; a later pass appends it, giving A, C, B.
            m_companyIds.removeOne(id);
        } else {
            failed = true;
        }
    }
    m_passRunning = false;
    // m_companies keeps the stores of earlier passes, so a retry that loads nothing still arms the
    // timer again.
    if (!m_companies.isEmpty()) {
        // After the current frame, as the cards replace the placeholders in one go.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_loading = false;
                rebuild();
            },
            Qt::QueuedConnection);
        if (failed)
            m_retry.start();
    }
    // The rebuild above is only queued, so a directly connected slot sees the new companies() but
    // not yet their cards.
    emit passFinished();
}

void DeliveryMuchCompanies::rebuild()
{
    // m_loading goes from true to false once and never back, so placeholders are created a single
    // time.
    if (m_loading) {
        if (m_cells.isEmpty()) {
            for (int i = 0; i < kDmPlaceholders; ++i) {
                auto *placeholder = new DeliveryMuchCompanyItem(m_provider, dmSampleCompany(), true, m_grid);
                new SkeletonShimmer(placeholder);
                m_cells << placeholder;
            }
        }
    } else {
        // The stores already shown keep their cards (and what was typed in them); new ones join at the end.
        QList<QWidget *> kept;
        for (QWidget *cell : m_cells) {
            auto *item = qobject_cast<DeliveryMuchCompanyItem *>(cell);
            if (item && !item->isPlaceholder())
                kept << cell;
            else
                cell->deleteLater();
        }
        m_cells = kept;
        // Cards follow the order of m_companies, so the number of kept cards is the index of the
        // first store without one. With 2 cards and 3 stores, only index 2 is created.
        for (qsizetype i = m_cells.size(); i < m_companies.size(); ++i)
            m_cells << new DeliveryMuchCompanyItem(m_provider, m_companies[i], false, m_grid);
    }
    place();
}

void DeliveryMuchCompanies::place()
{
    const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : this->width();
    m_columns = columnsFor(width);
    // Row and column both depend on the column count, so every cell is taken out before being put
    // back. With 3 columns, cell 4 lands in row 1, column 1.
    for (QWidget *cell : m_cells)
        m_gridLayout->removeWidget(cell);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        m_gridLayout->addWidget(m_cells[i], int(i / m_columns), int(i % m_columns), Qt::AlignTop);
        m_cells[i]->show();
    }
    // Goes over all 4 possible columns, the upper limit of columnsFor(), so that columns no longer
    // used after a shrink give up their stretch.
    for (int c = 0; c < 4; ++c)
        m_gridLayout->setColumnStretch(c, c < m_columns ? 1 : 0);
    // The number of rows may have changed, so the parent layout has to ask sizeHint() again.
    updateGeometry();
}

bool DeliveryMuchCompanies::eventFilter(QObject *watched, QEvent *event)
{
    // The columns follow the room the cards really have, known once the scroll area is laid out.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && columnsFor(m_scroll->viewport()->width()) != m_columns)
        place();
    return QWidget::eventFilter(watched, event);
}

int DeliveryMuchCompanies::maxBodyHeight() const
{
    // 70 % of the window, less the dialog's title and margins.
    const QWidget *top = window();
    const int H = top && top != this ? top->height() : 800;
    // A window 1000 high allows 700 - 90 = 610. One 300 high would leave about 120, so the floor
    // of 200 applies.
    return std::max(200, int(H * 0.7) - 90);
}

QSize DeliveryMuchCompanies::sizeHint() const
{
    // Few stores give a short dialog; beyond maxBodyHeight() the scroll area takes over.
    const int content = m_grid->sizeHint().height();
    return {kDmMaxWidth, std::min(content, maxBodyHeight())};
}

void DeliveryMuchCompanies::open(const Provider &provider, QWidget *parent)
{
    runDetached(show(provider, parent), QStringLiteral("lojas do Delivery Much"));
}

QCoro::Task<> DeliveryMuchCompanies::show(Provider provider, QWidget *context)
{
    QWidget *root = OverlayHost::rootFor(context);
    AlertDialogOptions options;
    // A window 1000 wide gives 600; one 1400 wide would give 840 and is held at 750.
    options.maxWidth = root ? std::min(kDmMaxWidth, int(root->width() * 0.6)) : kDmMaxWidth;
    co_await AppDialogs::showAlertDialog(context, new DeliveryMuchCompanies(std::move(provider)), QStringLiteral("Suas lojas"),
                                         options);
}
