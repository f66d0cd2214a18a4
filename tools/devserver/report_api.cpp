/*
 * Answers the order list and the analytic report of a store from a generated order history joined
 * with the live orders of the shared state. The history is built by generate from a seed, at reset
 * or through the control route, and replaces the previous one of that store. Both reports start
 * from ordersOf; the list filters, sorts and caches its result in matching and cuts pages from it,
 * while the analytic report walks the orders anew on each call. Sums are kept in whole centavos
 * and turned into reais only when written to JSON. Days and hours are those of the machine's local
 * time zone.
 */
#include "report_api.h"

#include "account_api.h"
#include "dev_context.h"
#include "demo_seed.h"
#include "order_factory.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>

namespace {

// Page size used when the request has no per_page.
constexpr int kReportPerPage = 50;

// A market that generated orders can come from. A providerId of 0 means there is no connection
// record to look up.
struct ReportMarket {
    const char *name;
    int providerId;
};

// Reads a day in the query: yyyy-MM-dd, or the date part of an ISO text.
std::optional<QDate> reportDay(const QString &text)
{
    // Text that does not start with a valid day, an empty parameter included, gives nullopt, which
    // both reports turn into a 422.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// The local calendar day of the order: a store reads its day on its own clock.
std::optional<QDateTime> reportCreated(const Json &order)
{
    // Orders without a readable creation time give nullopt and are left out of both reports. With
    // a clock three hours behind UTC, an order stored as 01:30Z belongs to the previous day at
    // 22:30.
    const auto it = order.find("provider_created_at");
    if (it == order.end() || !it->is_string())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toLocalTime();
}

// Reads an amount in reais as whole centavos, so that long sums do not gather floating-point
// error. Rounding is needed because 19.99 * 100 can come out just below 1999, which plain
// truncation would turn into 1998. A missing or non-numeric amount counts as 0.
long long reportCents(const Json &order, const char *key)
{
    const auto it = order.find(key);
    if (it == order.end() || !it->is_number())
        return 0;
    return std::llround(it->get<double>() * 100.0);
}

// The way back from centavos, meant for output only: 1649 becomes 16.49.
double reportReais(long long cents)
{
    return double(cents) / 100.0;
}

// Gives an empty string when the key is missing or holds something other than text, so callers
// test for emptiness instead of catching exceptions.
std::string reportText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An order whose provider is missing, null or without a name counts as a storefront sale, so each
// order falls under some marketplace.
std::string reportMarketplace(const Json &order)
{
    const auto p = order.find("provider");
    if (p == order.end() || !p->is_object())
        return "storefront";
    const std::string name = reportText(*p, "provider");
    return name.empty() ? "storefront" : name;
}

// Share in percent with two decimals: the factor 10000 keeps two extra digits for the rounding,
// and the division by 100 puts the point back. 1 of 3 gives 3333.33, rounded to 3333, so 33.33. An
// empty whole gives 0 instead of dividing by zero.
double reportPercent(long long part, long long whole)
{
    return whole > 0 ? std::round(double(part) * 10000.0 / double(whole)) / 100.0 : 0.0;
}

struct ReportBucket {
    long long count = 0;
    long long revenue = 0; // centavos
};

// Turns buckets into JSON rows, with the name stored under the given key. The percentage is the
// share of the order count, not of the revenue.
Json reportBreakdown(const std::vector<std::pair<std::string, ReportBucket>> &buckets, const char *key, long long total)
{
    Json list = Json::array();
    for (const auto &[name, b] : buckets)
        list.push_back({{key, name}, {"count", b.count}, {"revenue", reportReais(b.revenue)},
                        {"percentage", reportPercent(b.count, total)}});
    return list;
}

// Buckets in a stable order: larger counts first, then by name.
std::vector<std::pair<std::string, ReportBucket>> reportSorted(const std::map<std::string, ReportBucket> &map)
{
    // The map already yields its entries by name, and the stable sort keeps that order among equal
    // counts. A plain sort could shuffle ties.
    std::vector<std::pair<std::string, ReportBucket>> out(map.begin(), map.end());
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second.count > b.second.count; });
    return out;
}

} // namespace

