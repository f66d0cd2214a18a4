/*
 * Builds the data and the surroundings that the store tests run in: service addresses that lead to
 * a fake server, a Delivery Much connection, a signed-in user, and ready JSON or PNG answers. A
 * test starts its server, calls pointAt() and signIn(), then registers bodies such as storeJson()
 * on the server's routes. pointAt() and signIn() change state of the whole process, environment
 * variables and the current user, while the other helpers just return values.
 */
#pragma once

#include "app_window.h"
#include "fake_http_server.h"
#include "helpers/toast_card.h"
#include "models/provider.h"
#include "models/user.h"
#include "repositories/global_state.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <memory>

// What the stores and express-delivery tests share: a fake server playing the backend, Delivery
// Much and Entregas Expressas under their own prefixes, a signed-in store, and its notices.
namespace StoresFixtures {

// The prefixes end in a slash and the request path is added to them: "companies/loja-a" under
// "/dm/" arrives as "/dm/companies/loja-a". That is how one server can tell the services apart.
inline void pointAt(const FakeHttpServer &server)
{
    qputenv("RIDODOR_BACKEND_URL", server.url(QStringLiteral("/api/")).toUtf8());
    qputenv("RIDODOR_DELIVERYMUCH_URL", server.url(QStringLiteral("/dm/")).toUtf8());
    qputenv("RIDODOR_ENTREGAS_URL", server.url(QStringLiteral("/entregas/")).toUtf8());
}

// An active Delivery Much connection listing `companies` (none: no "companies" key at all).
inline Provider dmConnection(std::optional<Json> companies)
{
    // The token is the one expected in the Authorization header. It differs from the user's
    // "api-token", so a mix-up of the two shows.
    Provider p;
    p.id = 12;
    p.provider = ProviderEnum::deliverymuch;
    p.status = ProviderStatusEnum::active;
    p.token = QStringLiteral("dm-token");
    p.authData = Json{{"username", "cantina.marta"}};
    if (companies)
        p.authData["companies"] = *companies;
    return p;
}

inline QByteArray storeJson(const char *uuid, const char *name, bool online = true, int delivery = 30,
                            int pickup = 15, const QString &image = QStringLiteral("null"))
{
    Json store{{"uuid", uuid}, {"name", name}, {"is_online", online}, {"delivery_time", delivery},
               {"pickup_time", pickup}, {"cnpj", "12.345.678/0001-90"}};
    // The text "null" is a marker for a JSON null, meaning no image; other text goes in as a JSON
    // string.
    store["image"] = image == QLatin1String("null") ? Json() : Json(image.toStdString());
    return QByteArray::fromStdString(store.dump());
}

// Replaces the current user with a new object on each call. Token and active flag are set
// separately, so a token without an active link can be tried too.
inline void signIn(std::optional<QString> entregasToken = std::nullopt, bool entregasActive = false)
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Marta");
    user->email = QStringLiteral("marta@cantina.com.br");
    user->apiToken = QStringLiteral("api-token");
    user->authenticated = true;
    user->entregasExpressasToken = std::move(entregasToken);
    user->entregasExpressasActive = entregasActive;
    currentUser().setValue(user);
}

// The backend's answer to the account update, with the courier link as given.
inline QByteArray userAnswer(const std::optional<QString> &token)
{
    Json user{{"id", 1}, {"name", "Marta"}, {"email", "marta@cantina.com.br"}, {"api_token", "api-token"},
              {"role", "user"}, {"providers", Json::array()}};
    // Here the flag follows the token: even an empty string counts as linked, and only a missing
    // token gives false and null.
    user["entregas_expressas_active"] = token.has_value();
    user["entregas_expressas_token"] = token ? Json(token->toStdString()) : Json();
    return QByteArray::fromStdString(Json{{"data", user}}.dump());
}

inline QByteArray pngBytes(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QStringList toastTitles(QWidget *root)
{
    QStringList titles;
    // The search covers the whole tree below root, so hidden cards count as well.
    for (auto *toast : root->findChildren<ToastCard *>())
        titles << toast->title();
    return titles;
}

} // namespace StoresFixtures
