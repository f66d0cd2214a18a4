/*
 * Gives a logged-in user a link to the counter page, serves that page and turns its form into an
 * order. The three steps share counterSessions, which maps a random session id to a store: link()
 * writes the entry, page() and order() look it up and answer 404 without it. After link() the
 * session in the address stands in for the login.
 */
#include "counter_page.h"

#include "account_api.h"
#include "dev_context.h"
#include "orders_api.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// page() fills in %BG%, %FG% and %SESSION%. The script reads display_id from a successful answer
// and message from a failed one, so order() must keep both names. A closing parenthesis followed
// by a double quote would end this raw string early.
const char *const kPage = R"(<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Pedido no balcão</title>
<style>
body{font-family:Inter,system-ui,sans-serif;margin:0;padding:32px;background:%BG%;color:%FG%}
main{max-width:480px;margin:auto}h1{font-size:22px}
input,button{font:inherit;padding:10px 12px;border-radius:8px;border:1px solid #8884;width:100%;box-sizing:border-box;margin:6px 0}
button{background:#C4441F;color:#fff;border:none;cursor:pointer}#status{margin-top:12px}
</style></head><body><main>
<h1>Pedido no balcão</h1>
<p>Lance um pedido de exemplo do cardápio: ele chega ao painel de pedidos como os demais.</p>
<label>Nome do cliente<input id="cliente" value="Cliente do balcão"></label>
<button id="lancar">Lançar pedido</button>
<div id="status"></div>
</main><script>
document.getElementById('lancar').onclick = async () => {
  const status = document.getElementById('status');
  status.textContent = 'Enviando...';
  const r = await fetch('/balcao/pedido?sessao=%SESSION%', {method: 'POST',
    headers: {'content-type': 'application/json'},
    body: JSON.stringify({cliente: document.getElementById('cliente').value})});
  const body = await r.json();
  status.textContent = r.ok ? 'Pedido #' + body.display_id + ' lançado.' : body.message;
};
</script></body></html>
)";

} // namespace

HttpReply CounterPage::link(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    Json body = Json::object();
    // The body is optional, but one that is sent must be a JSON object.
    if (!request.body.trimmed().isEmpty()) {
        const auto parsed = AccountApi::requireObject(request, refusal);
        if (!parsed)
            return refusal;
        body = *parsed;
    }
    // Checked before the session is made, because get<std::string>() below throws on any other
    // type.
    if (body.contains("tema") && !body["tema"].is_string())
        return HttpReply::message(422, "O tema precisa ser um texto.");
    const std::string session = m_context.factory.uuid();
    // Fixes the store now: order() uses this value and does not ask for the user again.
    m_context.state.counterSessions[session] = user->storeId;
    QUrl url(m_context.baseUrl + "/balcao");
    QUrlQuery query;
    query.addQueryItem("sessao", QString::fromStdString(session));
    if (body.contains("tema"))
        query.addQueryItem("tema", QString::fromStdString(body["tema"].get<std::string>()));
    url.setQuery(query);
    return HttpReply::json(201, {{"url", url.toString().toStdString()}});
}

HttpReply CounterPage::page(HttpRequest &request)
{
    const QString session = request.queryValue("sessao");
    if (!m_context.state.counterSessions.count(session.toStdString()))
        return HttpReply::html(404, "<!doctype html><meta charset=\"utf-8\"><h1>Link expirado</h1>"
                                    "<p>Gere um novo link pelo botão Novo pedido.</p>");
    // The app sends "claro" or "escuro" (none when it follows the system).
    const QString tema = request.queryValue("tema");
    // Any other value, or none, gives the light colours.
    const bool dark = tema == QLatin1String("escuro") || tema == QLatin1String("dark");
    QString html = QString::fromUtf8(kPage);
    html.replace("%BG%", dark ? "#1E1B1A" : "#FFFFFF");
    html.replace("%FG%", dark ? "#F5F2F0" : "#1E1B1A");
    // Encoding keeps the value whole inside the script's quoted address: a quote would become %27
    // and an ampersand %26. It is filled in last, so its percent signs are not searched for the
    // other placeholders.
    html.replace("%SESSION%", QString::fromLatin1(QUrl::toPercentEncoding(session)));
    return HttpReply::html(200, html.toUtf8());
}

HttpReply CounterPage::order(HttpRequest &request)
{
    const auto it = m_context.state.counterSessions.find(request.queryValue("sessao").toStdString());
    if (it == m_context.state.counterSessions.end())
        return HttpReply::message(404, "Link do balcão expirado.");
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const std::string name = jsonText(*body, "cliente").value_or("");
    // Trimming serves only this test: a name of spaces is refused, while one with spaces around it
    // is passed on unchanged.
    if (QString::fromStdString(name).trimmed().isEmpty())
        return HttpReply::message(422, "Informe o nome do cliente.");
    std::string error;
    // A counter sale is already agreed with the customer: it arrives confirmed.
    const auto created = m_orders.createOrder(it->second, "storefront",
                                              {{"status", "confirmed"}, {"delivery", false},
                                               {"customer_name", name}}, error);
    if (!created)
        return HttpReply::message(422, error);
    // Unwraps the order because the page reads display_id at the top level. The result is const,
    // so operator[] needs the "order" key to exist.
    return HttpReply::json(201, (*created)["order"]);
}

// Only the /api path asks for a login; the two /balcao paths go by the session in the query.
void CounterPage::addRoutes(HttpRouter &router)
{
    router.add("POST", "/api/balcao/link", [this](HttpRequest &r) { return link(r); });
    router.add("GET", "/balcao", [this](HttpRequest &r) { return page(r); });
    router.add("POST", "/balcao/pedido", [this](HttpRequest &r) { return order(r); });
}
