/*
 * Shows a form of report filters and, below it, the orders that match, with totals, PDF export and
 * a choice of columns. filters() turns the form into a ReportFilters, generate() hands that to the
 * controller as a detached task, and the answer comes back through the changed signal, which runs
 * refresh(). Orders, totals, shown columns and the loading state live in the controller, so
 * refresh() redraws the screen from there. It uses widgets made by the build methods, so the
 * constructor calls it last. placeFilters() and fitTable() adapt the layout when sizes change.
 */
#include "report_orders_screen.h"

#include "controllers/report_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "models/enums/pages_enum.h"
#include "views/components/customer_search_dropdown.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/providers/provider_select.h"
#include "views/components/reports/report_columns_menu.h"
#include "views/components/reports/report_empty_state.h"
#include "views/components/reports/report_table.h"
#include "views/components/skeleton_shimmer.h"
#include "views/components/spinner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Sets the body's margins and also enters the size sums of placeFilters() and fitTable(), so those
// sums stay right when it changes.
constexpr int kReportPagePadding = 24;
constexpr int kReportFilterMinWidth = 230;
const QDate kReportFirstDay(2025, 1, 1);

// The moment is turned into local time before the date is taken, since the two days differ near
// midnight: 01:30 UTC on the 10th is still the 9th at UTC-3.
QDate reportToday()
{
    return AppClock::now().toLocalTime().date();
}
} // namespace

// Builds the page from top to bottom, then connects to the controller and paints its present
// state. The controller comes from instance() and may already hold a report: buildFilters() reads
// its filters back, and the closing refresh() shows it without a new request.
ReportOrdersScreen::ReportOrdersScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(ReportController::instance())
{
    Q_UNUSED(load);
    setObjectName(QStringLiteral("page_reportOrders"));
    // The page scrolls as a whole: the filters go up out of view and the table keeps the page's
    // full height below them, instead of a box squeezed under the filters.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reportScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(m_scroll);
    body->setObjectName(QStringLiteral("reportBody"));
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll);
    // fitTable() measures the viewport, so a resize of the viewport itself has to reach this
    // screen too.
    m_scroll->viewport()->installEventFilter(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kReportPagePadding, kReportPagePadding, kReportPagePadding, kReportPagePadding);
    column->setSpacing(16);

    auto *title = new QLabel(PagesEnum(PagesEnum::reportOrders).title(), this);
    AppStyles::title().applyTo(title);
    title->setAccessibleName(title->text());
    column->addWidget(title);
    column->addWidget(buildFilters());
    m_banner = buildIncompleteBanner();
    column->addWidget(m_banner);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("reportStack"));
    m_initial = new ReportEmptyState(AppIcons::list, QStringLiteral("Gere o relatório"),
                                     QStringLiteral("Defina os filtros e gere o relatório para visualizar os pedidos."), m_stack);
    m_notFound = new ReportEmptyState(AppIcons::search, QStringLiteral("Nenhum pedido encontrado"),
                                      QStringLiteral("Não foram encontrados pedidos para os filtros selecionados.\n"
                                                     "Tente ajustar os critérios de busca."),
                                      m_stack);
    m_notFound->setObjectName(QStringLiteral("reportNotFound"));
    m_initial->setObjectName(QStringLiteral("reportInitial"));
    m_content = new QWidget(m_stack);
    m_content->setObjectName(QStringLiteral("reportContent"));
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    m_toolRow = buildToolRow();
    content->addWidget(m_toolRow);
    m_skeleton = buildSkeleton();
    content->addWidget(m_skeleton, 0, Qt::AlignLeft | Qt::AlignTop);
    m_table = new ReportTable(m_content);
    // Left alignment lets the table keep its own width instead of stretching across the page,
    // while the stretch factor of 1 gives it the spare height.
    content->addWidget(m_table, 1, Qt::AlignLeft);
    m_totalsNote = new QLabel(m_content);
    m_totalsNote->setObjectName(QStringLiteral("reportTotalsNote"));
    m_totalsNote->setWordWrap(true);
    AppStyles::caption().applyTo(m_totalsNote);
    content->addWidget(m_totalsNote);
    // refresh() picks the page by pointer, so the order of these calls carries no meaning for it.
    m_stack->addWidget(m_initial);
    m_stack->addWidget(m_content);
    m_stack->addWidget(m_notFound);
    column->addWidget(m_stack, 1);

    // The screen is the context object of both connections, so they end with it even if the
    // controller lives on.
    connect(m_controller.get(), &ReportController::changed, this, &ReportOrdersScreen::refresh);
    connect(m_controller.get(), &ReportController::exportProgressChanged, this, [this](int percent) {
        // QProgressBar ignores a value outside its range of 0 to 100. A percent of -1 would leave
        // the old figure standing; raised to 0 it empties the bar.
        m_progress->setValue(std::max(0, percent));
    });
    refresh();
}

