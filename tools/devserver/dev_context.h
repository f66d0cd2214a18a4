#pragma once

#include "catalog_store.h"
#include "failure_injector.h"
#include "order_factory.h"
#include "request_log.h"
#include "store_state.h"

class IfoodSimulator;
class DeliveryMuchSimulator;
class PhoenixHub;
class FaultSwitches;

// What every part of the simulator shares; owned by DevServer.
struct DevContext {
    StoreState state;
    CatalogStore catalogs; // the storefront of each store
    RequestLog log;
    FailureInjector failures;
    OrderFactory factory{20240611};
    Json reports = Json::array(); // error-report envelopes received
    IfoodSimulator *ifood = nullptr;
    DeliveryMuchSimulator *deliveryMuch = nullptr;
    PhoenixHub *hub = nullptr;
    FaultSwitches *faults = nullptr;
    QString baseUrl; // http://127.0.0.1:PORT, known once listening
};
