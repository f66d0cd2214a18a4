#include "entregas_simulator.h"

void EntregasSimulator::addRoutes(HttpRouter &router)
{
    router.add("POST", "/entregas/extension/login", [](HttpRequest &r) {
        const std::string token = r.bearer();
        if (token.empty())
            return HttpReply::message(401, "Token não informado.");
        if (token != kDemoToken)
            return HttpReply::message(401, "Token inválido.");
        return HttpReply::json(200, {{"message", "Token válido."},
                                     {"company", {{"name", "Cantina da Marta"}}}});
    });
}
