/*
 * Serves the marketplace connections of a store over HTTP and plays the marketplaces' side of
 * their sign-in with fixed demo accounts. A connection is created as pending with fresh sign-in
 * data, turns active once authenticate accepts the posted fields, and can be sent back for new
 * sign-in data by reauthenticate. The calls on a single connection first go through ownProvider,
 * which ties the record to the signed-in user's store. Per-marketplace differences sit in the
 * small tables at the top, and the handlers look them up by the connection's provider name.
 * Records live in the shared DevContext state, so handlers edit them in place through pointers.
 */
#include "provider_api.h"

#include "account_api.h"
#include "delivery_much_simulator.h"
#include "dev_context.h"
#include "ifood_simulator.h"

#include <QRandomGenerator>

namespace {

// Shown by the activation page of every pending iFood sign-in.
constexpr const char *kIfoodDemoAuthorization = "AUT-2468-IF";

// The names create accepts. A new marketplace also needs its entries in requiredAuthFields and
// demoAccount, because with empty ones authenticate would accept any JSON object for it.
const char *const kConnectable[] = {"ifood", "aipede", "deliverymuch", "anotaai", "uairango", "maisdelivery"};

// Compares the whole name, case included: "ifood" passes and "iFood" does not.
bool connectable(const std::string &name)
{
    for (const char *n : kConnectable)
        if (name == n)
            return true;
    return false;
}

// Which fields each marketplace's sign-in must carry, and their least length.
std::vector<std::pair<const char *, int>> requiredAuthFields(const std::string &marketplace)
{
    // The length is measured by authenticate after trimming, so a code of blanks alone counts as 0
    // and fails the minimum of 1.
    if (marketplace == "ifood") return {{"code", 1}};
    if (marketplace == "aipede") return {{"token", 10}};
    if (marketplace == "deliverymuch") return {{"username", 3}, {"password", 6}};
    if (marketplace == "anotaai") return {{"merchant_id", 5}, {"merchant_token", 5}};
    if (marketplace == "uairango") return {{"token_estabelecimento", 5}};
    if (marketplace == "maisdelivery") return {{"id_restaurante", 1}};
    return {};
}

// The accounts that exist on each marketplace here (the README lists them), and what the
// marketplace says when a sign-in names another.
struct DemoAccount {
    // Pairs of field name and exact expected value. Each name must also be listed in
    // requiredAuthFields for the same marketplace, since authenticate reads these fields without
    // checking again that they exist.
    std::vector<std::pair<const char *, const char *>> fields;
    const char *refusal;
};

// Picks the one account a marketplace knows. For an unlisted name the field list is empty, so
// there is nothing to compare and the refusal text is never used.
DemoAccount demoAccount(const std::string &marketplace)
{
    if (marketplace == "ifood")
        return {{{"code", kIfoodDemoAuthorization}}, "Código de autorização inválido ou expirado."};
    if (marketplace == "aipede")
        return {{{"token", "aipede-demo-7788"}}, "Chave de Impressão não encontrada no AiPede."};
    if (marketplace == "deliverymuch")
        return {{{"username", "cantina.marta"}, {"password", "dm-senha-123"}}, "Usuário ou senha do Delivery Much incorretos."};
    if (marketplace == "anotaai")
        return {{{"merchant_id", "64f1c9a2"}, {"merchant_token", "anota-demo-key"}},
                "ID da Loja ou Chave de Integração não conferem com o Anota AI."};
    if (marketplace == "uairango")
        return {{{"token_estabelecimento", "uai-demo-5150"}}, "Token do Estabelecimento não encontrado no UaiRango."};
    if (marketplace == "maisdelivery")
        return {{{"id_restaurante", "4821"}}, "Restaurante não vinculado à Ridodor no Mais Delivery."};
    return {{}, ""};
}

// What each marketplace's sign-in panel shows again when the store signs in anew: the account it
// names, never a secret of it.
const std::vector<const char *> &keptAuthKeys(const std::string &marketplace)
{
    // The lists are static because the function returns a reference, which has to stay valid after
    // the call. Marketplaces without a list of their own, ifood and aipede among them, get the
    // empty one and start again with nothing kept.
    static const std::vector<const char *> none;
    static const std::vector<const char *> deliveryMuch{"username", "companies"};
    static const std::vector<const char *> anotaai{"merchant_id", "merchant_token"};
    static const std::vector<const char *> uairango{"token_estabelecimento"};
    static const std::vector<const char *> maisdelivery{"id_restaurante"};
    if (marketplace == "deliverymuch") return deliveryMuch;
    if (marketplace == "anotaai") return anotaai;
    if (marketplace == "uairango") return uairango;
    if (marketplace == "maisdelivery") return maisdelivery;
    return none;
}

} // namespace