// The handlers capture this, so the ReportApi object has to outlive the router.
void ReportApi::addRoutes(HttpRouter &router)
{
    router.add("GET", "/api/reports/orders", [this](HttpRequest &r) { return ordersReport(r); });
    router.add("GET", "/api/reports/analytic", [this](HttpRequest &r) { return analyticReport(r); });
    router.add("POST", "/__control/reports/history", [this](HttpRequest &r) { return control(r); });
}

// Drops the histories of all stores and rebuilds the demo store's with 1500 orders over 120 days.
// The fixed seed repeats the same random draws, though the dates still follow the current time.
void ReportApi::reset()
{
    m_history.clear();
    generate(DemoSeed::kStoreId, 1500, 120, 20250301);
}

// Replaces the store's history with count orders spread over the last days. Every random choice
// comes from one generator in sequence, so adding, removing or moving a pick call changes all the
// orders that follow, even with the same seed.
void ReportApi::generate(int storeId, int count, int days, unsigned seed)
{
    // Provider id 0 marks the storefront, which has no connection. The draw below uses the fixed
    // range 0 to 3, so it must be changed along with this list.
    static const ReportMarket markets[] = {{"ifood", 11}, {"deliverymuch", 12}, {"anotaai", 13}, {"storefront", 0}};
    // Repeated entries act as weights: seven of the ten draws give a concluded order and one a
    // cancelled one. The index range of the draw has to match the length of the list.
    static const char *statuses[] = {"concluded", "concluded", "concluded", "concluded", "concluded", "concluded",
                                     "concluded", "cancelled", "dispatched", "confirmed"};
    static const char *types[] = {"delivery", "delivery", "delivery", "takeout", "dine_in", "indoor"};
    static const char *payments[] = {"Pix (pago online)", "Cartão na entrega", "Dinheiro", "Cartão de crédito (online)"};
    const auto &names = OrderFactory::customerNames();
    std::mt19937 rng(seed);
    const auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };

    std::vector<Json> history;
    // A negative count reserves nothing and also skips the loop, leaving an empty history.
    history.reserve(size_t(std::max(0, count)));
    const QDateTime now = QDateTime::currentDateTime();
    const long long span = std::max(1LL, (long long)std::max(1, days) * 86400LL);
    for (int i = 0; i < count; ++i) {
        // Spread evenly back from now, at believable hours (10:00 to 23:59 local).
        const long long back = span * (long long)(i) / std::max(1, count);
        // With 1500 orders over 120 days the step is 10368000 / 1500 = 6912 seconds, so order 10
        // starts 69120 seconds back. Only the day of this moment survives, because the next line
        // sets a random time.
        QDateTime when = now.addSecs(-back);
        when.setTime(QTime(pick(10, 23), pick(0, 59), pick(0, 59)));
        // The random time can lie later today than the present moment. Such an order moves to the
        // day before, so that none is dated in the future.
        if (when > now)
            when = when.addDays(-1);
        const ReportMarket &m = markets[pick(0, 3)];
        const std::string type = types[pick(0, 5)];
        // Amounts are drawn in centavos, here from 18.00 to 189.00 reais.
        const long long sub = pick(1800, 18900);
        // Only deliveries carry a fee, from 0 to 10.00 reais in steps of 2.50. Other types skip
        // the draw altogether.
        const long long fee = type == "delivery" ? pick(0, 4) * 250 : 0;
        // About one order in ten has a discount, of 5.00 to 20.00 reais.
        const long long benefits = pick(0, 9) == 0 ? pick(1, 4) * 500 : 0;
        const long long extra = pick(0, 14) == 0 ? 99 : 0;
        // 1800 + 250 + 99 - 500 gives 1649 centavos. The floor matters for the smallest orders:
        // 1800 less a discount of 2000 would be negative.
        const long long total = std::max(0LL, sub + fee + extra - benefits);
        const int customer = pick(0, int(names.size()) - 1);
        Json provider = nullptr;
        // Uses the store's real connection record when the state has one, as it stands now. Later
        // changes to the connection do not reach orders already generated.
        if (m.providerId) {
            if (const ProviderRecord *p = m_context.state.provider(m.providerId))
                provider = p->toJson();
        }
        // Without a record the order still gets a provider object of the same kind, so marketplace
        // filters and groups work on it by name.
        if (provider.is_null())
            provider = Json{{"id", m.providerId}, {"provider", m.name}, {"status", "active"}, {"auth_data", Json::object()},
                            {"token", nullptr}, {"token_expires_at", nullptr}, {"refresh_token", nullptr},
                            {"should_poll", false}};
        // The customer id is built from the index in the name list, so the same name has the same
        // id throughout the history. The creation time is written in UTC, and reportCreated turns
        // it back into local time.
        history.push_back(Json{
            {"id", 500000 + i},
            {"display_id", "H" + std::to_string(100000 + i)},
            {"customer", {{"id", 900000 + customer}, {"name", names[size_t(customer)]}, {"phone", nullptr}}},
            {"merchant_name", "Cantina da Marta"},
            {"provider_order_id", std::string(m.name) + "-h" + std::to_string(i)},
            {"provider", provider},
            {"status", statuses[pick(0, 9)]},
            {"benefits", reportReais(benefits)},
            {"sub_total", reportReais(sub)},
            {"delivery_fee", reportReais(fee)},
            {"additional_fees", reportReais(extra)},
            {"total", reportReais(total)},
            {"payment_method_description", payments[pick(0, 3)]},
            {"provider_created_at", when.toUTC().toString(Qt::ISODateWithMs).toStdString()},
            {"order_type", type},
        });
    }
    m_history[storeId] = std::move(history);
    // Part of the cache key in matching; without this step a list cached from the old history
    // would still be served.
    ++m_generation;
}

