/*
 * Reads and edits team roles, one request per call. The methods check the status before touching
 * the body; create and update share one reader for the returned role, while getFuncoes fills its
 * two lists from a single reply.
 */
#include "funcao_service.h"

#include "core/errors.h"

namespace {
// Accepts the role wrapped as {"data": {...}} or bare at the top level.
Funcao funcaoServiceRead(const HttpResponse &response)
{
    const Json &body = response.json.is_object() && response.json.contains("data") ? response.json.at("data") : response.json;
    return Funcao::fromJson(body);
}
} // namespace

QCoro::Task<FuncaoService::Funcoes> FuncaoService::getFuncoes()
{
    const HttpResponse response = co_await get(QStringLiteral("roles"));
    expectStatus(response, 200);
    Funcoes out;
    const Json &body = response.json;
    // Each list is read independently: a missing or non-array key leaves that one empty. Nothing
    // is caught here, so an exception from one item ends the whole load.
    if (body.is_object() && body.contains("data") && body.at("data").is_array()) {
        for (const auto &item : body.at("data"))
            out.roles << Funcao::fromJson(item);
    }
    if (body.is_object() && body.contains("available_permissions") && body.at("available_permissions").is_array()) {
        for (const auto &item : body.at("available_permissions"))
            out.catalogue << PermissaoDisponivel::fromJson(item);
    }
    co_return out;
}

QCoro::Task<Funcao> FuncaoService::createFuncao(Funcao funcao)
{
    // Creation must answer 201, whereas the other calls expect 200.
    const HttpResponse response = co_await post(QStringLiteral("roles"), funcao.toJson());
    expectStatus(response, 201);
    co_return funcaoServiceRead(response);
}

QCoro::Task<Funcao> FuncaoService::updateFuncao(Funcao funcao)
{
    // The address takes the id from the role itself, so it must already be the backend's.
    const HttpResponse response = co_await put(QStringLiteral("roles/") + QString::number(funcao.id), funcao.toJson());
    expectStatus(response, 200);
    co_return funcaoServiceRead(response);
}

QCoro::Task<> FuncaoService::deleteFuncao(qint64 id)
{
    const HttpResponse response = co_await del(QStringLiteral("roles/") + QString::number(id));
    expectStatus(response, 200);
}
