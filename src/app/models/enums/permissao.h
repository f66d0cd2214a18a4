#pragma once

#include <QList>
#include <QString>

// The nine rights a team role can grant, with the names the backend uses.
class Permissao
{
public:
    enum Value {
        verPedidos,
        alterarStatus,
        lancarPedido,
        verCardapio,
        editarCardapio,
        configurarLoja,
        verRelatorios,
        gerenciarConexoes,
        gerenciarEquipe,
    };
    constexpr Permissao(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const Permissao &) const = default;

    QString apiName() const;
    static const QList<Permissao> &values();
    static QStringList allApiNames();

private:
    Value m_value;
};
