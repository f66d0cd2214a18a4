#pragma once

#include "services/base_service.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The Entregas Expressas courier service, reached only for the token check of the store's link.
// The token goes to the configured Entregas Expressas address and nowhere else: no backend
// bearer, no redirects followed, never logged.
class EntregasExpressasService : public BaseService
{
public:
    // The configured Entregas Expressas address unless one is given.
    explicit EntregasExpressasService(std::optional<QString> baseUrl = std::nullopt);

    // True only when the service answers 200; any other answer, or none, is false.
    QCoro::Task<bool> checkToken(QString token);
};
