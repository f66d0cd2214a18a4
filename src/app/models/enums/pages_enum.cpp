/*
 * Describes the working pages: identifier, heading and the right each one asks for. A page is
 * looked up by its identifier by walking values(), so that list decides which names are known.
 */
#include "pages_enum.h"

#include <stdexcept>

QString PagesEnum::name() const
{
    switch (m_value) {
    case orders: return QStringLiteral("orders");
    case catalog: return QStringLiteral("catalog");
    case storeSettings: return QStringLiteral("storeSettings");
    case providers: return QStringLiteral("providers");
    case teams: return QStringLiteral("teams");
    case reportOrders: return QStringLiteral("reportOrders");
    case reportAnalytic: return QStringLiteral("reportAnalytic");
    case printers: return QStringLiteral("printers");
    }
    return {};
}

QString PagesEnum::title() const
{
    switch (m_value) {
    case orders: return QStringLiteral("Pedidos");
    case catalog: return QStringLiteral("Cardápio");
    case storeSettings: return QStringLiteral("Minha loja");
    case providers: return QStringLiteral("Conexões");
    case teams: return QStringLiteral("Equipe");
    case reportOrders: return QStringLiteral("Relatório de pedidos");
    case reportAnalytic: return QStringLiteral("Relatório analítico");
    case printers: return QStringLiteral("Impressoras");
    }
    return {};
}

// An empty result means that no right is needed, so callers must not read it as a refusal. Both
// report pages share verRelatorios, so granting it opens the two together.
std::optional<Permissao> PagesEnum::permissao() const
{
    switch (m_value) {
    case orders: return Permissao::verPedidos;
    case catalog: return Permissao::verCardapio;
    case storeSettings: return Permissao::configurarLoja;
    case providers: return Permissao::gerenciarConexoes;
    case teams: return Permissao::gerenciarEquipe;
    case reportOrders:
    case reportAnalytic: return Permissao::verRelatorios;
    case printers: return std::nullopt;
    }
    return std::nullopt;
}

// The match is exact and case-sensitive. An unknown or empty name throws and does not fall back to
// orders, so callers passing outside text need to catch it.
PagesEnum PagesEnum::fromName(const QString &name)
{
    for (const auto &page : values()) {
        if (page.name() == name)
            return page;
    }
    throw std::invalid_argument("página desconhecida: " + name.toStdString());
}

const QList<PagesEnum> &PagesEnum::values()
{
    // Keep this in the enum's order, so that a page's index() is also its position in the list.
    static const QList<PagesEnum> all{orders, catalog, storeSettings, providers, teams, reportOrders, reportAnalytic, printers};
    return all;
}
