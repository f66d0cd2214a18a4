#pragma once

#include "http_router.h"

// Entregas Expressas: only the token check of its browser extension's login.
class EntregasSimulator
{
public:
    static constexpr const char *kDemoToken = "entregas-demo-7f3a9c";

    void addRoutes(HttpRouter &router);
};