// Copies the generated history and adds the live orders after it. The result is not sorted by
// time, and a store without a history gets only its live orders.
std::vector<Json> ReportApi::ordersOf(int storeId) const
{
    std::vector<Json> all;
    if (const auto it = m_history.find(storeId); it != m_history.end())
        all = it->second;
    for (const StoredOrder *o : m_context.state.ordersOf(storeId))
        all.push_back(m_context.state.orderJson(*o));
    return all;
}

// Rebuilds a store's history on request, for example to try a very long list. Missing fields take
// their defaults, and without a readable body all of them do.
HttpReply ReportApi::control(HttpRequest &request)
{
    const Json body = request.json().value_or(Json::object());
    const long long count = jsonInt(body, "count").value_or(50000);
    const long long days = jsonInt(body, "days").value_or(90);
    const long long store = jsonInt(body, "store_id").value_or(DemoSeed::kStoreId);
    // The range check runs on the wide integers, before count and days are narrowed to int for
    // generate.
    if (count < 0 || count > 1000000 || days < 1 || days > 3650)
        return HttpReply::message(422, "count precisa estar entre 0 e 1.000.000 e days entre 1 e 3650.");
    generate(int(store), int(count), int(days), unsigned(jsonInt(body, "seed").value_or(7)));
    return HttpReply::json(200, {{"count", count}, {"days", days}});
}

