#pragma once

#include "http_router.h"

#include <QDate>
#include <map>
#include <vector>

struct DevContext;
struct UserRecord;

// The backend's reports: the paged orders report and the analytic document, both answered from
// the store's order history (generated, a few months back) plus its live orders.
class ReportApi
{
public:
    explicit ReportApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);
    // Back to the demo history: about 120 days of orders for the demo store.
    void reset();
    // Replaces the demo store's history with `count` orders spread over the last `days` days.
    void generate(int storeId, int count, int days, unsigned seed);
    // Every order of the store (history and live), as the reports read them.
    std::vector<Json> ordersOf(int storeId) const;

private:
    HttpReply ordersReport(HttpRequest &request);
    HttpReply analyticReport(HttpRequest &request);
    HttpReply control(HttpRequest &request);

    // The orders of the period that pass the filters, newest first. Kept for the next page of the
    // same query, so paging through 50,000 orders does not filter them all again for every page.
    const std::vector<Json> &matching(const UserRecord &user, const HttpRequest &request, const QDate &start,
                                      const QDate &end);

    DevContext &m_context;
    std::map<int, std::vector<Json>> m_history;
    quint64 m_generation = 0;
    std::string m_cacheKey;
    std::vector<Json> m_cache;
};
