/*
 * Answers the account routes of the development server: login, registration, token check, profile
 * update, heartbeat and settings. addRoutes() ties each path to a handler, and the handlers read
 * and change the records held in the shared context's state. Those that need a signed-in user or a
 * JSON object call requireUser() or requireObject() first and return the refusal these fill in.
 * Other bad input is answered on the spot with a 422, and failed credentials with a 401.
 */
#include "account_api.h"

#include "dev_context.h"

namespace {

bool plausibleEmail(const std::string &email)
{
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos
           && email.find(' ') == std::string::npos;
}

} // namespace

// Finds the user behind the bearer token. A null result means that refusal now holds the 401 to
// send; otherwise refusal is untouched. The pointer leads to the record kept in the state, so
// writing through it, as updateUser() does, changes the stored user.
UserRecord *AccountApi::requireUser(DevContext &context, const HttpRequest &request, HttpReply &refusal)
{
    const std::string token = request.bearer();
    if (token.empty()) {
        refusal = HttpReply::message(401, "Não autenticado: envie o token de acesso.");
        return nullptr;
    }
    UserRecord *user = context.state.userByToken(token);
    if (!user)
        refusal = HttpReply::message(401, "Sessão expirada ou token inválido. Entre novamente.");
    return user;
}

// Returns the parsed body only if it is an object, so callers can look up keys without checking
// the type. A body that does not parse and one that is a list or a plain value get the same 422,
// left in refusal.
std::optional<Json> AccountApi::requireObject(const HttpRequest &request, HttpReply &refusal)
{
    const auto body = request.json();
    if (!body || !body->is_object()) {
        refusal = HttpReply::message(422, "O corpo da requisição precisa ser um objeto JSON.");
        return std::nullopt;
    }
    return body;
}

HttpReply AccountApi::login(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = requireObject(request, refusal);
    if (!body)
        return refusal;
    // The presence of the key picks the way in: a body with "token" is never tried as e-mail and
    // password, even if the token is empty.
    if (body->contains("token")) {
        const auto token = jsonText(*body, "token");
        if (!token || token->empty())
            return HttpReply::message(422, "Informe o token de acesso.");
        const auto it = m_context.state.handoverTokens.find(*token);
        // An unknown token and one whose user no longer exists both end as null, and so in the
        // same 401.
        UserRecord *user = it == m_context.state.handoverTokens.end() ? nullptr : m_context.state.userById(it->second);
        if (!user)
            return HttpReply::message(401, "Token de acesso inválido ou expirado.");
        return HttpReply::json(200, {{"data", m_context.state.userJson(*user)}});
    }
    const auto email = jsonText(*body, "email");
    const auto password = jsonText(*body, "password");
    if (!email || !password || email->empty() || password->empty())
        return HttpReply::message(422, "Informe o e-mail e a senha.");
    UserRecord *user = m_context.state.userByEmail(*email);
    // An unknown e-mail and a wrong password share one answer, so the reply does not tell which
    // was wrong.
    if (!user || user->password != *password)
        return HttpReply::message(401, "E-mail ou senha incorretos.");
    return HttpReply::json(200, {{"data", m_context.state.userJson(*user)}});
}

// All checks come before the first change to the state, so a refused registration leaves neither a
// store nor a user behind.
HttpReply AccountApi::registerUser(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = requireObject(request, refusal);
    if (!body)
        return refusal;
    // A missing name becomes an empty string and then fails the length check, so it needs no check
    // of its own. The detour through QString is for trimmed().
    const std::string name = QString::fromStdString(jsonText(*body, "name").value_or("")).trimmed().toStdString();
    const std::string email = QString::fromStdString(jsonText(*body, "email").value_or("")).trimmed().toStdString();
    const std::string password = jsonText(*body, "password").value_or("");
    // Measured on the QString because std::string counts bytes: "Zé" is 3 bytes in UTF-8 but 2
    // characters, so it is refused.
    if (QString::fromStdString(name).size() < 3)
        return HttpReply::message(422, "O nome precisa ter ao menos 3 caracteres.");
    if (!plausibleEmail(email))
        return HttpReply::message(422, "Informe um e-mail válido.");
    if (QString::fromStdString(password).size() < 6)
        return HttpReply::message(422, "A senha precisa ter ao menos 6 caracteres.");
    if (m_context.state.userByEmail(email))
        return HttpReply::message(422, "Este e-mail já está em uso.");
    // Each new account gets its own store, named after the person. It has to exist before the
    // user, who refers to it by id.
    StoreRecord &store = m_context.state.addStore({m_context.state.nextId(), name, Json()});
    // A new store starts closed and off the air, with setup steps pending. heartbeat() sends this
    // object as it stands, so its keys are what clients read.
    store.storefront = Json{{"open", false}, {"no_ar", false}, {"reason", "offline"},
                            {"reason_label", "Cardápio ainda não publicado"},
                            {"activation", {{"pendentes", 3}, {"proximo", "Cadastre o endereço da loja"},
                                            {"aba", "endereco"}, {"no_ar", false}}},
                            {"modalidades", Json::object()}};
    UserRecord user;
    user.id = m_context.state.nextId();
    user.storeId = store.id;
    user.name = name;
    user.email = email;
    user.password = password;
    user.apiToken = "api-" + m_context.factory.uuid();
    // The local user is moved from here, so the reply is built from the stored record.
    const UserRecord &added = m_context.state.addUser(std::move(user));
    return HttpReply::json(201, {{"data", m_context.state.userJson(added)}});
}

