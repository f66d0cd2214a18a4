/*
 * Turns the status JSON into a record and derives short Portuguese texts from it. titulo and
 * modalidadeQueFalta both rest on unicaAberta, which names the open mode when exactly one of
 * several is open. Input that is not an object gives the default record: closed and without modes.
 */
#include "storefront_status.h"

using namespace JsonRead;

StorefrontStatus StorefrontStatus::fromJson(const Json &json)
{
    StorefrontStatus s;
    if (!json.is_object())
        return s;
    s.open = strictFlag(json, "open");
    // A missing or wrongly typed "activation" becomes an empty object, so the reads below need no
    // check of their own.
    const Json activation = json.contains("activation") && json.at("activation").is_object() ? json.at("activation")
                                                                                            : Json::object();
    if (activation.contains("pendentes"))
        s.pendentes = intFromText(activation.at("pendentes"));
    s.proximo = optText(activation, "proximo");
    s.aba = optText(activation, "aba");
    s.noAr = strictFlag(json, "no_ar") || strictFlag(activation, "no_ar");
    s.reason = optText(json, "reason");
    s.reasonLabel = optText(json, "reason_label");
    s.nextOpeningAt = optDateTime(json, "next_opening_at");
    s.pausedUntil = optDateTime(json, "paused_until");
    s.openUntil = optDateTime(json, "open_until");
    if (json.contains("modalidades") && json.at("modalidades").is_object()) {
        for (const auto &[key, value] : json.at("modalidades").items()) {
            ModalidadeStatus m;
            m.aberta = strictFlag(value, "aberta");
            m.abreEm = optText(value, "abre_em");
            s.modalidades.append({toQString(key), m});
        }
    }
    return s;
}

std::optional<QString> StorefrontStatus::unicaAberta() const
{
    // With a single mode there is no contrast to report, so even an open one gives none.
    if (modalidades.size() <= 1)
        return std::nullopt;
    std::optional<QString> found;
    int openCount = 0;
    for (const auto &[key, m] : modalidades) {
        if (m.aberta) {
            ++openCount;
            found = key;
        }
    }
    // found holds the last open mode, so the count decides: delivery open and takeout closed gives
    // "delivery", both open gives none.
    return openCount == 1 ? found : std::nullopt;
}

std::optional<QString> StorefrontStatus::modalidadeQueFalta() const
{
    if (!unicaAberta())
        return std::nullopt;
    for (const auto &[key, m] : modalidades) {
        // The first closed mode with an opening text wins. With delivery open and takeout closed
        // until "18:00", the result is "Retirada abre 18:00".
        if (!m.aberta && m.abreEm) {
            const QString label = key == QLatin1String("takeout") ? QStringLiteral("Retirada") : QStringLiteral("Entrega");
            return label + QStringLiteral(" abre ") + *m.abreEm;
        }
    }
    return std::nullopt;
}

QString StorefrontStatus::titulo() const
{
    if (!open)
        return QStringLiteral("Cardápio fechado");
    const auto only = unicaAberta();
    // An empty optional never equals a text, so with no mode singled out both comparisons fail and
    // the general title is used.
    if (only == QLatin1String("takeout"))
        return QStringLiteral("Recebendo só retirada");
    if (only == QLatin1String("delivery"))
        return QStringLiteral("Recebendo só entrega");
    return QStringLiteral("Recebendo pedidos");
}
