#pragma once

#include "base_service.h"
#include "models/funcao.h"
#include "models/permissao_disponivel.h"

#include <QList>

// The account's team roles and the catalogue of permissions a role may grant.
class FuncaoService : public BaseService
{
public:
    using BaseService::BaseService;

    struct Funcoes {
        QList<Funcao> roles;
        QList<PermissaoDisponivel> catalogue;
    };

    // GET roles
    QCoro::Task<Funcoes> getFuncoes();
    // POST roles / PUT roles/{id} with the written form.
    QCoro::Task<Funcao> createFuncao(Funcao funcao);
    QCoro::Task<Funcao> updateFuncao(Funcao funcao);
    // DELETE roles/{id}
    QCoro::Task<> deleteFuncao(qint64 id);
};