// Returns the store's orders that pass the filters of the query, newest first. The result is a
// reference to the single cached list, which the next call with another key overwrites, so callers
// must finish with it before calling again.
const std::vector<Json> &ReportApi::matching(const UserRecord &user, const HttpRequest &request, const QDate &start,
                                             const QDate &end)
{
    // The key: the query without its page, the history's generation, and the live orders as
    // they stand (few, and they change with every status move).
    std::string key = std::to_string(user.storeId) + '|' + std::to_string(m_generation) + '|';
    // The page is left out so that paging through one query reuses the same list. Whatever else
    // can change the result has to be part of the key; the start and end days are, as they come
    // from this query.
    for (const auto &[k, v] : request.query.items())
        if (k != QLatin1String("page"))
            key += (k + QLatin1Char('=') + v + QLatin1Char('&')).toStdString();
    for (const StoredOrder *o : m_context.state.ordersOf(user.storeId))
        key += '|' + std::to_string(o->id) + ':' + o->data.value("status", Json()).dump();
    if (key == m_cacheKey)
        return m_cache;

    // An empty value means that the filter is off, so a parameter without a value behaves like a
    // missing one.
    const std::string marketplace = request.queryValue("provider").toStdString();
    const std::string status = request.queryValue("status").toStdString();
    const std::string type = request.queryValue("order_type").toStdString();
    const QString customerId = request.queryValue("customer_id");
    // The customer search lists customers with ids of its own: match by that id or by the name
    // the search knows for it.
    std::string customerName;
    if (!customerId.isEmpty()) {
        for (const Json &c : m_context.state.customersOf(user.storeId))
            if (c.value("id", Json()).is_number() && QString::number(c["id"].get<long long>()) == customerId)
                customerName = reportText(c, "name");
    }

    std::vector<std::pair<QDateTime, const Json *>> found;
    // This copy has to live until the end of the function, because found holds pointers into it
    // and not orders of its own.
    const std::vector<Json> all = ordersOf(user.storeId);
    for (const Json &o : all) {
        // Both end days are included, and the comparison uses local days. A start after the end
        // matches nothing and gives an empty list.
        const auto created = reportCreated(o);
        if (!created || created->date() < start || created->date() > end)
            continue;
        if (!marketplace.empty() && reportMarketplace(o) != marketplace)
            continue;
        // The client sends the status by its enumeration name ("readyPickup"); the orders carry
        // the API name ("ready_pickup"). Both are accepted.
        if (!status.empty()) {
            // Each underscore is dropped and the letter after it raised, so "ready_pickup" is also
            // compared as "readyPickup". An underscore at the very end is kept.
            std::string wire = reportText(o, "status");
            std::string camel;
            for (size_t i = 0; i < wire.size(); ++i)
                camel += wire[i] == '_' && i + 1 < wire.size() ? char(std::toupper(wire[++i])) : wire[i];
            if (wire != status && camel != status)
                continue;
        }
        if (!type.empty() && reportText(o, "order_type") != type)
            continue;
        if (!customerId.isEmpty()) {
            const Json c = o.value("customer", Json::object());
            const bool byId = c.is_object() && c.value("id", Json()).is_number()
                && QString::number(c["id"].get<long long>()) == customerId;
            // The name must be known before comparing; otherwise an unknown customer id would
            // match orders that have no customer name, as both texts would be empty.
            const bool byName = !customerName.empty() && c.is_object() && reportText(c, "name") == customerName;
            if (!byId && !byName)
                continue;
        }
        found.emplace_back(*created, &o);
    }
    // Orders with the same time keep their order from ordersOf, which keeps the pages consistent
    // with each other.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    std::vector<Json> out;
    out.reserve(found.size());
    for (const auto &[when, order] : found)
        out.push_back(*order);
    m_cacheKey = key;
    m_cache = std::move(out);
    return m_cache;
}

// Checks the parameters, takes the filtered list from matching and returns one page of it. Pages
// count from 0, and a page past the end gives empty data with the right total rather than an
// error.
HttpReply ReportApi::ordersReport(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto start = reportDay(request.queryValue("start_date"));
    const auto end = reportDay(request.queryValue("end_date"));
    if (!start || !end)
        return HttpReply::message(422, "start_date e end_date precisam ser datas (AAAA-MM-DD).");
    // Starts as true because toInt sets it only when the parameter is present; a missing page is
    // valid and means 0.
    bool ok = true;
    const int page = request.query.has("page") ? request.queryValue("page").toInt(&ok) : 0;
    if (!ok || page < 0)
        return HttpReply::message(422, "O parâmetro page precisa ser um número a partir de 0.");
    const int perPage = request.query.has("per_page") ? request.queryValue("per_page").toInt(&ok) : kReportPerPage;
    if (!ok || perPage < 1 || perPage > 1000)
        return HttpReply::message(422, "O parâmetro per_page precisa estar entre 1 e 1000.");
    const std::vector<Json> &found = matching(*user, request, *start, *end);

    Json data = Json::array();
    const size_t first = size_t(page) * size_t(perPage);
    for (size_t i = first; i < found.size() && i < first + size_t(perPage); ++i)
        data.push_back(found[i]);
    // With 120 orders and 50 a page, page 1 ends at 100 and has a successor, while page 2 would
    // end at 150 and is the last.
    const bool more = first + size_t(perPage) < found.size();
    Json next = nullptr;
    if (more) {
        QByteArray q;
        // Repeats the caller's own filters in the link, so following it keeps the same query. The
        // old page is skipped because the new one is added below.
        for (const auto &[key, value] : request.query.items())
            if (key != QLatin1String("page"))
                q += key.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding() + '&';
        q += "page=" + QByteArray::number(page + 1);
        next = (m_context.baseUrl + QStringLiteral("/api/reports/orders?") + QString::fromLatin1(q)).toStdString();
    }
    return HttpReply::json(200, {{"data", data},
                                 {"current_page", page},
                                 {"per_page", perPage},
                                 {"total", found.size()},
                                 {"next_page_url", next}});
}

