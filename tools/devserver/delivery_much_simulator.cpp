/*
 * Serves the /deliverymuch endpoints from two in-memory lists, orders and stores, in which each
 * entry carries the id of the provider it belongs to. Apart from the logo route, a handler first
 * turns the bearer token into a provider and then searches only that provider's entries, so an
 * unknown id and another connection's id both get the same 404. The four order actions share
 * step(), which holds the rules for moving an order on. setState() and documentIds() work on the
 * same list without a token and across providers.
 */
#include "delivery_much_simulator.h"

#include "dev_context.h"
#include "evidence_picture.h"
#include "order_converter.h"

namespace {
constexpr const char *kDmImagePrefix = "/deliverymuch/images/";

// Store logos live on this server: kept as a path, answered as a full address.
Json dmCompanyAnswer(const Json &company, const QString &baseUrl)
{
    // Works on a copy: the stored image has to stay a bare path, because the logo route compares
    // it with the path it was asked for.
    Json out = company;
    if (out.contains("image") && out["image"].is_string()) {
        const std::string image = out["image"].get<std::string>();
        // rfind with position 0 is a starts-with test. "/deliverymuch/images/a.png" gets the base
        // URL in front, while an image that is already a full address passes through unchanged.
        if (image.rfind('/', 0) == 0)
            out["image"] = baseUrl.toStdString() + image;
    }
    return out;
}
} // namespace

