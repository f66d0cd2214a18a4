#include "customer_service.h"

CustomerSearchResult CustomerSearchResult::fromBody(const Json &body)
{
    CustomerSearchResult result;
    const Json *list = nullptr;
    if (body.is_object()) {
        const auto data = body.find("data");
        if (data != body.end() && data->is_array())
            list = &*data;
        const auto next = body.find("next_page_url");
        result.hasMore = next != body.end() && !next->is_null();
    } else if (body.is_array()) {
        list = &body;
    }
    if (list) {
        for (const auto &item : *list)
            result.data.append(Customer::fromJson(item));
    }
    return result;
}

QCoro::Task<CustomerSearchResult> CustomerService::getCustomers(int page, std::optional<ProviderEnum> provider,
                                                                QString search)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("per_page"), QString::number(kPerPage));
    if (!search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), search);
    if (provider)
        query.addQueryItem(QStringLiteral("provider"), provider->name());
    const HttpResponse response = co_await get(QStringLiteral("customers"), query);
    expectStatus(response, 200);
    co_return CustomerSearchResult::fromBody(response.json);
}
