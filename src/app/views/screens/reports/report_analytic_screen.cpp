/*
 * Shows the analytic report page: date filters on top, and below them a stack that holds a
 * spinner, a starting hint or the report. generate() checks the dates and starts the request on
 * the shared controller; the controller's changed signal leads to refresh(), which picks the view
 * and has rebuildReport() redraw the report when its version is new. The report is built from
 * scratch, with column counts taken from the page width, and resizeEvent() repeats that only when
 * the arrangement would differ. The controller outlives a single request, so a report it already
 * holds appears as soon as the page opens.
 */
#include "report_analytic_screen.h"

#include "controllers/report_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_prices.h"
#include "helpers/app_styles.h"
#include "models/enums/pages_enum.h"
#include "models/enums/provider_enum.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/date_picker_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/reports/analytic_bar_card.h"
#include "views/components/reports/analytic_strip.h"
#include "views/components/reports/analytic_summary_card.h"
#include "views/components/reports/report_empty_state.h"
#include "views/components/spinner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>
#include <cmath>

namespace {
constexpr int kAnalyticPadding = 24;
constexpr int kAnalyticSection = 24;
// Earliest day either date picker accepts.
const QDate kAnalyticFirstDay(2025, 1, 1);

QDate analyticToday()
{
    // The conversion to local time must come before date(): at UTC-3, 01:00 UTC on the 10th is
    // still 22:00 on the 9th, and the pickers must stop at the 9th.
    return AppClock::now().toLocalTime().date();
}

QFrame *analyticCard(QWidget *parent, const QString &name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one frame. QLabel derives from QFrame, so a bare QFrame rule would
    // also draw a border and background around the labels inside the card. The name must therefore
    // be usable as a style sheet id.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    return card;
}

QLabel *analyticHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppStyles::subtitle().applyTo(label);
    return label;
}

