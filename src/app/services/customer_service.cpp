/*
 * Turns the backend's customer search into one page of results: getCustomers builds the query,
 * sends a single GET, and hands the JSON to fromBody only after the status check.
 */
#include "customer_service.h"

#include "core/errors.h"
#include "core/log.h"

CustomerSearchResult CustomerSearchResult::fromBody(const Json &body)
{
    CustomerSearchResult result;
    // Points into body rather than copying it, and stays null for any other shape, which yields an
    // empty result.
    const Json *list = nullptr;
    if (body.is_object()) {
        const auto data = body.find("data");
        if (data != body.end() && data->is_array())
            list = &*data;
        // A missing link and a null one both mean the last page. A bare list carries no link, so
        // hasMore keeps its false.
        const auto next = body.find("next_page_url");
        result.hasMore = next != body.end() && !next->is_null();
    } else if (body.is_array()) {
        list = &body;
    }
    if (list) {
        for (const auto &item : *list) {
            // One odd record (no name, a marketplace this build does not know) must not empty
            // the whole search.
            try {
                result.data.append(Customer::fromJson(item));
            } catch (const JsonParseError &e) {
                qCWarning(lcHttp).noquote() << "cliente ignorado na busca:" << e.what();
            }
        }
    }
    return result;
}

QCoro::Task<CustomerSearchResult> CustomerService::getCustomers(int page, std::optional<ProviderEnum> provider,
                                                                QString search)
{
    QueryItems query{{QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("per_page"), QString::number(kPerPage)}};
    // An empty search or an unset provider is left out of the query, not sent as an empty value.
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    if (provider)
        query.append({QStringLiteral("provider"), provider->name()});
    const HttpResponse response = co_await get(QStringLiteral("customers"), query);
    expectStatus(response, 200);
    co_return CustomerSearchResult::fromBody(response.json);
}
