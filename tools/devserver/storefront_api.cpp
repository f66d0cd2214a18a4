/*
 * Switches a store's storefront between paused, resumed and open by editing the JSON status held
 * on its store record. Pause and open resolve the user, then the body, then the store, return the
 * first refusal they meet, and otherwise answer with the whole status after the change. A pause
 * sets a copy of the status aside in m_beforePause and a resume puts it back. The control route
 * replaces the status outright and drops that copy, so the two never describe different
 * situations.
 */
#include "storefront_api.h"

#include "account_api.h"
#include "demo_seed.h"
#include "dev_context.h"

#include <QDateTime>

namespace {

// The body a standard backend would read: a JSON object, or a form. An empty body is an empty
// object (the open call sends "{}", a form client may send nothing).
std::optional<Json> storefrontBody(const HttpRequest &request, HttpReply &refusal)
{
    // Tested before the content type, so a blank form and a blank JSON request both become an
    // empty object.
    if (request.body.trimmed().isEmpty())
        return Json::object();
    if (request.contentType() == "application/x-www-form-urlencoded") {
        Json body = Json::object();
        const UrlEncodedForm form = request.form();
        // Assignment overwrites, so a repeated key keeps its last value: "paused=1&paused=0" ends
        // as "0".
        for (const auto &[key, value] : form.items())
            body[key.toStdString()] = value.toStdString();
        return body;
    }
    return AccountApi::requireObject(request, refusal);
}

// A boolean as a backend validator takes it: JSON true/false, or "1"/"0"/"true"/"false" from a form.
std::optional<bool> booleanField(const Json &body, const char *key)
{
    if (const auto flag = jsonBool(body, key))
        return flag;
    if (const auto text = jsonText(body, key)) {
        if (*text == "1" || *text == "true")
            return true;
        if (*text == "0" || *text == "false")
            return false;
    }
    // Only 0 and 1 count as booleans; a 2 ends as no value, which pause answers with 422.
    if (const auto number = jsonInt(body, key); number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

std::string localIso(const QDateTime &moment) { return moment.toString(Qt::ISODate).toStdString(); }

void setModes(Json &status, bool open)
{
    // Tests with contains first, because indexing a missing key on a non-const Json would insert
    // it as null.
    if (!status.contains("modalidades") || !status["modalidades"].is_object())
        return;
    for (auto &[key, mode] : status["modalidades"].items()) {
        mode["aberta"] = open;
        // Closing leaves abre_em alone; only opening makes a later opening time meaningless.
        if (open)
            mode["abre_em"] = nullptr;
    }
}

bool published(const Json &status)
{
    // A missing key reads as null, which is not equal to true, so only a literal JSON true counts.
    // Either this flag or the one under activation is enough.
    if (status.value("no_ar", Json()) == true)
        return true;
    const Json activation = status.value("activation", Json::object());
    return activation.is_object() && activation.value("no_ar", Json()) == true;
}

} // namespace

HttpReply StorefrontApi::pause(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    const auto body = storefrontBody(request, refusal);
    if (!body)
        return refusal;
    const auto paused = booleanField(*body, "paused");
    if (!paused)
        return HttpReply::message(422, "Informe \"paused\" como verdadeiro ou falso.");
    StoreRecord *store = m_context.state.store(user->storeId);
    if (!store || !store->storefront.is_object())
        return HttpReply::message(404, "Loja não encontrada.");
    // A reference, so the edits below change the store record itself.
    Json &status = store->storefront;
    if (!published(status))
        return HttpReply::message(422, "O cardápio ainda não está no ar.");
    // The pause is read from the reason and not from m_beforePause, so a status put in place by
    // setStatus can count as paused too.
    const bool isPaused = status.value("reason", Json()) == "paused";
    // Pausing twice matches neither branch: the saved copy is not overwritten by the paused
    // status, and the reply is still 200.
    if (*paused && !isPaused) {
        // Resuming gives back what the hours said before the pause.
        m_beforePause[store->id] = status;
        status["open"] = false;
        status["reason"] = "paused";
        status["reason_label"] = "Pausado pela loja";
        status["paused_until"] = nullptr;
        status["open_until"] = nullptr;
        setModes(status, false);
    } else if (!*paused && isPaused) {
        // The copy comes back as it was, so a store that was outside its hours before the pause is
        // closed again after it.
        if (const auto saved = m_beforePause.find(store->id); saved != m_beforePause.end()) {
            status = saved->second;
        } else {
            // There is no copy when the paused status came through setStatus; the store then
            // simply opens.
            status["open"] = true;
            status["reason"] = nullptr;
            status["reason_label"] = nullptr;
            status["paused_until"] = nullptr;
            setModes(status, true);
        }
        m_beforePause.erase(store->id);
    }
    return HttpReply::json(200, status);
}

HttpReply StorefrontApi::open(HttpRequest &request)
{
    HttpReply refusal;
    UserRecord *user = AccountApi::requireUser(m_context, request, refusal);
    if (!user)
        return refusal;
    // The body only has to be readable; none of its fields are used.
    if (!storefrontBody(request, refusal))
        return refusal;
    StoreRecord *store = m_context.state.store(user->storeId);
    if (!store || !store->storefront.is_object())
        return HttpReply::message(404, "Loja não encontrada.");
    Json &status = store->storefront;
    if (status.value("open", Json()) == true)
        return HttpReply::message(422, "O cardápio já está aberto.");
    // A paused store stops here, since its reason is "paused"; it has to be resumed through pause
    // instead.
    if (status.value("reason", Json()) != "outside_hours")
        return HttpReply::message(422, "Só um cardápio fechado pelo horário pode abrir agora.");
    // Open out of hours until the end of the day, or until the hours open it anyway.
    QDateTime until(QDate::currentDate(), QTime(23, 59));
    // With the next opening at 18:00 today and the time now 10:00, the limit becomes 18:00. One
    // that is unreadable, past or after 23:59 today leaves the limit at 23:59.
    if (const auto next = jsonText(status, "next_opening_at")) {
        const QDateTime opening = QDateTime::fromString(QString::fromStdString(*next), Qt::ISODate);
        if (opening.isValid() && opening > QDateTime::currentDateTime() && opening < until)
            until = opening;
    }
    status["open"] = true;
    status["reason"] = nullptr;
    status["reason_label"] = nullptr;
    status["next_opening_at"] = nullptr;
    status["open_until"] = localIso(until);
    setModes(status, true);
    return HttpReply::json(200, status);
}

HttpReply StorefrontApi::setStatus(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    int storeId = DemoSeed::kStoreId;
    // Without a user_id, or with one that matches no user, the demo store stays selected.
    if (const auto userId = jsonInt(*body, "user_id"))
        if (const UserRecord *user = m_context.state.userById(static_cast<int>(*userId)))
            storeId = user->storeId;
    StoreRecord *store = m_context.state.store(storeId);
    if (!store)
        return HttpReply::message(404, "Loja não encontrada.");
    const Json status = body->value("storefront", Json());
    if (!status.is_object())
        return HttpReply::message(422, "Informe o status em \"storefront\" (objeto).");
    // Replaces the whole status without merging, so keys absent from the new object are gone.
    store->storefront = status;
    // The saved copy belongs to the status just replaced; kept, a later resume could bring that
    // old status back.
    m_beforePause.erase(store->id);
    return HttpReply::json(200, status);
}

void StorefrontApi::addRoutes(HttpRouter &router)
{
    // The handlers capture this, so the object must live as long as the router can call them.
    router.add("POST", "/api/catalog/store/pause", [this](HttpRequest &r) { return pause(r); });
    router.add("POST", "/api/catalog/store/open", [this](HttpRequest &r) { return open(r); });
    router.add("PUT", "/__control/storefront", [this](HttpRequest &r) { return setStatus(r); });
}
