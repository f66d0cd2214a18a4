/*
 * Builds the fixture shots of the order and analytic reports and of the printed report. For the
 * screens, a state number picks the preview data that is put into the shared ReportController
 * before the screen is created, and the controllers are reset first so that shots do not affect
 * each other. The printed report has no widget: its PDF is built from the same generated orders,
 * and one page is read back as an image through the external pdfinfo and pdftoppm tools.
 */
#include "gallery_reports.h"

#include "controllers/controllers_manager.h"
#include "controllers/report_controller.h"
#include "printing/report_pdf.h"
#include "views/screens/reports/report_analytic_screen.h"
#include "views/screens/reports/report_orders_screen.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

namespace {
const QSize kRepWindow(1280, 820);

// The same index always gives the same order: the generator restarts on each call and is drawn
// from once per order. So repOrders(6) equals the first six rows of repOrders(14), and the
// pictures do not change between runs.
QList<OrderReport> repOrders(int count)
{
    // The lengths of these tables are repeated as literals in the modulo expressions below (8, 8,
    // 5, 4 and 3). Removing an entry without lowering its literal would read past the end.
    static const char *names[] = {"Ana Beatriz Souza", "Carlos Eduardo Lima", "Fernanda Ribeiro", "João Pedro Alves",
                                  "Mariana Costa", "Rafael Nogueira Duarte", "Beatriz Fontes", "Luiz Henrique"};
    static const char *statuses[] = {"concluded", "concluded", "concluded", "cancelled", "dispatched", "ready_pickup",
                                     "confirmed", "finishing_preparation"};
    static const char *types[] = {"delivery", "delivery", "takeout", "dine_in", "indoor"};
    static const char *markets[] = {"ifood", "deliverymuch", "anotaai", "storefront"};
    static const char *payments[] = {"Pix (pago online)", "Cartão na entrega", "Dinheiro"};
    // The standard fixes the sequence of mt19937 for a given seed, so the amounts are the same on
    // every platform.
    std::mt19937 rng(7);
    QList<OrderReport> out;
    for (int i = 0; i < count; ++i) {
        // The subtotal runs from 18.90 to 168.89. The total is summed in whole cents and divided
        // once, so it agrees with the separate fields. For i = 0 all the extras apply: with 2000
        // cents it is 2000 + 690 - 500 + 99 = 2289, or 22.89.
        const int cents = 1890 + int(rng() % 15000);
        const bool delivery = i % 5 != 2;
        // The day stays within 1 to 28 and the hour within 11 to 22, so the date is valid for any
        // i. For i = 30 it is 3 March 2025 at 17:30. The different cycle lengths mix customers,
        // statuses, markets and payments instead of repeating one combination.
        Json json{{"id", 1000 + i},
                  {"display_id", std::to_string(4810 + i)},
                  {"customer", {{"id", 50 + i % 8}, {"name", names[i % 8]}}},
                  {"merchant_name", i % 3 ? "Cantina da Marta" : "Cantina da Marta - Savassi"},
                  {"provider_order_id", "g" + std::to_string(i)},
                  {"provider", {{"id", 11}, {"provider", markets[i % 4]}, {"status", "active"}}},
                  {"status", statuses[i % 8]},
                  {"benefits", i % 6 == 0 ? 5.0 : 0.0},
                  {"sub_total", cents / 100.0},
                  {"delivery_fee", delivery ? 6.9 : 0.0},
                  {"additional_fees", i % 7 == 0 ? 0.99 : 0.0},
                  {"total", (cents + (delivery ? 690 : 0) - (i % 6 == 0 ? 500 : 0) + (i % 7 == 0 ? 99 : 0)) / 100.0},
                  {"payment_method_description", payments[i % 3]},
                  {"provider_created_at", QDateTime(QDate(2025, 3, 1 + i % 28), QTime(11 + i % 12, (i * 7) % 60))
                                              .toString(Qt::ISODate).toStdString()},
                  {"order_type", types[i % 5]}};
        out << OrderReport::fromJson(json);
    }
    return out;
}

// 0 is the page before any search, 1 loading, 2 a result with 14 orders, 3 an empty result and 4
// an incomplete result with 6 orders.
QWidget *repOrdersPage(int state)
{
    // State 0 has no branch below, so it depends on this reset; without it the page would show
    // what the previous shot left.
    ControllersManager::resetAll();
    auto controller = ReportController::instance();
    if (state == 1)
        controller->setPreviewOrders({}, false, true);
    else if (state == 2)
        controller->setPreviewOrders(repOrders(14), false);
    else if (state == 3)
        controller->setPreviewOrders({}, false);
    else if (state == 4)
        controller->setPreviewOrders(repOrders(6), true);
    return new ReportOrdersScreen(nullptr, false);
}

// The four breakdowns agree with the summary, so keep them in step when changing a number: the
// statuses give 540 + 48 + 24 = 612 orders and 26100 + 1700 + 612.7 = 28412.7 in revenue, and
// types, providers and payment methods reach the same sums. The growth follows too: (612 - 580) /
// 580 is 5.52 %. The daily and hourly series come from formulas and do not add up to the summary.
Json repAnalyticJson()
{
    Json daily = Json::array();
    for (int d = 1; d <= 21; ++d) {
        // Day 9 has no sales, which puts a gap in the chart. The other days fall between 600 and
        // 1499: day 1 gives 600 + 137 = 737, and 737 / 45 is cut to 16 orders.
        const double revenue = d == 9 ? 0 : 600 + (d * 137) % 900;
        daily.push_back({{"date", QDate(2025, 3, d).toString(Qt::ISODate).toStdString()},
                         {"orders_count", int(revenue / 45)}, {"revenue", revenue}, {"average_ticket", 45}});
    }
    Json hourly = Json::array();
    // Noon and 20h are fixed peaks of 38 orders. The remaining hours stay below 25, since for
    // example 10 gives 70 % 25 = 20. Hours before 10 have no entry at all.
    for (int h = 10; h <= 23; ++h)
        hourly.push_back({{"hour", h}, {"orders_count", (h == 12 || h == 20) ? 38 : (h * 7) % 25}, {"revenue", h * 55.5}});
    return Json{
        {"summary", {{"total_orders", 612}, {"total_revenue", 28412.7}, {"average_ticket", 46.43},
                     {"total_delivery_fees", 2310.4}, {"total_benefits", 845}, {"total_additional_fees", 99.99}}},
        {"by_status", Json::parse(R"([{"status":"concluded","count":540,"revenue":26100,"percentage":88.2},
                                      {"status":"cancelled","count":48,"revenue":1700,"percentage":7.8},
                                      {"status":"dispatched","count":24,"revenue":612.7,"percentage":3.9}])")},
        {"by_order_type", Json::parse(R"([{"order_type":"delivery","count":430,"revenue":21000,"percentage":70.3},
                                          {"order_type":"takeout","count":150,"revenue":6000,"percentage":24.5},
                                          {"order_type":"dine_in","count":32,"revenue":1412.7,"percentage":5.2}])")},
        {"by_provider", Json::parse(R"([{"provider":"ifood","count":350,"revenue":16000,"percentage":57.2},
                                        {"provider":"storefront","count":160,"revenue":7600,"percentage":26.1},
                                        {"provider":"anotaai","count":102,"revenue":4812.7,"percentage":16.7}])")},
        {"by_payment_method", Json::parse(R"([{"payment_method":"Pix pago online","count":300,"revenue":14000},
                                              {"payment_method":"Cartão na entrega","count":250,"revenue":12000},
                                              {"payment_method":"Dinheiro","count":62,"revenue":2412.7}])")},
        {"daily_evolution", daily},
        {"hourly_distribution", hourly},
        {"top_customers", Json::parse(R"([{"customer_name":"Ana Beatriz Souza","orders_count":14,"total_revenue":812.4,"average_ticket":58.03,"provider":"ifood"},
                                          {"customer_name":"Carlos Eduardo Lima","orders_count":11,"total_revenue":640,"average_ticket":58.18,"provider":"storefront"},
                                          {"customer_name":"Fernanda Ribeiro","orders_count":9,"total_revenue":402.5,"average_ticket":44.72,"provider":""},
                                          {"customer_name":"Balcão","orders_count":7,"total_revenue":300,"average_ticket":42.86,"provider":"balcao"}])")},
        {"performance_metrics", {{"cancellation_rate", 7.84}}},
        {"comparison", {{"previous_period", {{"total_orders", 580}, {"total_revenue", 29000}, {"growth_orders", 5.52},
                                             {"growth_revenue", -2.03}}}}},
    };
}

// 0 is the page before any search, 1 loading, 2 the full report and 3 a period without orders. As
// on the orders page, state 0 relies on the reset alone.
QWidget *repAnalyticPage(int state)
{
    ControllersManager::resetAll();
    auto controller = ReportController::instance();
    if (state == 1)
        controller->setPreviewAnalytic(std::nullopt, true);
    else if (state == 2)
        controller->setPreviewAnalytic(AnalyticReport::fromJson(repAnalyticJson()));
    else if (state == 3) {
        // Starts from the full report and empties it, so the top-level keys remain present except
        // for the comparison, which is removed altogether. The new summary holds just the order
        // count, leaving its other fields to the parser.
        Json zero = repAnalyticJson();
        zero["summary"] = {{"total_orders", 0}};
        zero["by_status"] = Json::array();
        zero["by_order_type"] = Json::array();
        zero["by_provider"] = Json::array();
        zero["by_payment_method"] = Json::array();
        zero["top_customers"] = Json::array();
        zero.erase("comparison");
        // The days stay in the list with zero values, unlike the hours, which are emptied. The
        // loop takes references because the changes must land in `zero` itself.
        for (Json &d : zero["daily_evolution"]) {
            d["revenue"] = 0;
            d["orders_count"] = 0;
        }
        zero["hourly_distribution"] = Json::array();
        controller->setPreviewAnalytic(AnalyticReport::fromJson(zero));
    }
    return new ReportAnalyticScreen(nullptr, false);
}

// A page of the report PDF as the accountant sees it.
QImage repPdfPage(bool last)
{
    // Each failure in this function ends in a null image rather than an error: missing fonts, a
    // failed build, a file that cannot be opened, or a page that was not rendered.
    if (!ReportPdf::loadFonts().isEmpty())
        return {};
    ReportPdf::Input input;
    input.orders = repOrders(60);
    // Adds two columns to the default set by taking them out of the hidden ones. The names must
    // match the stored ones exactly, since removing an unknown name does nothing and gives no
    // warning.
    QSet<QString> hidden = ReportColumn::defaultHidden();
    hidden.remove(QStringLiteral("Entrega"));
    hidden.remove(QStringLiteral("Pagamento"));
    input.columns = ReportColumn::visible(hidden);
    input.filters.startDate = QDate(2025, 3, 1);
    input.filters.endDate = QDate(2025, 3, 31);
    input.filters.orderType = OrderTypeEnum::delivery;
    input.logo = ReportPdf::logo();
    const ReportPdf::Result result = ReportPdf::build(input);
    // The folder and its files are deleted when the function returns. The image survives because
    // QImage loads the pixels into memory when it is constructed.
    QTemporaryDir dir;
    QFile pdf(dir.filePath(QStringLiteral("r.pdf")));
    if (!result.error.isEmpty() || !pdf.open(QIODevice::WriteOnly))
        return {};
    pdf.write(result.pdf);
    // The data must be on disk before the two external tools open the file.
    pdf.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf.fileName()});
    info.waitForFinished();
    // Stays 1 when pdfinfo gives no output, so the last page then falls back to the first.
    // Otherwise a line such as "Pages:   3" loses its 6-character label and is trimmed to 3.
    int pages = 1;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            pages = line.mid(6).trimmed().toInt();
    // The same number is passed as first and last page, so a single page is rendered. With
    // -singlefile the tool adds no page number, which is why the result can be read back as plain
    // "p.png".
    const QString page = QString::number(last ? pages : 1);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                              QStringLiteral("-f"), page, QStringLiteral("-l"), page,
                                              QStringLiteral("-singlefile"), pdf.fileName(), dir.filePath(QStringLiteral("p"))});
    render.waitForFinished(30000);
    return QImage(dir.filePath(QStringLiteral("p.png")));
}
} // namespace