// A partial update: each field is looked at only if the body has it, and the rest keep their
// values. The reply is the full user after the change.
HttpReply AccountApi::updateUser(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto body = requireObject(request, refusal);
    if (!body)
        return refusal;
    if (const auto name = jsonText(*body, "name")) {
        if (QString::fromStdString(*name).trimmed().size() < 3)
            return HttpReply::message(422, "O nome precisa ter ao menos 3 caracteres.");
        user->name = *name;
    }
    if (const auto email = jsonText(*body, "email")) {
        if (!plausibleEmail(*email))
            return HttpReply::message(422, "Informe um e-mail válido.");
        const UserRecord *other = m_context.state.userByEmail(*email);
        // The id is compared because clients may send the user's current e-mail back, which must
        // not count as taken.
        if (other && other->id != user->id)
            return HttpReply::message(422, "Este e-mail já está em uso.");
        user->email = *email;
    }
    if (const auto password = jsonText(*body, "password")) {
        if (QString::fromStdString(*password).size() < 6)
            return HttpReply::message(422, "A senha precisa ter ao menos 6 caracteres.");
        user->password = *password;
    }
    // Tests for the key rather than the value, so that a body can clear the device token, while
    // leaving the key out keeps it.
    if (body->contains("device_token"))
        user->deviceToken = jsonText(*body, "device_token");
    if (body->contains("entregas_expressas_token")) {
        // An empty or null token unlinks the courier service.
        const auto token = jsonText(*body, "entregas_expressas_token");
        // The active flag always follows the token: "abc" stores it and turns the flag on, while
        // "" clears both.
        user->entregasToken = token && !token->empty() ? token : std::nullopt;
        user->entregasActive = user->entregasToken.has_value();
    }
    return HttpReply::json(200, {{"data", m_context.state.userJson(*user)}});
}

// Gives a device the store's current storefront, the user's permissions and the connections to
// poll, in one reply without a "data" wrapper.
HttpReply AccountApi::heartbeat(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const StoreRecord *store = m_context.state.store(user->storeId);
    // Every device polls every active iFood and Delivery Much connection of its store: both are
    // read by the client itself, nothing relays their orders.
    Json polling = Json::array();
    // Both conditions must hold: an active "ifood" connection is listed by its id, a paused one is
    // not. With no match the reply carries an empty list, not null.
    for (const ProviderRecord *p : m_context.state.providersOf(user->storeId))
        if ((p->provider == "ifood" || p->provider == "deliverymuch") && p->status == "active")
            polling.push_back(p->id);
    // A missing store gives a null storefront instead of an error. Role defaults apply only when
    // the user has no permission set of their own; an empty set counts as one and is sent as it
    // is.
    return HttpReply::json(200, {
        {"storefront", store ? store->storefront : Json()},
        {"permissions", user->permissions.value_or(StoreState::defaultPermissions(user->role))},
        {"polling", polling},
    });
}

// The handlers capture this object by pointer, so it has to outlive the router.
void AccountApi::addRoutes(HttpRouter &router)
{
    router.add("POST", "/api/login", [this](HttpRequest &r) { return login(r); });
    router.add("POST", "/api/register", [this](HttpRequest &r) { return registerUser(r); });
    // Reads no body: the bearer token alone decides between the user's record and the 401.
    router.add("POST", "/api/user/verify", [this](HttpRequest &r) {
        HttpReply refusal;
        UserRecord *user = requireUser(m_context, r, refusal);
        return user ? HttpReply::json(200, {{"data", m_context.state.userJson(*user)}}) : refusal;
    });
    router.add("PUT", "/api/user", [this](HttpRequest &r) { return updateUser(r); });
    router.add("POST", "/api/heartbeat", [this](HttpRequest &r) { return heartbeat(r); });
    router.add("GET", "/api/settings", [this](HttpRequest &) {
        return HttpReply::json(200, m_context.state.settings);
    });
}
