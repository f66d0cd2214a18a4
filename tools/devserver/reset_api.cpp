/*
 * Changes a forgotten password in three POST steps that share the state's map of reset codes,
 * keyed by normalized e-mail. The first step stores a random code, the second tests it, and the
 * third tests it again before setting the password. Confirming a code grants nothing by itself, so
 * the client must send the code once more with the new password. A code leaves the map after a
 * successful change, when it is found expired, or after too many wrong tries.
 */
#include "reset_api.h"

#include "account_api.h"
#include "dev_context.h"
#include "time_scale.h"

#include <QRandomGenerator>
#include <cstdio>

namespace {
// Both storing and looking up a code go through here, so letter case and outer spaces do not
// matter. A missing e-mail gives an empty string, which the callers refuse.
std::string resetEmailOf(const Json &body)
{
    return QString::fromStdString(jsonText(body, "email").value_or("")).trimmed().toLower().toStdString();
}

QDateTime resetExpiry()
{
    const qint64 ms = TimeScale::ms(ResetApi::kValidMinutes * 60.0 * 1000.0);
    return QDateTime::currentDateTimeUtc().addMSecs(ms);
}
} // namespace

HttpReply ResetApi::forgot(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    const std::string email = resetEmailOf(*body);
    if (email.empty())
        return HttpReply::message(422, "Informe o e-mail.");
    if (!m_context.state.userByEmail(email))
        return HttpReply::message(422, "Não encontramos uma conta com este e-mail.");
    // Never 000000: it reads like a placeholder in a demo.
    const auto number = QRandomGenerator::system()->bounded(100000, 1000000);
    // The upper bound is excluded, so the number runs from 100000 to 999999 and has six digits
    // without padding.
    ResetCodeRecord record;
    record.code = std::to_string(number);
    record.expiresAt = resetExpiry();
    // Asking again replaces the whole record: the earlier code stops working and the count of
    // wrong tries is back at 0.
    m_context.state.resetCodes[email] = record;
    // The demo's stand-in for the e-mail; the request log never shows bodies.
    std::fprintf(stderr, "código de redefinição de senha para %s: %s\n", email.c_str(), record.code.c_str());
    std::fflush(stderr);
    return HttpReply::json(200, {{"message", "Enviamos um código de 6 dígitos para o seu e-mail."}});
}

// On success `email` holds the normalized key, which reset uses to find the user and drop the
// code. Expiry is tested before the code, so a late request is refused even with the right digits.
bool ResetApi::check(const Json &body, std::string &email, HttpReply &refusal)
{
    email = resetEmailOf(body);
    if (email.empty()) {
        refusal = HttpReply::message(422, "Informe o e-mail.");
        return false;
    }
    const auto code = jsonText(body, "code");
    const auto it = m_context.state.resetCodes.find(email);
    // The account is looked up again here, which is why reset can use the user it finds without a
    // null test.
    if (it == m_context.state.resetCodes.end() || !m_context.state.userByEmail(email)) {
        refusal = HttpReply::message(422, "Código inválido ou expirado.");
        return false;
    }
    if (QDateTime::currentDateTimeUtc() >= it->second.expiresAt) {
        m_context.state.resetCodes.erase(it);
        refusal = HttpReply::message(422, "Código inválido ou expirado.");
        return false;
    }
    if (!code || *code != it->second.code) {
        // With a limit of 5, wrong tries one to four answer 422 and the fifth removes the code and
        // answers 429. A missing code counts as a wrong try, and verify and reset add to the same
        // count.
        if (++it->second.wrongTries >= kMaxWrongTries) {
            m_context.state.resetCodes.erase(it);
            refusal = HttpReply::message(429, "Muitas tentativas. Peça um código novo.");
            return false;
        }
        refusal = HttpReply::message(422, "Código inválido ou expirado.");
        return false;
    }
    return true;
}

HttpReply ResetApi::verify(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    std::string email;
    if (!check(*body, email, refusal))
        return refusal;
    return HttpReply::json(200, {{"message", "Código confirmado."}});
}

HttpReply ResetApi::reset(HttpRequest &request)
{
    HttpReply refusal;
    const auto body = AccountApi::requireObject(request, refusal);
    if (!body)
        return refusal;
    std::string email;
    if (!check(*body, email, refusal))
        return refusal;
    // The password is judged after the code but before anything changes, so a refused password
    // leaves the code usable for another attempt. Length is counted in UTF-16 units, not bytes, so
    // "é" typed as one character counts once.
    const auto password = jsonText(*body, "password");
    const auto confirmation = jsonText(*body, "password_confirmation");
    if (!password || QString::fromStdString(*password).size() < 8)
        return HttpReply::message(422, "A nova senha precisa ter ao menos 8 caracteres.");
    if (!confirmation || *confirmation != *password)
        return HttpReply::message(422, "A confirmação não confere com a nova senha.");
    UserRecord *user = m_context.state.userByEmail(email);
    user->password = *password;
    // Erasing the code makes it good for one change only.
    m_context.state.resetCodes.erase(email);
    return HttpReply::json(200, {{"message", "Senha alterada."}, {"user", m_context.state.userJson(*user)}});
}

void ResetApi::addRoutes(HttpRouter &router)
{
    router.add("POST", "/api/password/forgot", [this](HttpRequest &r) { return forgot(r); });
    router.add("POST", "/api/password/verify", [this](HttpRequest &r) { return verify(r); });
    router.add("POST", "/api/password/reset", [this](HttpRequest &r) { return reset(r); });
}