// Sums the orders of the period by status, type, marketplace, payment, day, hour and customer in
// one pass, then compares the totals with the period just before. Unlike the order list, it
// refuses an end before the start.
HttpReply ReportApi::analyticReport(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto start = reportDay(request.queryValue("start_date"));
    const auto end = reportDay(request.queryValue("end_date"));
    if (!start || !end || *end < *start)
        return HttpReply::message(422, "start_date e end_date precisam ser datas (AAAA-MM-DD), o início antes do fim.");
    // Must outlive period and previous, which hold pointers into it.
    const std::vector<Json> all = ordersOf(user->storeId);

    const auto inPeriod = [&all](QDate from, QDate to) {
        std::vector<std::pair<QDateTime, const Json *>> out;
        for (const Json &o : all)
            if (const auto c = reportCreated(o); c && c->date() >= from && c->date() <= to)
                out.emplace_back(*c, &o);
        return out;
    };
    const auto period = inPeriod(*start, *end);
    // Both end days count, so 8 to 14 March is 7 days long, and the period to compare with is 1 to
    // 7 March.
    const long long length = start->daysTo(*end) + 1;
    const auto previous = inPeriod(start->addDays(-length), start->addDays(-1));

    // Revenue counts what was sold: cancelled orders are in the counts, not in the money.
    long long orders = 0, revenue = 0, fees = 0, benefits = 0, extras = 0, subtotal = 0, cancelled = 0, sold = 0;
    std::map<std::string, ReportBucket> byStatus, byType, byProvider, byPayment;
    std::map<QDate, ReportBucket> byDay;
    std::map<int, ReportBucket> byHour;
    struct CustomerSum {
        std::string name;
        std::string provider;
        long long id = 0;
        ReportBucket sums;
    };
    std::map<std::string, CustomerSum> byCustomer;
    // Creates a zero entry for each day, so that days without orders still show in the evolution.
    // It stops at 400 days to bound the reply; later days then appear only if they have orders.
    for (QDate d = *start; d <= *end && byDay.size() < 400; d = d.addDays(1))
        byDay[d];
    for (const auto &[created, order] : period) {
        const Json &o = *order;
        const std::string status = reportText(o, "status");
        const bool isCancelled = status == "cancelled";
        // A zero total lets cancelled orders go through the same add below: they raise the counts
        // of the buckets but bring no revenue.
        const long long total = isCancelled ? 0 : reportCents(o, "total");
        ++orders;
        cancelled += isCancelled;
        if (!isCancelled) {
            ++sold;
            revenue += total;
            fees += reportCents(o, "delivery_fee");
            benefits += reportCents(o, "benefits");
            extras += reportCents(o, "additional_fees");
            subtotal += reportCents(o, "sub_total");
        }
        const auto add = [total](ReportBucket &b) {
            ++b.count;
            b.revenue += total;
        };
        add(byStatus[status]);
        add(byType[reportText(o, "order_type")]);
        add(byProvider[reportMarketplace(o)]);
        const std::string payment = reportText(o, "payment_method_description");
        add(byPayment[payment.empty() ? "Não informado" : payment]);
        add(byDay[created.date()]);
        // Only hours that had orders get an entry, unlike the days, which are filled in
        // beforehand.
        add(byHour[created.time().hour()]);
        const Json c = o.value("customer", Json::object());
        const std::string name = c.is_object() ? reportText(c, "name") : std::string();
        if (!name.empty()) {
            // Customers are grouped by name, so orders with the same name but different ids fall
            // together. The id and the marketplace shown are those of the last order visited;
            // orders without a name are left out.
            CustomerSum &s = byCustomer[name];
            s.name = name;
            s.provider = reportMarketplace(o);
            s.id = c.value("id", Json()).is_number() ? c["id"].get<long long>() : 0;
            add(s.sums);
        }
    }

    Json daily = Json::array();
    for (const auto &[day, b] : byDay)
        daily.push_back({{"date", day.toString(Qt::ISODate).toStdString()}, {"orders_count", b.count},
                         {"revenue", reportReais(b.revenue)},
                         {"average_ticket", b.count ? reportReais(b.revenue / b.count) : 0.0}});
    Json hourly = Json::array();
    for (const auto &[hour, b] : byHour)
        hourly.push_back({{"hour", hour}, {"orders_count", b.count}, {"revenue", reportReais(b.revenue)}});
    std::vector<CustomerSum> customers;
    for (const auto &[name, s] : byCustomer)
        customers.push_back(s);
    // Customers with equal revenue stay in the alphabetical order of the map.
    std::stable_sort(customers.begin(), customers.end(),
                     [](const CustomerSum &a, const CustomerSum &b) { return a.sums.revenue > b.sums.revenue; });
    Json top = Json::array();
    for (size_t i = 0; i < customers.size() && i < 10; ++i) {
        const CustomerSum &s = customers[i];
        top.push_back({{"customer_id", s.id}, {"customer_name", s.name}, {"orders_count", s.sums.count},
                       {"total_revenue", reportReais(s.sums.revenue)},
                       {"average_ticket", s.sums.count ? reportReais(s.sums.revenue / s.sums.count) : 0.0},
                       {"provider", s.provider}});
    }
    Json payments = Json::array();
    // Rows are ordered by count like the other breakdowns, but the percentage here is the share of
    // the revenue.
    for (const auto &[name, b] : reportSorted(byPayment))
        payments.push_back({{"payment_method", name}, {"count", b.count}, {"revenue", reportReais(b.revenue)},
                            {"percentage", reportPercent(b.revenue, revenue)}});

    long long previousOrders = 0, previousRevenue = 0;
    for (const auto &[created, order] : previous) {
        ++previousOrders;
        if (reportText(*order, "status") != "cancelled")
            previousRevenue += reportCents(*order, "total");
    }
    // Change in percent with two decimals: 15 orders after 12 give 25, and 8 after 10 give -20.
    // With nothing before there is no ratio, so growth is 100 when there is something now and 0
    // otherwise.
    const auto growth = [](long long now, long long before) {
        if (before == 0)
            return now == 0 ? 0.0 : 100.0;
        return std::round((double(now) - double(before)) * 10000.0 / double(before)) / 100.0;
    };

    // The average ticket divides by the orders not cancelled, in whole centavos, so 1000 over 3
    // gives 333 and shows as 3.33. The cancellation and conversion rates share the same total of
    // orders.
    Json body{
        {"summary", {{"total_orders", orders}, {"total_revenue", reportReais(revenue)},
                     {"average_ticket", sold ? reportReais(revenue / sold) : 0.0},
                     {"total_delivery_fees", reportReais(fees)}, {"total_benefits", reportReais(benefits)},
                     {"total_additional_fees", reportReais(extras)}, {"total_subtotal", reportReais(subtotal)}}},
        {"by_status", reportBreakdown(reportSorted(byStatus), "status", orders)},
        {"by_order_type", reportBreakdown(reportSorted(byType), "order_type", orders)},
        {"by_provider", reportBreakdown(reportSorted(byProvider), "provider", orders)},
        {"by_payment_method", payments},
        {"daily_evolution", daily},
        {"hourly_distribution", hourly},
        {"top_customers", top},
        {"performance_metrics", {{"cancellation_rate", reportPercent(cancelled, orders)},
                                 {"conversion_rate", reportPercent(sold, orders)},
                                 {"average_delivery_time_minutes", nullptr}}},
        {"comparison", {{"previous_period", {{"start_date", start->addDays(-length).toString(Qt::ISODate).toStdString()},
                                             {"end_date", start->addDays(-1).toString(Qt::ISODate).toStdString()},
                                             {"total_orders", previousOrders},
                                             {"total_revenue", reportReais(previousRevenue)},
                                             {"growth_orders", growth(orders, previousOrders)},
                                             {"growth_revenue", growth(revenue, previousRevenue)}}}}},
    };
    return HttpReply::json(200, body);
}
