#pragma once

#include <QList>

// Sections of the store settings page, in the order they are shown.
enum class SecaoDaLoja { identidade, local, entrega, retirada, pagamento, aviso, cupons, agendas };

inline const QList<SecaoDaLoja> &secoesDaLoja()
{
    static const QList<SecaoDaLoja> all{SecaoDaLoja::identidade, SecaoDaLoja::local,     SecaoDaLoja::entrega,
                                        SecaoDaLoja::retirada,   SecaoDaLoja::pagamento, SecaoDaLoja::aviso,
                                        SecaoDaLoja::cupons,     SecaoDaLoja::agendas};
    return all;
}
