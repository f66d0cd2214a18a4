/*
 * Builds the backend's JSON for the orders report in memory, from a single order up to a page with
 * its paging fields. The page builder fills its data array through the order builder, so both
 * share one order layout. The typed order goes through OrderReport::fromJson as a real response
 * would, so a change to that parser shows up in whatever uses it.
 */
#pragma once

#include "core/json_read.h"
#include "models/reports/order_report.h"

#include <QByteArray>
#include <QString>

// Orders and pages of the orders report as the backend sends them.
namespace ReportsFixtures {

inline Json orderJson(qint64 id, const QString &display, double total, const char *status = "concluded",
                      const char *created = "2025-03-10T15:30:00Z", const char *type = "delivery")
{
    // sub_total plus the fixed delivery_fee of 5 gives total; benefits and additional_fees stay
    // outside that sum. With total 10.10, sub_total is 5.10.
    return Json{{"id", id},
                {"display_id", display.toStdString()},
                {"customer", {{"id", 70 + id}, {"name", "Cliente " + std::to_string(id)}}},
                {"merchant_name", "Cantina da Marta"},
                {"provider_order_id", "po-" + std::to_string(id)},
                {"provider", {{"id", 11}, {"provider", "ifood"}, {"status", "active"}}},
                {"status", status},
                {"benefits", 1.5},
                {"sub_total", total - 5},
                {"delivery_fee", 5},
                {"additional_fees", 0.99},
                {"total", total},
                {"payment_method_description", "Pix"},
                {"provider_created_at", created},
                {"order_type", type}};
}

inline OrderReport order(qint64 id, double total, const char *status = "concluded")
{
    return OrderReport::fromJson(orderJson(id, QStringLiteral("P%1").arg(id), total, status));
}

// A page: the orders with ids [first, first + count), and a next address when `next` is given.
inline QByteArray pageJson(int currentPage, qint64 first, int count, const QString &next = {})
{
    // Starting from an explicit array keeps data as [] when count is 0; a default Json would be
    // dumped as null.
    Json data = Json::array();
    // Orders cost 10.10 apiece, so a test can expect 1010 centavos times the number of orders.
    for (qint64 id = first; id < first + count; ++id)
        data.push_back(orderJson(id, QStringLiteral("P%1").arg(id), 10.10));
    // An empty next becomes a JSON null, which marks the last page, and not an empty string.
    Json page{{"data", data}, {"current_page", currentPage}, {"next_page_url", next.isEmpty() ? Json() : Json(next.toStdString())}};
    return QByteArray::fromStdString(page.dump());
}

} // namespace ReportsFixtures
