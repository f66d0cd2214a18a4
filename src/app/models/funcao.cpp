#include "funcao.h"

#include "core/errors.h"

using namespace JsonRead;

Funcao Funcao::fromJson(const Json &json)
{
    if (!json.is_object())
        throw JsonParseError(QStringLiteral("role"), QStringLiteral("não é um objeto"));
    Funcao f;
    f.id = requireInt(json, "id");
    // A missing or null name becomes an empty text, whereas the id is required.
    f.name = json.contains("name") && !json.at("name").is_null() ? textOf(json.at("name")) : QString();
    if (json.contains("permissions") && json.at("permissions").is_array()) {
        for (const auto &item : json.at("permissions"))
            f.permissions << textOf(item);
    }
    if (json.contains("members_count"))
        f.membersCount = static_cast<int>(intFromText(json.at("members_count")).value_or(0));
    return f;
}

Json Funcao::toJson() const
{
    // Carries just the editable part: id and membersCount are left out, so toJson() and fromJson()
    // are not a round trip.
    Json out = Json::object();
    out["name"] = toStd(name);
    Json perms = Json::array();
    for (const auto &p : permissions)
        perms.push_back(toStd(p));
    out["permissions"] = perms;
    return out;
}

// Follows requirements in both directions. If B requires A, turning B on adds B and then A;
// turning A off removes A and then B. With C requiring B as well, turning A off clears all three.
void Funcao::alternar(const QString &key, bool on, const QList<PermissaoDisponivel> &catalogue)
{
    // Only a real change recurses, so a cycle in the catalogue ends.
    if (on) {
        if (holds(key))
            return;
        // The key is added before the recursion, so a cycle that comes back to it finds it held
        // and stops.
        permissions << key;
        for (const auto &entry : catalogue) {
            if (entry.key == key && entry.requires_)
                alternar(*entry.requires_, true, catalogue);
        }
    } else {
        if (!holds(key))
            return;
        permissions.removeAll(key);
        for (const auto &entry : catalogue) {
            // An entry without a requirement never equals the key, because an empty optional
            // differs from any text.
            if (entry.requires_ == key)
                alternar(entry.key, false, catalogue);
        }
    }
}

// Only exactly 1 is singular, so zero reads "0 permissões".
QString Funcao::permissionsText(int count)
{
    return count == 1 ? QStringLiteral("1 permissão") : QString::number(count) + QStringLiteral(" permissões");
}

QString Funcao::peopleText(int count)
{
    if (count == 0)
        return QStringLiteral("ninguém usa");
    return count == 1 ? QStringLiteral("1 pessoa") : QString::number(count) + QStringLiteral(" pessoas");
}

QString Funcao::summary() const
{
    return permissionsText(static_cast<int>(permissions.size())) + QStringLiteral(" • ") + peopleText(membersCount);
}

QString Funcao::deleteMessage() const
{
    if (membersCount == 0)
        return QStringLiteral("Ninguém usa esta função hoje.");
    return QStringLiteral("Esta função está em uso por ") + peopleText(membersCount) +
           QStringLiteral(". Troque a função dessas pessoas antes de apagar.");
}
