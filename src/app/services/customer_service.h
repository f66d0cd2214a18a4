#pragma once

#include "base_service.h"
#include "models/customer.h"
#include "models/enums/provider_enum.h"

#include <QList>
#include <optional>

// One page of the customer search.
struct CustomerSearchResult {
    QList<Customer> data;
    bool hasMore = false;

    // The three shapes the backend answers with: a page map, a bare list, or anything else.
    static CustomerSearchResult fromBody(const Json &body);
};

class CustomerService : public BaseService
{
public:
    using BaseService::BaseService;

    static constexpr int kPerPage = 20;

    // GET customers?page=&per_page=20[&search=][&provider=]
    QCoro::Task<CustomerSearchResult> getCustomers(int page, std::optional<ProviderEnum> provider = std::nullopt,
                                                   QString search = {});
};