ReportOrdersScreen::~ReportOrdersScreen() = default;

// Creates the filter widgets and wraps them in m_filterItems for placeFilters(). They start with
// the last report's filters or, without one, with the span from seven days ago to today.
// m_controller must be set before this runs.
QWidget *ReportOrdersScreen::buildFilters()
{
    m_filterCard = new QFrame(this);
    m_filterCard->setObjectName(QStringLiteral("reportFilters"));
    m_filterCard->setAttribute(Qt::WA_StyledBackground);
    m_filterCard->setStyleSheet(QStringLiteral("QFrame#reportFilters { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                    .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    m_filterGrid = new QGridLayout(m_filterCard);
    m_filterGrid->setContentsMargins(16, 16, 16, 16);
    m_filterGrid->setHorizontalSpacing(12);
    m_filterGrid->setVerticalSpacing(12);

    const QDate today = reportToday();
    const auto lastFilters = m_controller->lastFilters();
    m_start = new DatePickerField(m_filterCard);
    m_start->setObjectName(QStringLiteral("reportStartDate"));
    m_start->setRequired(true);
    m_end = new DatePickerField(m_filterCard);
    m_end->setObjectName(QStringLiteral("reportEndDate"));
    m_end->setRequired(true);
    // The end field is set up first, because its date is the latest start on offer: with an end of
    // 10 March the start field runs from kReportFirstDay to 10 March.
    m_end->setRange(kReportFirstDay, today);
    m_end->setDate(lastFilters ? lastFilters->endDate : today);
    m_start->setRange(kReportFirstDay, m_end->date().value_or(today));
    m_start->setDate(lastFilters ? lastFilters->startDate : today.addDays(-7));
    // A new end date moves the upper limit of the start field along with it. An invalid date
    // leaves that limit as it was.
    connect(m_end, &DatePickerField::dateReported, this, [this](const QDate &date) {
        if (date.isValid())
            m_start->setRange(kReportFirstDay, date);
    });

    // Made before the provider field, whose callback below reaches it through m_customer.
    m_customer = new CustomerSearchDropdown(m_filterCard);
    m_customer->setObjectName(QStringLiteral("reportCustomer"));
    m_provider = new ProviderSelect(std::nullopt,
                                    [this](std::optional<ProviderEnum> p) { m_customer->setProviderFilter(p); },
                                    ProviderSelect::Options{QStringLiteral("Todas as Integrações"), true, true}, m_filterCard);
    m_provider->setObjectName(QStringLiteral("reportProvider"));

    m_status = new CustomSelect(m_filterCard);
    m_status->setObjectName(QStringLiteral("reportStatus"));
    QList<QVariant> statuses;
    // The options hold indexes, not enum values. The label function here and filters() both look
    // the index up in OrderStatusEnum::values(), which relies on index() being the position in
    // that list.
    for (const OrderStatusEnum s : OrderStatusEnum::values())
        statuses << s.index();
    m_status->setOptions(statuses, [](const QVariant &v) { return OrderStatusEnum::values().value(v.toInt()).label(); });
    m_status->setHint(QStringLiteral("Todos"));
    m_status->setClearable(true);

    m_orderType = new CustomSelect(m_filterCard);
    m_orderType->setObjectName(QStringLiteral("reportOrderType"));
    QList<QVariant> types;
    // The option's value is the position in OrderTypeEnum::values(). Restoring a type below
    // therefore goes through indexOf(), and filters() turns the position back into a type.
    for (int i = 0; i < OrderTypeEnum::values().size(); ++i)
        types << i;
    m_orderType->setOptions(types, [](const QVariant &v) { return OrderTypeEnum::values().value(v.toInt()).label(); });
    m_orderType->setHint(QStringLiteral("Todos"));
    m_orderType->setClearable(true);

    if (lastFilters) {
        m_provider->setProvider(lastFilters->provider);
        m_customer->setProviderFilter(lastFilters->provider);
        m_customer->setSelected(lastFilters->customer);
        if (lastFilters->status)
            m_status->setValue(lastFilters->status->index());
        if (lastFilters->orderType)
            m_orderType->setValue(int(OrderTypeEnum::values().indexOf(*lastFilters->orderType)));
    }

    m_generate = new CustomButton(QStringLiteral("Gerar relatório"), m_filterCard);
    m_generate->setObjectName(QStringLiteral("reportGenerate"));
    m_generate->setAccessibleName(QStringLiteral("Gerar relatório"));
    m_generate->setButtonHeight(48);
    m_generate->setOnPressed([this] { generate(); });

    // This is the reading order of the form: placeFilters() fills the grid row by row from the
    // list, so moving an entry moves its field.
    m_filterItems = {new LabeledField(QStringLiteral("Data de Início"), m_start, {}, m_filterCard),
                     new LabeledField(QStringLiteral("Data de Fim"), m_end, {}, m_filterCard),
                     new LabeledField(QStringLiteral("Integração"), m_provider, {}, m_filterCard),
                     new LabeledField(QStringLiteral("Cliente"), m_customer, {}, m_filterCard),
                     new LabeledField(QStringLiteral("Status do Pedido"), m_status, {}, m_filterCard),
                     new LabeledField(QStringLiteral("Tipo de Pedido"), m_orderType, {}, m_filterCard)};
    // The button has no label above it, so a stretch pushes it to the bottom of its box, in line
    // with the inputs beside it.
    auto *buttonBox = new QWidget(m_filterCard);
    auto *buttonColumn = new QVBoxLayout(buttonBox);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addStretch(1);
    buttonColumn->addWidget(m_generate);
    m_filterItems << buttonBox;
    placeFilters();
    return m_filterCard;
}

// Spreads the filters over one to four columns by the screen's width. 32 is the card's left and
// right margin together and 12 the gap between columns: a width of 1000 leaves 920, and 920 / 242
// gives 3 columns.
void ReportOrdersScreen::placeFilters()
{
    const int available = std::max(1, width() - 2 * kReportPagePadding - 32);
    const int columns = std::clamp(available / (kReportFilterMinWidth + 12), 1, 4);
    // A window being dragged sends many resizes, and most leave the count unchanged; the grid is
    // rebuilt only when it differs.
    if (columns == m_filterColumns)
        return;
    m_filterColumns = columns;
    // Taking a widget out of the grid does not delete it or change its parent; it only frees it
    // for its new cell.
    for (QWidget *item : m_filterItems)
        m_filterGrid->removeWidget(item);
    // With 3 columns the seventh item, index 6, lands in row 2, column 0, both counted from 0.
    for (int i = 0; i < m_filterItems.size(); ++i)
        m_filterGrid->addWidget(m_filterItems[i], i / columns, i % columns, Qt::AlignBottom);
    // All four columns are set each time, because a grid keeps the stretch of a column that has
    // become empty. Going from 4 columns to 2 without the reset would leave half the width to
    // blank columns.
    for (int c = 0; c < 4; ++c)
        m_filterGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

void ReportOrdersScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFilters();
    fitTable();
}

// Refits the table when the scroll viewport changes size. The event is only observed: it goes on
// to the base class and still reaches the viewport.
bool ReportOrdersScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitTable();
    return QWidget::eventFilter(watched, event);
}

void ReportOrdersScreen::fitTable()
{
    // Once scrolled to it, the table with its tool row fills what the page shows.
    const int shown = m_scroll->viewport()->height();
    // The 12 is the spacing of the content layout, counted once with each row that shares the page
    // with the table.
    int tools = m_toolRow->isVisible() ? m_toolRow->sizeHint().height() + 12 : 0;
    if (m_totalsNote->isVisibleTo(this))
        tools += m_totalsNote->sizeHint().height() + 12;
    // With a viewport of 800, a tool row of 40 and a note of 20, tools is 52 + 32 = 84 and the
    // minimum becomes 800 - 24 - 84 = 692. In a low window the floor of 240 holds and the page
    // scrolls further instead.
    m_table->setMinimumHeight(std::max(240, shown - kReportPagePadding - tools));
}

// Builds the notice with its text left empty: refresh() fills m_bannerText and decides when the
// banner is seen.
QWidget *ReportOrdersScreen::buildIncompleteBanner()
{
    auto *banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("reportIncomplete"));
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(QStringLiteral("QFrame#reportIncomplete { background: %1; border: 1px solid %2; border-radius: 12px; }")
                              .arg(AppColors::css(AppColors::blend(AppColors::surface(), AppColors::warning(), 0.12)),
                                   AppColors::css(AppColors::warning())));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto *icon = new QLabel(banner);
    icon->setPixmap(AppIcons::pixmap(AppIcons::alert, AppColors::warning(), 24, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_bannerText = new QLabel(banner);
    m_bannerText->setObjectName(QStringLiteral("reportIncompleteText"));
    m_bannerText->setWordWrap(true);
    AppStyles::caption().applyTo(m_bannerText);
    row->addWidget(m_bannerText, 1);
    auto *retry = new CustomButton(QStringLiteral("Tentar novamente"), banner);
    retry->setObjectName(QStringLiteral("reportRetry"));
    retry->setAccessibleName(QStringLiteral("Tentar novamente"));
    retry->setButtonHeight(40);
    retry->setIconShape(AppIcons::sync);
    // Repeats the last report with the filters it ran with, whatever the form holds now. Without
    // an earlier report, or while one is loading, the press does nothing.
    retry->setOnPressed([this] {
        if (const auto f = m_controller->lastFilters(); f && !m_controller->loading())
            runDetached(m_controller->doGetOrdersReport(*f), QStringLiteral("relatório de pedidos"));
    });
    row->addWidget(retry, 0, Qt::AlignVCenter);
    return banner;
}

// Builds the row above the table. The progress bar sits inside it, so when refresh() hides the row
// during a load, the bar goes with it even if an export is running.
QWidget *ReportOrdersScreen::buildToolRow()
{
    auto *tools = new QWidget(this);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_export = new CustomButton(QStringLiteral("Exportar"), tools);
    m_export->setObjectName(QStringLiteral("reportExport"));
    m_export->setIconShape(AppIcons::receipt);
    m_export->setButtonHeight(40);
    m_export->setOnPressed([this] { exportPdf(); });
    row->addWidget(m_export);
    m_columns = new CustomButton(QStringLiteral("Colunas"), tools);
    m_columns->setObjectName(QStringLiteral("reportColumns"));
    m_columns->setAccessibleName(QStringLiteral("Colunas"));
    m_columns->setIconShape(AppIcons::list);
    m_columns->setBackground(Qt::transparent);
    m_columns->setBorderColor(AppColors::border());
    m_columns->setButtonHeight(40);
    m_columns->setOnPressed([this] { openColumnsMenu(); });
    row->addWidget(m_columns);
    m_progress = new QProgressBar(tools);
    m_progress->setObjectName(QStringLiteral("reportExportProgress"));
    m_progress->setAccessibleName(QStringLiteral("Progresso da exportação"));
    m_progress->setRange(0, 100);
    m_progress->setFixedWidth(180);
    m_progress->setTextVisible(true);
    m_progress->hide();
    row->addWidget(m_progress);
    row->addStretch(1);
    return tools;
}

QWidget *ReportOrdersScreen::buildSkeleton()
{
    // Five sample rows shaped like the real ones, drawn as a shimmering skeleton.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("reportSkeleton"));
    auto *rows = new QVBoxLayout(frame);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(18);
    for (int i = 0; i < 5; ++i) {
        auto *line = new QHBoxLayout();
        line->setSpacing(24);
        for (const QString &text : {QStringLiteral("PED-00000"), QStringLiteral("00/00/0000 00:00"),
                                    QStringLiteral("Cliente Exemplo"), QStringLiteral("Delivery"),
                                    QStringLiteral("iFood"), QStringLiteral("Concluído"), QStringLiteral("R$ 00,00")}) {
            auto *cell = new QLabel(text, frame);
            AppStyles::caption().applyTo(cell);
            line->addWidget(cell);
        }
        line->addStretch(1);
        rows->addLayout(line);
    }
    new SkeletonShimmer(frame);
    return frame;
}

// An empty date field falls back to the form's own defaults: if today is 10 March, the start
// becomes 3 March and the end 10 March.
ReportFilters ReportOrdersScreen::filters() const
{
    ReportFilters f;
    const QDate today = reportToday();
    f.startDate = m_start->date().value_or(today.addDays(-7));
    f.endDate = m_end->date().value_or(today);
    f.provider = m_provider->provider();
    f.customer = m_customer->selected();
    // A null value means that nothing is chosen, and the filter stays unset. Without the test
    // toInt() would give 0 and pick the first status.
    if (const QVariant s = m_status->value(); !s.isNull())
        f.status = OrderStatusEnum::values().value(s.toInt());
    if (const QVariant t = m_orderType->value(); !t.isNull())
        f.orderType = OrderTypeEnum::values().value(t.toInt());
    return f;
}

// Also returns false while a report is loading, so a second press cannot start a parallel fetch.
// True says only that the task was started; its outcome arrives later through refresh().
bool ReportOrdersScreen::generate()
{
    if (m_controller->loading())
        return false;
    // Both results are taken before either is tested. Joining the calls with && would skip the end
    // field whenever the start field fails.
    const bool startOk = m_start->validate();
    const bool endOk = m_end->validate();
    if (!startOk || !endOk)
        return false;
    runDetached(m_controller->doGetOrdersReport(filters()), QStringLiteral("relatório de pedidos"));
    return true;
}

void ReportOrdersScreen::exportPdf()
{
    // One export at a time: a press during a running export is dropped. Until a report has been
    // run there are no last filters, and the form's are used below.
    if (m_controller->exporting())
        return;
    // The PDF tells the period and filters of the report on screen, not of the form's edits since.
    const ReportFilters f = m_controller->lastFilters().value_or(filters());
    runDetached(m_controller->exportOrdersPdf(f, this), QStringLiteral("exportar relatório"));
}

// The menu is given the controller, not the table: the table takes its columns from shownColumns()
// when refreshTable() next runs.
void ReportOrdersScreen::openColumnsMenu()
{
    auto *menu = new ReportColumnsMenu(m_controller.get(), this);
    menu->popup(m_columns);
}

// Brings each part of the screen in line with the controller, once at construction and again on
// every changed signal. It must therefore cope with being called repeatedly in the same state.
void ReportOrdersScreen::refresh()
{
    const ReportController &c = *m_controller;
    const bool loading = c.loading();
    const bool hasOrders = !c.orders().isEmpty();

    // A spinner replaces the button's text while the report loads.
    if (loading && !m_generateSpinner) {
        // The test on m_generateSpinner allows one spinner per load; further signals during that
        // load leave it in place.
        m_generateSpinner = new Spinner(22);
        m_generateSpinner->setColor(AppColors::onPrimary());
        m_generate->setContent(m_generateSpinner);
    } else if (!loading && m_generateSpinner) {
        // Clearing the pointer as well is what lets the next load put a new spinner in the button.
        m_generate->setContent(nullptr);
        m_generateSpinner = nullptr;
    }

    // The warning waits for the load to end, since a report still being fetched is naturally
    // partial.
    const bool incomplete = c.incomplete() && !loading;
    m_banner->setVisible(incomplete);
    if (incomplete) {
        QString text = QStringLiteral("Relatório incompleto: nem todos os pedidos do período foram carregados, "
                                      "então os totais são parciais.");
        if (c.unreadable() > 0)
            text += QStringLiteral(" %1 pedido(s) não puderam ser lidos.").arg(c.unreadable());
        m_bannerText->setText(text);
    }

    // Idle with more to fetch and no orders shows the invitation to generate; idle with nothing
    // more to fetch and no orders shows "not found". The first test has to come first, because the
    // second also accepts hasMore() and would show an empty content page instead.
    if (!loading && c.hasMore() && !hasOrders)
        m_stack->setCurrentWidget(m_initial);
    else if (loading || c.hasMore() || hasOrders)
        m_stack->setCurrentWidget(m_content);
    else
        m_stack->setCurrentWidget(m_notFound);

    m_toolRow->setVisible(hasOrders && !loading);
    m_export->setText(c.exporting() ? QStringLiteral("Exportando...") : QStringLiteral("Exportar"));
    m_export->setEnabled(!c.exporting());
    // Follows the button's text, so that a screen reader announces "Exportando..." during an
    // export.
    m_export->setAccessibleName(m_export->text());
    m_progress->setVisible(c.exporting());
    m_progress->setValue(std::max(0, c.exportProgress()));
    m_skeleton->setVisible(loading);
    m_table->setVisible(!loading);
    // fitTable() counts the tool row only while it is visible, so it has to come after the
    // setVisible() calls above.
    fitTable();
    // The table is hidden during a load, so it is filled when the load is over and not on every
    // signal before that.
    if (!loading)
        refreshTable();
}

// Hands the table orders, totals and columns in one call, so they all come from the same state of
// the controller. refresh() also calls it when there are no orders.
void ReportOrdersScreen::refreshTable()
{
    const ReportController &c = *m_controller;
    m_table->setReport(c.orders(), c.totals(), c.shownColumns(), !c.orders().isEmpty(), c.incomplete());
    m_totalsNote->setText(ReportTotalsRow::includesNote(c.totals()));
    m_totalsNote->setVisible(!c.orders().isEmpty());
}
