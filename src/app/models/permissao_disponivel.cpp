/*
 * Turns one catalogue entry into a permission value; an entry that is not an object or lacks its
 * key raises JsonParseError.
 */
#include "permissao_disponivel.h"

#include "core/errors.h"

using namespace JsonRead;

PermissaoDisponivel PermissaoDisponivel::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("available_permissions"), QStringLiteral("não é um objeto"));
    PermissaoDisponivel p;
    const auto key = optText(json, "key");
    if (!key)
        throw JsonParseError(QStringLiteral("key"), QStringLiteral("ausente"));
    p.key = *key;
    p.group = optText(json, "group").value_or(QString());
    // The key stands in for a missing label, so it has to be read first.
    p.label = optText(json, "label").value_or(p.key);
    p.description = optText(json, "description").value_or(QString());
    p.requires_ = optText(json, "requires");
    return p;
}