DeliveryMuchSimulator::DeliveryMuchSimulator(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void DeliveryMuchSimulator::clear()
{
    m_documents.clear();
    m_companies.clear();
}

// Ids are not checked for duplicates, and the lookups stop at the first match. The caller gets its
// own copy, which does not follow later changes to the stored order.
Json DeliveryMuchSimulator::addDocument(int providerId, Json document)
{
    m_documents.push_back({providerId, document});
    return document;
}

void DeliveryMuchSimulator::addCompany(int providerId, Json company)
{
    m_companies.push_back({providerId, std::move(company)});
}

// Matches on the id alone, whichever provider owns the order, and applies none of the transition
// checks that step() makes. An empty status or stage leaves that field as it is. Returns false
// when no order has the id.
bool DeliveryMuchSimulator::setState(const std::string &id, const std::string &status,
                                     const std::string &stage)
{
    for (Document &d : m_documents) {
        if (d.data["id"] != id)
            continue;
        if (!status.empty())
            d.data["status"] = status;
        if (!stage.empty())
            d.data["stage"] = stage;
        d.data["updated_at"] = isoNow();
        return true;
    }
    return false;
}

std::vector<std::string> DeliveryMuchSimulator::documentIds(const std::string &stage) const
{
    std::vector<std::string> ids;
    // The entries are const here, so operator[] cannot add a missing key: each stored document
    // must already have "stage", and those that match the stage also "status" and "id".
    for (const Document &d : m_documents)
        if (d.data["stage"] == stage && d.data["status"] == "OPEN")
            ids.push_back(d.data["id"].get<std::string>());
    return ids;
}

const ProviderRecord *DeliveryMuchSimulator::providerFor(const HttpRequest &request) const
{
    return m_context.state.providerByToken("deliverymuch", request.bearer());
}

// The pointer leads into the vector, so it is good only until an order is added or the list is
// cleared. Use it within the request and don't keep it.
DeliveryMuchSimulator::Document *DeliveryMuchSimulator::document(int providerId, const std::string &id)
{
    for (Document &d : m_documents)
        if (d.providerId == providerId && d.data["id"] == id)
            return &d;
    return nullptr;
}

DeliveryMuchSimulator::Company *DeliveryMuchSimulator::company(int providerId, const std::string &uuid)
{
    for (Company &c : m_companies)
        if (c.providerId == providerId && c.data["uuid"] == uuid)
            return &c;
    return nullptr;
}

HttpReply DeliveryMuchSimulator::step(HttpRequest &request, const std::string &action)
{
    const ProviderRecord *provider = providerFor(request);
    if (!provider)
        return HttpReply::message(401, "Token de acesso ausente ou inválido.");
    Document *doc = document(provider->id, request.param("id"));
    if (!doc)
        return HttpReply::message(404, "Pedido não encontrado.");
    Json &d = doc->data;
    // Handled before the status check, so receipt can also be acknowledged for a closed order, and
    // repeating it is harmless. It leaves updated_at alone.
    if (action == "receive") {
        d["received"] = true;
        return HttpReply::empty(204);
    }
    if (d["status"] != "OPEN")
        return HttpReply::message(409, "Pedido já encerrado.");
    if (action == "accept") {
        // A second accept gets 409, because the first one already moved the stage to CONFIRMED.
        if (d["stage"] != "WAITING_COMPANY")
            return HttpReply::message(409, "Só é possível aceitar um pedido aguardando a loja.");
        d["stage"] = "CONFIRMED";
    } else if (action == "ready") {
        d["stage"] = "READY";
    } else if (action == "cancel") {
        // A missing body, a missing description and an empty one all end in the same 422, before
        // anything is changed. Cancelling alters the status and keeps the stage, so documentIds()
        // drops the order through its OPEN test.
        const auto body = request.json();
        const auto description = body ? jsonText(*body, "cancellation_description") : std::nullopt;
        if (!description || description->empty())
            return HttpReply::message(422, "Informe o motivo do cancelamento (cancellation_description).");
        d["status"] = "CANCELED";
        d["cancellation_description"] = *description;
    }
    d["updated_at"] = isoNow();
    return HttpReply::empty(204);
}

void DeliveryMuchSimulator::addRoutes(HttpRouter &router)
{
    router.add("GET", "/deliverymuch/orders", [this](HttpRequest &r) {
        const ProviderRecord *provider = providerFor(r);
        if (!provider)
            return HttpReply::message(401, "Token de acesso ausente ou inválido.");
        // Used when the query has no limit. One that is present must parse as a whole number of at
        // least 1, so "0" and "abc" both get 400.
        long long limit = 50;
        if (r.query.has(QStringLiteral("limit"))) {
            bool ok = false;
            limit = r.queryValue(QStringLiteral("limit")).toLongLong(&ok);
            if (!ok || limit < 1)
                return HttpReply::message(400, "O parâmetro limit precisa ser um número inteiro positivo.");
        }
        Json docs = Json::array();
        // Orders come out in the order they were added. Status is not looked at, so canceled ones
        // are listed too.
        for (const Document &d : m_documents)
            if (d.providerId == provider->id && static_cast<long long>(docs.size()) < limit)
                docs.push_back(d.data);
        return HttpReply::json(200, {{"docs", docs}, {"total", docs.size()}, {"limit", limit}});
    });
    for (const char *action : {"receive", "accept", "ready", "cancel"}) {
        // Captured by value, so each handler keeps its own action name once the loop is over.
        const std::string a = action;
        router.add("PATCH", QStringLiteral("/deliverymuch/orders/{id}/") + QLatin1String(action),
                   [this, a](HttpRequest &r) { return step(r, a); });
    }

    router.add("GET", "/deliverymuch/companies/{id}", [this](HttpRequest &r) {
        const ProviderRecord *provider = providerFor(r);
        if (!provider)
            return HttpReply::message(401, "Token de acesso ausente ou inválido.");
        Company *c = company(provider->id, r.param("id"));
        return c ? HttpReply::json(200, dmCompanyAnswer(c->data, m_context.baseUrl))
                 : HttpReply::message(404, "Loja não encontrada.");
    });
    // Store logos, public like a CDN's: only those of a known store exist.
    router.add("GET", "/deliverymuch/images/{name}", [this](HttpRequest &r) {
        const std::string path = kDmImagePrefix + r.param("name");
        for (const Company &c : m_companies) {
            if (c.data.contains("image") && c.data["image"] == path) {
                HttpReply reply;
                reply.status = 200;
                reply.contentType = "image/png";
                reply.body = EvidencePicture::png(QByteArray::fromStdString(r.param("name")), 96, 96);
                return reply;
            }
        }
        return HttpReply::message(404, "Imagem não encontrada.");
    });
    router.add("PATCH", "/deliverymuch/companies/{id}", [this](HttpRequest &r) {
        const ProviderRecord *provider = providerFor(r);
        if (!provider)
            return HttpReply::message(401, "Token de acesso ausente ou inválido.");
        Company *c = company(provider->id, r.param("id"));
        if (!c)
            return HttpReply::message(404, "Loja não encontrada.");
        const auto body = r.json();
        // A null value stands in for a missing body and fails the is_object() tests below, ending
        // in 422. It is a named local so that the reference b has something that outlives the
        // line.
        const Json empty;
        const Json &b = body ? *body : empty;
        // The type is tested before get() reads the number: 30 passes, "30" and 30.0 do not. Both
        // times must be valid before either is stored, so a refused request changes nothing.
        const bool intPickup = b.is_object() && b.contains("pickup_time") && b["pickup_time"].is_number_integer();
        const bool intDelivery = b.is_object() && b.contains("delivery_time") && b["delivery_time"].is_number_integer();
        if (!intPickup || !intDelivery || b["pickup_time"].get<long long>() < 1 || b["delivery_time"].get<long long>() < 1)
            return HttpReply::message(422, "Informe pickup_time e delivery_time em minutos (inteiros, ao menos 1).");
        c->data["pickup_time"] = b["pickup_time"];
        c->data["delivery_time"] = b["delivery_time"];
        return HttpReply::empty(204);
    });
    for (const char *state : {"online", "offline"}) {
        const bool online = std::string(state) == "online";
        router.add("PATCH", QStringLiteral("/deliverymuch/companies/{id}/") + QLatin1String(state),
                   [this, online](HttpRequest &r) {
                       const ProviderRecord *provider = providerFor(r);
                       if (!provider)
                           return HttpReply::message(401, "Token de acesso ausente ou inválido.");
                       Company *c = company(provider->id, r.param("id"));
                       if (!c)
                           return HttpReply::message(404, "Loja não encontrada.");
                       c->data["is_online"] = online;
                       return HttpReply::empty(204);
                   });
    }
}