// Builds the new object beside the old one, because the kept keys are read from the old authData,
// and then replaces it whole. Keys not listed by keptAuthKeys are dropped. On a newly created
// record there is nothing to keep, so the result is an empty object except for ifood.
void ProviderApi::freshAuthData(ProviderRecord &provider)
{
    Json fresh = Json::object();
    for (const char *key : keptAuthKeys(provider.provider))
        if (provider.authData.contains(key))
            fresh[key] = provider.authData[key];
    if (provider.provider == "ifood") {
        // Two groups of four digits, such as 3172-7305. The upper limit of bounded is exclusive,
        // so each group runs from 1000 to 9998. This is the activation code shown to the user, not
        // the authorization code that authenticate expects back.
        const std::string code = QStringLiteral("%1-%2")
                                     .arg(QRandomGenerator::global()->bounded(1000, 9999))
                                     .arg(QRandomGenerator::global()->bounded(1000, 9999))
                                     .toStdString();
        fresh["code"] = code;
        // The code holds only digits and a hyphen, so it goes into the query string without
        // percent-encoding.
        fresh["url"] = (m_context.baseUrl + "/ifood/activate?code=").toStdString() + code;
    }
    provider.authData = fresh;
}

// Returns the connection named by the route's id, or nullptr with refusal filled in, which the
// caller must then return as its reply. The pointer refers to the shared record, so changes made
// through it last beyond the request.
ProviderRecord *ProviderApi::ownProvider(const HttpRequest &request, HttpReply &refusal)
{
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return nullptr;
    bool ok = false;
    const int id = QString::fromStdString(request.param("id")).toInt(&ok);
    ProviderRecord *provider = ok ? m_context.state.provider(id) : nullptr;
    // An id that is not a number, an unknown id and a connection of another store all end in the
    // same 404, so the reply does not tell which ids exist elsewhere.
    if (!provider || provider->storeId != user->storeId) {
        refusal = HttpReply::message(404, "Conexão não encontrada.");
        return nullptr;
    }
    return provider;
}

// Adds a pending connection for the user's store. Nothing is stored until the user, the body and
// the marketplace name have all passed.
HttpReply ProviderApi::create(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const auto marketplace = jsonText(*body, "provider");
    if (!marketplace || !connectable(*marketplace))
        return HttpReply::message(422, "Escolha uma integração válida.");
    ProviderRecord provider;
    provider.storeId = user->storeId;
    provider.provider = *marketplace;
    provider.status = "pending";
    provider.merchantId = m_context.factory.uuid();
    // The local record has been moved from here on, so the sign-in data must go to the returned
    // reference and the reply must be built from it.
    ProviderRecord &added = m_context.state.addProvider(std::move(provider));
    freshAuthData(added);
    return HttpReply::json(201, added.toJson());
}

// Finishes a sign-in in two rounds of checks: first the shape of the fields, then their match with
// the demo account. The record is changed only after both rounds pass, so a refused attempt leaves
// the connection as it was.
HttpReply ProviderApi::authenticate(HttpRequest &request)
{
    HttpReply refusal;
    ProviderRecord *provider = ownProvider(request, refusal);
    if (!provider)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    // Stops at the first field that is missing or too short and names it in the reply. A
    // deliverymuch password of "12345" has 5 characters where 6 are needed, so the message points
    // to password.
    for (const auto &[field, least] : requiredAuthFields(provider->provider)) {
        const auto value = jsonText(*body, field);
        if (!value || QString::fromStdString(*value).trimmed().size() < least)
            return HttpReply::message(422, std::string("Dados de autenticação inválidos: confira o campo ") + field + ".");
    }
    const DemoAccount account = demoAccount(provider->provider);
    // The dereference relies on the loop above having found each of these fields. Values are
    // trimmed before the comparison, so blanks around a pasted code do not matter.
    for (const auto &[field, expected] : account.fields)
        if (QString::fromStdString(*jsonText(*body, field)).trimmed().toStdString() != expected)
            return HttpReply::message(422, account.refusal);
    if (provider->provider == "ifood") {
        // The activation code and address have served their purpose, so they are cleared once the
        // authorization code is accepted.
        provider->authData = Json::object();
        provider->shouldPoll = true;
        m_context.ifood->issueToken(provider->id);
    } else {
        // Copies the posted fields over the existing ones, including those beyond the required
        // list, but leaves the password out of the stored data.
        for (const auto &[key, value] : body->items())
            if (key != "password")
                provider->authData[key] = value;
        if (provider->provider == "deliverymuch") {
            provider->shouldPoll = true;
            provider->token = "dm-" + m_context.factory.uuid();
            // The company is made up only when none is known. freshAuthData keeps "companies", so
            // signing in again reuses the first company instead of registering a second one.
            if (!provider->authData.contains("companies")) {
                const std::string company = "dm-company-" + m_context.factory.uuid().substr(0, 8);
                provider->authData["companies"] = Json::array({company});
                // The uuid must be the same text as stored in authData, as it links the connection
                // to its simulated company.
                m_context.deliveryMuch->addCompany(provider->id, {
                    {"uuid", company}, {"name", "Loja Delivery Much"}, {"is_online", true},
                    {"delivery_time", 40}, {"pickup_time", 20}, {"cnpj", "12.345.678/0001-90"},
                    {"image", nullptr}});
            }
        }
    }
    provider->status = "active";
    return HttpReply::json(200, provider->toJson());
}

