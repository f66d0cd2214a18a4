// JSON text -> the team readers: the store's team with its members and roles, and the roles page's
// answer with the permission catalogue. Every catalogue key is switched on and off in each role, as
// the role editor does (the catalogue's "requires" can form chains and cycles).
#include "fuzz_support.h"
#include "models/funcao.h"
#include "models/permissao_disponivel.h"
#include "models/team.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = FuzzSupport::json(data, size);
    if (!json)
        return 0;
    FuzzSupport::readsCleanly([&] {
        const Team team = Team::fromJson(*json);
        for (const User &member : team.members)
            (void)team.roleById(member.funcaoId);
    });
    if (!json->is_object())
        return 0;
    QList<Funcao> roles;
    QList<PermissaoDisponivel> catalogue;
    FuzzSupport::readsCleanly([&] {
        if (json->contains("data") && json->at("data").is_array()) {
            for (const auto &item : json->at("data"))
                roles << Funcao::fromJson(item);
        }
        if (json->contains("available_permissions") && json->at("available_permissions").is_array()) {
            for (const auto &item : json->at("available_permissions"))
                catalogue << PermissaoDisponivel::fromJson(item);
        }
    });
    for (Funcao role : roles) {
        (void)role.summary();
        (void)role.deleteMessage();
        // What a save sends reads back as the same role.
        Json written = role.toJson();
        written["id"] = role.id;
        const Funcao back = Funcao::fromJson(written);
        FUZZ_CHECK(back.name == role.name && back.permissions == role.permissions);
        for (const PermissaoDisponivel &entry : catalogue) {
            role.alternar(entry.key, true, catalogue);
            FUZZ_CHECK(role.holds(entry.key));
            role.alternar(entry.key, false, catalogue);
            FUZZ_CHECK(!role.holds(entry.key));
        }
    }
    return 0;
}