namespace GalleryReports {
QList<Gallery::Shot> shots()
{
    QList<Gallery::Shot> list;
    list << Gallery::Shot{QStringLiteral("report-orders-start"), kRepWindow, [] { return repOrdersPage(0); }, {}};
    list << Gallery::Shot{QStringLiteral("report-orders-loading"), kRepWindow, [] { return repOrdersPage(1); }, {}};
    list << Gallery::Shot{QStringLiteral("report-orders-data"), kRepWindow, [] { return repOrdersPage(2); }, {}};
    list << Gallery::Shot{QStringLiteral("report-orders-narrow"), QSize(760, 820), [] { return repOrdersPage(2); }, {}};
    list << Gallery::Shot{QStringLiteral("report-orders-empty"), kRepWindow, [] { return repOrdersPage(3); }, {}};
    list << Gallery::Shot{QStringLiteral("report-orders-incomplete"), kRepWindow, [] { return repOrdersPage(4); }, {}};
    // The menu can be opened only once the page exists and is laid out, so this runs as the
    // `after` step.
    list << Gallery::Shot{QStringLiteral("report-orders-columns"), kRepWindow, [] { return repOrdersPage(2); },
                          [](QWidget *root) {
                              if (auto *page = root->findChild<ReportOrdersScreen *>())
                                  page->openColumnsMenu();
                          }};
    list << Gallery::Shot{QStringLiteral("report-analytic-start"), kRepWindow, [] { return repAnalyticPage(0); }, {}};
    list << Gallery::Shot{QStringLiteral("report-analytic-loading"), kRepWindow, [] { return repAnalyticPage(1); }, {}};
    list << Gallery::Shot{QStringLiteral("report-analytic-data"), QSize(1280, 2200), [] { return repAnalyticPage(2); }, {}};
    list << Gallery::Shot{QStringLiteral("report-analytic-wide"), QSize(1600, 1900), [] { return repAnalyticPage(2); }, {}};
    list << Gallery::Shot{QStringLiteral("report-analytic-narrow"), QSize(720, 2600), [] { return repAnalyticPage(2); }, {}};
    list << Gallery::Shot{QStringLiteral("report-analytic-zero"), QSize(1280, 1100), [] { return repAnalyticPage(3); }, {}};
    // These shots have no size, page or `after` step, only an image callback. It ignores the dark
    // flag, so the light and dark files show the same page.
    list << Gallery::Shot{QStringLiteral("report-pdf-first"), {}, {}, {}, [](bool) { return repPdfPage(false); }};
    list << Gallery::Shot{QStringLiteral("report-pdf-last"), {}, {}, {}, [](bool) { return repPdfPage(true); }};
    return list;
}
} // namespace GalleryReports
