/*
 * Answers the login by comparing the bearer token with one fixed demo token, and serves a constant
 * page as the service's site; it keeps no state.
 */
#include "entregas_simulator.h"

void EntregasSimulator::addRoutes(HttpRouter &router)
{
    router.add("POST", "/entregas/extension/login", [](HttpRequest &r) {
        const std::string token = r.bearer();
        // A missing token and a wrong one both give 401, but with different messages, so the empty
        // case is tested first.
        if (token.empty())
            return HttpReply::message(401, "Token não informado.");
        if (token != kDemoToken)
            return HttpReply::message(401, "Token inválido.");
        return HttpReply::json(200, {{"message", "Token válido."},
                                     {"company", {{"name", "Cantina da Marta"}}}});
    });
    // The public site the card's logo opens.
    router.add("GET", "/entregas/site", [](HttpRequest &) {
        // Needs no token, as a browser opens it directly.
        return HttpReply::html(200, QByteArrayLiteral(
            "<!doctype html><html lang=\"pt-BR\"><meta charset=\"utf-8\"><title>Entregas Expressas</title>"
            "<body style=\"font-family:sans-serif;max-width:40em;margin:4em auto\"><h1>Entregas Expressas</h1>"
            "<p>Entregadores para o seu restaurante, acompanhados em tempo real.</p>"
            "<p>Peça o seu token de acesso ao suporte e informe-o no Ridodor, em Conexões.</p></body></html>"));
    });
}
