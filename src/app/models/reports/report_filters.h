#pragma once

#include "models/customer.h"
#include "models/enums/order_status_enum.h"
#include "models/enums/order_type_enum.h"
#include "models/enums/provider_enum.h"

#include <QDate>
#include <optional>

// What the orders report asks for. Dates are calendar days as the operator picked them: the
// backend gets those same days, never a day shifted by the time zone.
struct ReportFilters {
    QDate startDate;
    QDate endDate;
    std::optional<ProviderEnum> provider;
    std::optional<Customer> customer;
    std::optional<OrderStatusEnum> status;
    std::optional<OrderTypeEnum> orderType;
};