QWidget *analyticGrowth(double growth, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("analyticGrowth"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Zero counts as up, and so does NaN, since no comparison with NaN holds: 0 gives the success
    // colour and the upward chevron, -0.5 the danger colour and the downward one.
    const bool up = !(growth < 0);
    const QColor color = up ? AppColors::success() : AppColors::danger();
    auto *icon = new QLabel(box);
    icon->setPixmap(AppIcons::pixmap(up ? AppIcons::chevronUp : AppIcons::chevronDown, color, 18, box->devicePixelRatioF()));
    row->addWidget(icon);
    auto *text = new QLabel(AnalyticMath::growthText(growth), box);
    text->setObjectName(QStringLiteral("analyticGrowthText"));
    AppStyles::itemLabel().withColor(color).applyTo(text);
    // The direction is otherwise carried by the icon and colour, so it is put into words for
    // screen readers.
    text->setAccessibleName((up ? QStringLiteral("Crescimento ") : QStringLiteral("Queda ")) + text->text());
    row->addWidget(text);
    row->addStretch(1);
    return box;
}

QWidget *analyticComparison(const AnalyticComparison &comparison, QWidget *parent)
{
    auto *card = analyticCard(parent, QStringLiteral("analyticComparison"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    column->addWidget(analyticHeading(QStringLiteral("Comparação com Período Anterior"), card));
    auto *row = new QHBoxLayout();
    row->setSpacing(24);
    const AnalyticPreviousPeriod &p = comparison.previousPeriod;
    // Each figure is a total from `previousPeriod` with its growth beneath. The growth arrives
    // ready in the report, so nothing here divides by a previous total that might be zero.
    const auto item = [card](const QString &caption, const QString &value, double growth) {
        auto *box = new QWidget(card);
        auto *c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        auto *captionLabel = new QLabel(caption, box);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(captionLabel);
        c->addWidget(captionLabel);
        auto *valueLabel = new QLabel(value, box);
        AppStyles::header().applyTo(valueLabel);
        c->addWidget(valueLabel);
        c->addWidget(analyticGrowth(growth, box));
        return box;
    };
    row->addWidget(item(QStringLiteral("Pedidos"), QString::number(p.totalOrders), p.growthOrders), 1);
    row->addWidget(item(QStringLiteral("Receita"), AppPrices::doubleToString(p.totalRevenue), p.growthRevenue), 1);
    column->addLayout(row);
    return card;
}

QPixmap analyticProviderIcon(const QString &name, int size, qreal dpr)
{
    // A name that ProviderEnum does not know throws invalid_argument, and a known one may still
    // give a null pixmap. Both cases fall through to the generic restaurant icon, so the caller
    // gets a mark even for a provider this build has no icon for.
    try {
        QPixmap pixmap(ProviderEnum::fromName(name).icon());
        if (!pixmap.isNull()) {
            // Scaled to physical pixels and then tagged with the ratio: a size of 20 at a ratio of
            // 2 gives 40 pixels drawn in 20 logical ones, which stays sharp. Without the tag it
            // would be drawn at double size.
            pixmap = pixmap.scaled(QSize(size, size) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(dpr);
            return pixmap;
        }
    } catch (const std::invalid_argument &) {
    }
    return AppIcons::pixmap(AppIcons::restaurant, AppColors::textMuted(), size, dpr);
}

QWidget *analyticTopCustomers(const QList<AnalyticTopCustomer> &customers, QWidget *parent)
{
    auto *card = analyticCard(parent, QStringLiteral("analyticTopCustomers"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);
    column->addWidget(analyticHeading(QStringLiteral("Top Clientes"), card));
    for (int i = 0; i < customers.size(); ++i) {
        const AnalyticTopCustomer &c = customers[i];
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        // The rank is just the position in the list, so the customers must arrive already sorted.
        auto *badge = new QLabel(QString::number(i + 1), card);
        badge->setFixedSize(30, 30);
        badge->setAlignment(Qt::AlignCenter);
        // A radius of 15 is half the fixed size of 30, which makes the badge a circle; change the
        // two together.
        badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 15px; font-weight: 600;")
                                 .arg(AppColors::css(AppColors::primary()), AppColors::css(AppColors::onPrimary())));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto *text = new QVBoxLayout();
        text->setSpacing(2);
        auto *nameRow = new QHBoxLayout();
        nameRow->setSpacing(6);
        auto *name = new QLabel(c.customerName, card);
        name->setObjectName(QStringLiteral("analyticCustomerName"));
        AppStyles::itemLabel().withPixelSize(14).applyTo(name);
        nameRow->addWidget(name);
        // The provider may be absent or an empty string. This flag guards both dereferences below,
        // so a customer without one gets neither the mark nor the provider line.
        const bool hasProvider = c.provider && !c.provider->isEmpty();
        if (hasProvider) {
            auto *mark = new QLabel(card);
            mark->setObjectName(QStringLiteral("analyticCustomerProvider"));
            mark->setPixmap(analyticProviderIcon(*c.provider, 20, card->devicePixelRatioF()));
            mark->setAccessibleName(AnalyticMath::providerLabel(*c.provider));
            nameRow->addWidget(mark);
        }
        nameRow->addStretch(1);
        text->addLayout(nameRow);
        auto *line = new QLabel(QString::number(c.ordersCount) + QStringLiteral(" pedidos • ")
                                    + AppPrices::doubleToString(c.totalRevenue),
                                card);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(line);
        text->addWidget(line);
        if (hasProvider) {
            auto *market = new QLabel(AnalyticMath::providerLabel(*c.provider), card);
            AppStyles::caption().withColor(AppColors::textMuted()).withPixelSize(12).applyTo(market);
            text->addWidget(market);
        }
        row->addLayout(text, 1);
        auto *ticket = new QLabel(AppPrices::doubleToString(c.averageTicket), card);
        ticket->setToolTip(QStringLiteral("Ticket Médio"));
        AppStyles::itemLabel().withPixelSize(14).withColor(AppColors::primary()).applyTo(ticket);
        row->addWidget(ticket, 0, Qt::AlignTop);
        column->addLayout(row);
    }
    // Keeps the rows at the top when the card is stretched to match a taller payment card beside
    // it.
    column->addStretch(1);
    return card;
}

QWidget *analyticStripSection(const QString &title, AnalyticStrip *strip, QWidget *parent)
{
    auto *card = analyticCard(parent, QStringLiteral("analyticStripCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 12);
    column->setSpacing(10);
    column->addWidget(analyticHeading(title, card));
    // Adding the strip to the layout also moves it under this card, whatever parent it was created
    // with, so it is deleted along with the card.
    column->addWidget(strip);
    return card;
}
} // namespace

ReportAnalyticScreen::ReportAnalyticScreen(QWidget *parent, bool load)
    : QWidget(parent), m_controller(ReportController::instance())
{
    Q_UNUSED(load);
    setObjectName(QStringLiteral("page_reportAnalytic"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kAnalyticPadding, kAnalyticPadding, kAnalyticPadding, 0);
    column->setSpacing(16);
    auto *title = new QLabel(PagesEnum(PagesEnum::reportAnalytic).title(), this);
    AppStyles::title().applyTo(title);
    column->addWidget(title);
    column->addWidget(buildFilters());

    m_stack = new QStackedWidget(this);
    m_loading = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch(1);
    auto *spinner = new Spinner(40, m_loading);
    spinner->setAccessibleName(QStringLiteral("Carregando"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_initial = new ReportEmptyState(AppIcons::barChart, QStringLiteral("Gere o relatório analítico"),
                                     QStringLiteral("Defina os filtros e gere o relatório para visualizar as análises e métricas."),
                                     m_stack);
    m_initial->setObjectName(QStringLiteral("analyticInitial"));
    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("analyticScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_initial);
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);

    // Connected before the first refresh, which then takes up the controller's present state: a
    // request may be running or a report already held. The page has no final size yet, so a report
    // built here may be arranged again by the first resizeEvent().
    connect(m_controller.get(), &ReportController::changed, this, &ReportAnalyticScreen::refresh);
    refresh();
}

ReportAnalyticScreen::~ReportAnalyticScreen() = default;

QWidget *ReportAnalyticScreen::buildFilters()
{
    auto *card = analyticCard(this, QStringLiteral("analyticFilters"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    const QDate today = analyticToday();
    m_end = new DatePickerField(card);
    m_end->setObjectName(QStringLiteral("analyticEndDate"));
    m_end->setRequired(true);
    m_end->setRange(kAnalyticFirstDay, today);
    m_end->setDate(today);
    m_start = new DatePickerField(card);
    m_start->setObjectName(QStringLiteral("analyticStartDate"));
    m_start->setRequired(true);
    m_start->setRange(kAnalyticFirstDay, today);
    // The default period runs from seven days ago to today, which touches eight calendar dates: on
    // the 15th it starts on the 8th.
    m_start->setDate(today.addDays(-7));
    // The start picker's upper limit follows the end date, so a start after the end falls outside
    // its range. An invalid date leaves the last limit in place, and the end picker's own range
    // does not depend on the start.
    connect(m_end, &DatePickerField::dateReported, this, [this](const QDate &date) {
        if (date.isValid())
            m_start->setRange(kAnalyticFirstDay, date);
    });
    row->addWidget(new LabeledField(QStringLiteral("Data de Início"), m_start, {}, card), 1);
    row->addWidget(new LabeledField(QStringLiteral("Data de Fim"), m_end, {}, card), 1);
    m_generate = new CustomButton(QStringLiteral("Gerar Relatório"), card);
    m_generate->setObjectName(QStringLiteral("analyticGenerate"));
    m_generate->setAccessibleName(QStringLiteral("Gerar Relatório"));
    m_generate->setOnPressed([this] { generate(); });
    row->addWidget(m_generate, 0, Qt::AlignBottom);
    return card;
}

bool ReportAnalyticScreen::generate()
{
    // One request at a time: a press during a load is ignored. The return value tells whether a
    // request was started, not whether it succeeded.
    if (m_controller->loadingAnalytic())
        return false;
    // Both fields are validated before either result is looked at. Joining the calls with && would
    // skip the second check when the first fails, and the user would learn of only one bad field
    // at a time.
    const bool startOk = m_start->validate();
    const bool endOk = m_end->validate();
    if (!startOk || !endOk)
        return false;
    const QDate end = m_end->date().value_or(analyticToday());
    const QDate start = m_start->date().value_or(end.addDays(-7));
    // The end date goes first in this call. Both arguments are QDate, so swapping them would still
    // compile.
    runDetached(m_controller->doGetAnalyticReport(end, start), QStringLiteral("relatório analítico"));
    return true;
}

int ReportAnalyticScreen::contentWidth() const
{
    // Taken from the page itself rather than the scroll area: 1048 pixels wide gives 1000. A page
    // narrower than its two paddings gives 0 instead of a negative width.
    return std::max(0, width() - 2 * kAnalyticPadding);
}

void ReportAnalyticScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto &report = m_controller->analyticReport();
    if (!report)
        return;
    const int w = contentWidth();
    // Dragging the window edge sends many resize events, so the rebuild waits for a threshold to
    // be crossed: a content width of 1000 is not wide, 1001 is. These tests must match the
    // expressions stored by rebuildReport(); if they differed, a rebuild could follow each resize.
    if (AnalyticMath::summaryCardsPerRow(w) != m_summaryColumns || AnalyticMath::breakdownCardsPerRow(w) != m_breakdownColumns
        || (w > 1000) != m_wide)
        rebuildReport(*report);
}

void ReportAnalyticScreen::refresh()
{
    const bool loading = m_controller->loadingAnalytic();
    // The pointer doubles as the flag for a spinner being on the button, so repeated changed
    // signals during one load do not create a second one.
    if (loading && !m_generateSpinner) {
        m_generateSpinner = new Spinner(22);
        m_generateSpinner->setColor(AppColors::onPrimary());
        m_generate->setContent(m_generateSpinner);
    } else if (!loading && m_generateSpinner) {
        m_generate->setContent(nullptr);
        // Reset together with the button's content, so that the next load creates a new spinner.
        m_generateSpinner = nullptr;
    }
    const auto &report = m_controller->analyticReport();
    // Loading comes first: a report still held from an earlier request is hidden while the next
    // one runs.
    if (loading) {
        m_stack->setCurrentWidget(m_loading);
    } else if (!report) {
        m_stack->setCurrentWidget(m_initial);
    } else {
        // A changed signal that brings no new version keeps the present view, and with it the
        // reader's scroll position. The second test covers the first display, when no view exists
        // yet.
        if (m_shownVersion != m_controller->analyticVersion() || !m_report)
            rebuildReport(*report);
        m_stack->setCurrentWidget(m_scroll);
    }
}

void ReportAnalyticScreen::rebuildReport(const AnalyticReport &r)
{
    // The version and the arrangement used for this build are stored together; refresh() and
    // resizeEvent() compare against them to decide whether the view is out of date.
    m_shownVersion = m_controller->analyticVersion();
    const int w = contentWidth();
    m_summaryColumns = AnalyticMath::summaryCardsPerRow(w);
    m_breakdownColumns = AnalyticMath::breakdownCardsPerRow(w);
    m_wide = w > 1000;

    // Built without a parent and kept apart until it is complete; the scroll area takes ownership
    // at the end.
    auto *view = new QWidget();
    view->setObjectName(QStringLiteral("analyticReport"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, kAnalyticPadding);
    column->setSpacing(kAnalyticSection);

    // Headline figures.
    const QColor cancelColor = AppColors::isDark() ? QColor(0xFF, 0x6B, 0x6B) : QColor(0xC6, 0x28, 0x28);
    struct Figure {
        AppIcons::Shape icon;
        QString caption;
        QString value;
        QColor color;
    };
    // The list order is the reading order of the cards. The cancellation rate is expected in
    // percent already: 3.5 is shown as three and a half percent, with no multiplication by 100.
    const QList<Figure> figures{
        {AppIcons::basket, QStringLiteral("Total de Pedidos"), QString::number(r.summary.totalOrders), QColor(0x1E, 0x88, 0xE5)},
        {AppIcons::barChart, QStringLiteral("Receita Total"), AppPrices::doubleToString(r.summary.totalRevenue), QColor(0x2E, 0x9D, 0x4F)},
        {AppIcons::receipt, QStringLiteral("Ticket Médio"), AppPrices::doubleToString(r.summary.averageTicket), QColor(0xF5, 0x7C, 0x00)},
        {AppIcons::motorcycle, QStringLiteral("Taxas de Entrega"), AppPrices::doubleToString(r.summary.totalDeliveryFees), QColor(0x8E, 0x44, 0xAD)},
        {AppIcons::moneyOff, QStringLiteral("Descontos"), AppPrices::doubleToString(r.summary.totalBenefits), QColor(0xE5, 0x39, 0x35)},
        {AppIcons::plusCircle, QStringLiteral("Taxas Adicionais"), AppPrices::doubleToString(r.summary.totalAdditionalFees), QColor(0x00, 0x89, 0x7B)},
        {AppIcons::close, QStringLiteral("Taxa de Cancelamento"),
         AppPrices::decimalToString(r.performanceMetrics.cancellationRate, 2) + QLatin1Char('%'), cancelColor},
    };
    auto *summary = new QGridLayout();
    summary->setSpacing(16);
    for (int i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        // Fills row by row: with four columns, index 5 lands in row 1, column 1. The column count
        // must be at least 1, or the division fails.
        summary->addWidget(new AnalyticSummaryCard(f.icon, f.caption, f.value, f.color, view), i / m_summaryColumns,
                           i % m_summaryColumns);
    }
    // Equal stretch gives the columns the same share of the width, even when the last row is not
    // full.
    for (int c = 0; c < m_summaryColumns; ++c)
        summary->setColumnStretch(c, 1);
    column->addLayout(summary);
    // Without this note the figures seem not to add up: with 10 orders, 2 of them cancelled, and a
    // revenue of 800, the average ticket is 100 and not 80.
    auto *includes = new QLabel(QStringLiteral("Total de Pedidos conta os cancelados; Receita Total, Ticket Médio, taxas e "
                                               "descontos somam só os pedidos não cancelados."),
                                view);
    includes->setObjectName(QStringLiteral("analyticIncludesNote"));
    includes->setWordWrap(true);
    AppStyles::caption().applyTo(includes);
    column->addWidget(includes);

    if (r.comparison)
        column->addWidget(analyticComparison(*r.comparison, view));

    // Sections without data are left out before positions are given, so the grid has no holes:
    // with no status data, the order type card moves into the first cell.
    QList<QWidget *> breakdowns;
    if (!r.byStatus.isEmpty())
        breakdowns << new AnalyticBarCard(QStringLiteral("Por Status"), AnalyticMath::countBars(r.byStatus, &AnalyticMath::statusLabel),
                                          AnalyticBarCard::Kind::count, view);
    if (!r.byOrderType.isEmpty())
        breakdowns << new AnalyticBarCard(QStringLiteral("Por Tipo de Pedido"),
                                          AnalyticMath::countBars(r.byOrderType, &AnalyticMath::orderTypeLabel),
                                          AnalyticBarCard::Kind::count, view);
    if (!r.byProvider.isEmpty())
        breakdowns << new AnalyticBarCard(QStringLiteral("Por Integração"),
                                          AnalyticMath::countBars(r.byProvider, &AnalyticMath::providerLabel),
                                          AnalyticBarCard::Kind::count, view);
    if (!breakdowns.isEmpty()) {
        auto *grid = new QGridLayout();
        grid->setSpacing(16);
        // Placed by index in the filtered list: with two columns, a third card starts row 1.
        for (int i = 0; i < breakdowns.size(); ++i)
            grid->addWidget(breakdowns[i], i / m_breakdownColumns, i % m_breakdownColumns);
        for (int c = 0; c < m_breakdownColumns; ++c)
            grid->setColumnStretch(c, 1);
        column->addLayout(grid);
    }

    // Either card may be missing. Both are settled before the layout is made, so a lone card gets
    // the full width and no row is added when there is neither.
    QWidget *payment = r.byPaymentMethod.isEmpty()
        ? nullptr
        : new AnalyticBarCard(QStringLiteral("Por Forma de Pagamento"), AnalyticMath::paymentBars(r.byPaymentMethod),
                              AnalyticBarCard::Kind::payment, view);
    QWidget *customers = r.topCustomers.isEmpty() ? nullptr : analyticTopCustomers(r.topCustomers, view);
    if (payment)
        payment->setObjectName(QStringLiteral("analyticPaymentCard"));
    if (payment || customers) {
        // Side by side when wide, stacked otherwise. The cast is needed because the two layout
        // types share only a base class, and the conditional operator does not look for one by
        // itself.
        QBoxLayout *pair = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout()) : new QVBoxLayout();
        pair->setSpacing(16);
        if (payment)
            pair->addWidget(payment, 1);
        if (customers)
            pair->addWidget(customers, 1);
        column->addLayout(pair);
    }

    if (!r.dailyEvolution.isEmpty()) {
        QList<AnalyticStrip::Bar> bars;
        for (const auto &d : r.dailyEvolution) {
            const QString day = AnalyticMath::dayLabel(d.date);
            // The bar takes the exact revenue, while its short label is rounded to whole units to
            // stay narrow: 1234.56 is labelled as 1235. The longer text keeps the full amount and
            // adds the order count.
            bars.append(AnalyticStrip::Bar{day, d.revenue, AppPrices::decimalToString(std::round(d.revenue), 0),
                         day + QLatin1Char('\n') + QString::number(d.ordersCount) + QStringLiteral(" pedidos\n")
                             + AppPrices::doubleToString(d.revenue)});
        }
        auto *strip = new AnalyticStrip(bars, QColor(0x1E, 0x88, 0xE5), 170, view);
        strip->setObjectName(QStringLiteral("analyticDaily"));
        column->addWidget(analyticStripSection(QStringLiteral("Evolução Diária"), strip, view));
    }
    if (!r.hourlyDistribution.isEmpty()) {
        QList<AnalyticStrip::Bar> bars;
        // Bars follow the order of the report, and no entry is added here for an hour it leaves
        // out. Unlike the daily strip, the order count is the bar's value and the revenue appears
        // only in the longer text.
        for (const auto &h : r.hourlyDistribution) {
            const QString hour = QString::number(h.hour) + QLatin1Char('h');
            bars.append(AnalyticStrip::Bar{hour, double(h.ordersCount), QString::number(h.ordersCount),
                         hour + QLatin1Char('\n') + QString::number(h.ordersCount) + QStringLiteral(" pedidos\n")
                             + AppPrices::doubleToString(h.revenue)});
        }
        auto *strip = new AnalyticStrip(bars, QColor(0xF5, 0x7C, 0x00), 160, view);
        strip->setObjectName(QStringLiteral("analyticHourly"));
        column->addWidget(analyticStripSection(QStringLiteral("Distribuição por Hora"), strip, view));
    }
    // Takes up the spare height, so a short report stays at the top instead of spreading its
    // sections apart.
    column->addStretch(1);

    // takeWidget() hands ownership back to the caller, so the old view has to be deleted here. On
    // the first build it returns null, and deleting null does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(view);
    // Only marks that a view exists, for the test in refresh(); the scroll area is the owner.
    m_report = view;
}