// Updates only the token fields present in the body. A field that is absent stays untouched, while
// one present without a text value, such as null, clears what was stored.
HttpReply ProviderApi::patch(HttpRequest &request)
{
    HttpReply refusal;
    ProviderRecord *provider = ownProvider(request, refusal);
    if (!provider)
        return refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    if (body->contains("token"))
        provider->token = jsonText(*body, "token");
    if (body->contains("refresh_token"))
        provider->refreshToken = jsonText(*body, "refresh_token");
    if (body->contains("token_expires_at")) {
        const auto text = jsonText(*body, "token_expires_at");
        // A missing text and an unreadable one must stay apart: the first clears the expiry, the
        // second is refused with 422.
        const QDateTime when = text ? QDateTime::fromString(QString::fromStdString(*text), Qt::ISODateWithMs)
                                    : QDateTime();
        if (text && !when.isValid())
            return HttpReply::message(422, "token_expires_at precisa ser uma data ISO-8601.");
        provider->tokenExpiresAt = text ? std::optional<QDateTime>(when) : std::nullopt;
    }
    return HttpReply::json(200, provider->toJson());
}

// The handlers capture this, so the ProviderApi object has to outlive the router.
void ProviderApi::addRoutes(HttpRouter &router)
{
    router.add("GET", "/api/providers", [this](HttpRequest &r) {
        HttpReply refusal;
        UserRecord *user = AccountApi::requireUser(m_context, r, refusal);
        if (!user)
            return refusal;
        // Starting from an explicit array makes a store without connections answer [] rather than
        // null.
        Json list = Json::array();
        for (const ProviderRecord *p : m_context.state.providersOf(user->storeId))
            list.push_back(p->toJson());
        return HttpReply::json(200, list);
    });
    router.add("POST", "/api/providers", [this](HttpRequest &r) { return create(r); });
    router.add("DELETE", "/api/providers/{id}", [this](HttpRequest &r) {
        HttpReply refusal;
        ProviderRecord *provider = ownProvider(r, refusal);
        if (!provider)
            return refusal;
        // The record is gone after this call, so provider must not be used below it.
        m_context.state.removeProvider(provider->id);
        return HttpReply::json(200, {{"message", "Conexão removida."}});
    });
    router.add("POST", "/api/providers/{id}/reauthenticate", [this](HttpRequest &r) {
        HttpReply refusal;
        ProviderRecord *provider = ownProvider(r, refusal);
        if (!provider)
            return refusal;
        // Rebuilds only the auth data; the id, the status and the tokens of the connection stay as
        // they are.
        freshAuthData(*provider);
        return HttpReply::json(200, provider->toJson());
    });
    router.add("POST", "/api/providers/{id}/authenticate", [this](HttpRequest &r) { return authenticate(r); });
    router.add("PATCH", "/api/providers/{id}", [this](HttpRequest &r) { return patch(r); });
    // iFood's activation page, where the store gets the authorization code to paste back.
    router.add("GET", "/ifood/activate", [](HttpRequest &r) {
        // The code comes from the address and ends up inside the page, so it is escaped to keep
        // its characters from being read as markup.
        const QString code = r.queryValue(QStringLiteral("code")).toHtmlEscaped();
        // Both placeholders are filled by one arg call with two values. With two chained calls, a
        // "%2" inside the code would itself be replaced by the second.
        const QString page = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Ativar integração</title>"
                                            "<h1>iFood (simulado)</h1><p>Código de ativação: <b>%1</b></p>"
                                            "<p>Integração autorizada. Seu código de autorização é:</p>"
                                            "<p style=\"font-size:28px\"><b>%2</b></p>")
                                 .arg(code, QString::fromLatin1(kIfoodDemoAuthorization));
        return HttpReply::html(200, page.toUtf8());
    });
}
