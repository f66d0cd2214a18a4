/*
 * Checks a courier token by sending it as a bearer header to a login endpoint and reducing the
 * outcome to true or false.
 */
#include "entregas_expressas_service.h"

#include "core/build_settings.h"
#include "core/log.h"

EntregasExpressasService::EntregasExpressasService(std::optional<QString> baseUrl)
    : BaseService(baseUrl.value_or(BuildSettings::entregasUrl()), false)
{
}

QCoro::Task<bool> EntregasExpressasService::checkToken(QString token)
{
    // Must come before the post, which carries the header.
    setHeader("authorization", "Bearer " + token.toUtf8());
    try {
        // The status is compared directly instead of going through expectStatus, so a refusal is a
        // plain false.
        const HttpResponse response = co_await post(QStringLiteral("extension/login"));
        co_return response.status == 200;
    } catch (const std::exception &error) {
        // Transport failures only: the text is Qt's and carries no header.
        qCInfo(lcHttp).noquote() << "verificação do token do Entregas Expressas falhou:" << error.what();
        co_return false;
    }
}
