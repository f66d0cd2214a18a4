/*
 * Maps each right to the dotted name the backend uses, and lists all the rights. The list of names
 * is derived from values() and apiName(), so a new right needs a case in the switch and an entry
 * in the list.
 */
#include "permissao.h"

#include <QStringList>

QString Permissao::apiName() const
{
    switch (m_value) {
    case verPedidos: return QStringLiteral("orders.view");
    case alterarStatus: return QStringLiteral("orders.status");
    case lancarPedido: return QStringLiteral("orders.create");
    case verCardapio: return QStringLiteral("catalog.view");
    case editarCardapio: return QStringLiteral("catalog.edit");
    case configurarLoja: return QStringLiteral("store.edit");
    case verRelatorios: return QStringLiteral("reports.view");
    case gerenciarConexoes: return QStringLiteral("providers.manage");
    case gerenciarEquipe: return QStringLiteral("team.manage");
    }
    return {};
}

const QList<Permissao> &Permissao::values()
{
    static const QList<Permissao> all{verPedidos,    alterarStatus,  lancarPedido,
                                      verCardapio,   editarCardapio, configurarLoja,
                                      verRelatorios, gerenciarConexoes, gerenciarEquipe};
    return all;
}

// Builds a new list on each call, in the order of values(): it starts with "orders.view" and ends
// with "team.manage".
QStringList Permissao::allApiNames()
{
    QStringList names;
    for (const auto &p : values())
        names << p.apiName();
    return names;
}
