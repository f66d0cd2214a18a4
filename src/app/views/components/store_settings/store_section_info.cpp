/*
 * Keeps the fixed texts, icons and step keys of the store sections in one table and answers
 * questions about publish steps. pendingKeys() reduces a checklist to its open keys, which
 * hasPending() compares with the keys of one section. The texts are shown to the user, while the
 * step keys must match those in the checklist exactly.
 */
#include "store_section_info.h"

const StoreSectionInfo &StoreSectionInfo::of(SecaoDaLoja section)
{
    // The step keys are the backend's; a section that settles no step never shows the dot.
    static const StoreSectionInfo table[] = {
        {SecaoDaLoja::identidade, QStringLiteral("identidade"), QStringLiteral("Identidade e link"), QStringLiteral("Nome, link, logo, cor e contato"),
         AppIcons::restaurant, {QStringLiteral("link")}},
        {SecaoDaLoja::local, QStringLiteral("local"), QStringLiteral("Onde fica a loja"), QStringLiteral("Endereço e ponto no mapa"), AppIcons::place,
         {QStringLiteral("endereco")}},
        {SecaoDaLoja::entrega, QStringLiteral("entrega"), QStringLiteral("Entrega"), QStringLiteral("Taxa, área, tempo e horário"), AppIcons::motorcycle,
         {QStringLiteral("horario"), QStringLiteral("entrega")}},
        {SecaoDaLoja::retirada, QStringLiteral("retirada"), QStringLiteral("Retirada"), QStringLiteral("Balcão, para quem busca"), AppIcons::shoppingBag, {}},
        {SecaoDaLoja::pagamento, QStringLiteral("pagamento"), QStringLiteral("Pagamento"), QStringLiteral("O que a loja aceita receber"), AppIcons::receipt,
         {QStringLiteral("pagamento")}},
        {SecaoDaLoja::aviso, QStringLiteral("aviso"), QStringLiteral("Aviso"), QStringLiteral("Recado em faixa no topo do cardápio"), AppIcons::info, {}},
        {SecaoDaLoja::cupons, QStringLiteral("cupons"), QStringLiteral("Cupons"), QStringLiteral("Desconto para o cliente do cardápio"), AppIcons::gift, {}},
        {SecaoDaLoja::agendas, QStringLiteral("agendas"), QStringLiteral("Agendas"), QStringLiteral("Horário de pratos e seções do cardápio"),
         AppIcons::calendar, {}},
    };
    // Entries are matched by their section field, so their order in the table does not affect the
    // lookup.
    for (const StoreSectionInfo &info : table) {
        if (info.section == section)
            return info;
    }
    // A value with no entry falls back to the first section, so callers get a valid reference. The
    // table is static, so that reference may be kept.
    return table[0];
}

QString StoreSectionInfo::saveLabel(SecaoDaLoja section)
{
    return QStringLiteral("Salvar ") + of(section).label.toLower();
}

QStringList StoreSectionInfo::pendingKeys(const std::optional<Activation> &activation)
{
    QStringList keys;
    if (!activation)
        return keys;
    for (const ActivationStep &step : activation->pending())
        keys << step.key;
    return keys;
}

QString StoreSectionInfo::pendingText(qsizetype pending)
{
    if (pending <= 0)
        return QStringLiteral("Tudo configurado. O cardápio está no ar.");
    // With 3 pending this gives "Faltam 3 passos para o cardápio ir ao ar."
    return QStringLiteral("Faltam %1 %2 para o cardápio ir ao ar.")
        .arg(pending)
        .arg(pending == 1 ? QStringLiteral("passo") : QStringLiteral("passos"));
}

bool StoreSectionInfo::hasPending(const QStringList &pending) const
{
    // One match is enough: delivery lists two keys and is pending while either is open. A section
    // without keys skips the loop and returns false.
    for (const QString &key : stepKeys) {
        if (pending.contains(key))
            return true;
    }
    return false;
}
