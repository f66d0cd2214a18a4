/*
 * Fills a store's catalog with a demonstration restaurant: settings, menu, schedules and coupons,
 * built from tables held in the code. DemoMenu::apply() clears the catalogs and then seeds in a
 * fixed order, since the schedules are attached to categories and products by name and so need the
 * menu in place. Records take their ids from the shared c.state.nextId() counter, and products
 * refer to categories and option groups by those ids. For the large variant, large() then replaces
 * the menu lists with generated ones and leaves settings, schedules and coupons alone. Prices are
 * whole centavos throughout.
 */
#include "demo_menu.h"

#include "catalog_store.h"
#include "demo_seed.h"
#include "dev_context.h"

#include <QUrl>

#include <random>

namespace {

// A template for an option group. The key only links a DemoCategory to its groups and never
// reaches the catalog record. min and max bound how many options may be chosen: 1 and 1 is a
// required single choice, 0 and 5 is optional, 2 and 2 means exactly two.
struct DemoGroup {
    const char *key;
    const char *name;
    int min;
    int max;
    const char *priceMethod;
    std::vector<std::pair<const char *, int>> options;
};

const std::vector<DemoGroup> &demoGroups()
{
    // Built once, on the first call, and handed out by reference, so references into it stay valid
    // for the whole run. large() picks models by position, so reordering the rows changes what it
    // generates.
    static const std::vector<DemoGroup> groups{
        {"tamanho", "Tamanho da pizza", 1, 1, "max", {{"Broto (4 fatias)", 0}, {"Média (6 fatias)", 1000}, {"Grande (8 fatias)", 2000}, {"Gigante (12 fatias)", 3500}}},
        {"borda", "Borda recheada", 0, 1, "sum", {{"Catupiry", 800}, {"Cheddar", 800}, {"Cream cheese", 900}, {"Chocolate", 1000}}},
        {"adicionais_pizza", "Adicionais da pizza", 0, 5, "sum", {{"Bacon", 600}, {"Azeitona", 300}, {"Cebola roxa", 200}, {"Ovo", 300}, {"Catupiry extra", 500}, {"Rúcula", 300}}},
        {"massa", "Tipo de massa", 1, 1, "sum", {{"Espaguete", 0}, {"Penne", 0}, {"Talharim", 0}, {"Fettuccine", 0}, {"Sem glúten", 600}}},
        {"acompanhamentos", "Acompanhamentos", 2, 2, "sum", {{"Arroz branco", 0}, {"Feijão tropeiro", 0}, {"Batata frita", 0}, {"Salada da casa", 0}, {"Farofa", 0}}},
        {"ponto", "Ponto da carne", 1, 1, "sum", {{"Mal passada", 0}, {"Ao ponto", 0}, {"Bem passada", 0}}},
        {"adicionais_lanche", "Adicionais do lanche", 0, 4, "sum", {{"Bacon", 500}, {"Ovo", 300}, {"Cheddar", 400}, {"Hambúrguer extra", 900}, {"Picles", 200}}},
        {"molho", "Molho extra", 0, 2, "sum", {{"Barbecue", 200}, {"Maionese da casa", 200}, {"Mostarda e mel", 250}, {"Pimenta biquinho", 250}}},
        {"gelo", "Gelo e limão", 1, 1, "sum", {{"Com gelo", 0}, {"Com gelo e limão", 0}, {"Sem gelo", 0}}},
        {"acucar", "Adoçar o suco", 1, 1, "sum", {{"Com açúcar", 0}, {"Sem açúcar", 0}, {"Com adoçante", 0}}},
        {"cobertura", "Coberturas", 0, 4, "sum", {{"Leite condensado", 200}, {"Granola", 200}, {"Banana", 200}, {"Morango", 300}, {"Paçoca", 200}, {"Creme de avelã", 400}}},
        {"bebida_combo", "Bebida do combo", 1, 1, "sum", {{"Coca-Cola lata", 0}, {"Guaraná lata", 0}, {"Suco de laranja", 300}, {"Água sem gás", 0}}},
    };
    return groups;
}

// A template for a category and its dishes. The entries in groups must be spelled exactly like the
// keys in demoGroups(). basePrice and priceStep feed the price formula in seedDemoMenu(), and a
// serving of 0 is written as null.
struct DemoCategory {
    const char *name;
    const char *description;
    int basePrice; // centavos
    int priceStep;
    const char *productText; // "%1" is the dish
    std::vector<const char *> groups;
    int serving;
    std::vector<const char *> products;
};

const std::vector<DemoCategory> &demoCategories()
{
    // Some of these names are looked up elsewhere: "Combos" by seedDemoMenu(), and "Pratos
    // Executivos", "Café da Manhã" and "Feijoada Completa" by seedSchedulesAndCoupons(). Rename
    // them in both places, or the special handling silently stops applying.
    static const std::vector<DemoCategory> categories{
        {"Pizzas", "Massa de fermentação natural, assada no forno a lenha.", 4290, 300,
         "Molho de tomate da casa, muçarela e %1. Massa de fermentação natural.", {"tamanho", "borda", "adicionais_pizza"}, 3,
         {"Margherita", "Calabresa", "Portuguesa", "Quatro Queijos", "Frango com Catupiry", "Muçarela", "Napolitana",
          "Pepperoni", "Toscana", "Atum", "Palmito", "Vegetariana", "Bacon com Milho", "Carne Seca com Abóbora",
          "Lombo Canadense", "Brócolis com Alho", "Rúcula com Tomate Seco", "Camarão", "Baiana", "Caipira"}},
        {"Pizzas Doces", "Para fechar a noite.", 3990, 200, "Pizza doce de %1, finalizada na hora.", {"tamanho", "borda"}, 3,
         {"Chocolate", "Romeu e Julieta", "Banana com Canela", "Prestígio", "Brigadeiro", "Morango com Chocolate",
          "Doce de Leite", "Confete"}},
        {"Massas", "Massas frescas feitas na casa.", 3490, 250, "%1 servido com parmesão ralado na hora.", {"massa"}, 1,
         {"Espaguete à Bolonhesa", "Lasanha à Bolonhesa", "Lasanha de Frango", "Fettuccine Alfredo", "Nhoque ao Sugo",
          "Ravioli de Queijo", "Penne ao Pesto", "Talharim com Camarão", "Canelone de Ricota", "Espaguete à Carbonara",
          "Rigatoni à Amatriciana", "Nhoque de Batata-Doce", "Lasanha Vegetariana", "Fusilli ao Funghi"}},
        {"Pratos Executivos", "De segunda a sexta, no almoço.", 2890, 150, "%1 com dois acompanhamentos à escolha.",
         {"acompanhamentos"}, 1,
         {"Filé de Frango Grelhado", "Bife Acebolado", "Feijoada Completa", "Frango à Parmegiana", "Carne de Panela",
          "Peixe Grelhado", "Strogonoff de Frango", "Strogonoff de Carne", "Escondidinho de Carne Seca",
          "Moqueca de Peixe", "Picadinho com Quiabo", "Omelete com Salada"}},
        {"Lanches", "Pão brioche da padaria do bairro.", 2490, 200, "%1 no pão brioche, com alface e tomate.",
         {"adicionais_lanche", "molho", "ponto"}, 1,
         {"X-Burger", "X-Salada", "X-Bacon", "X-Tudo", "X-Egg", "Cheeseburger Duplo", "Hambúrguer Vegano", "Misto Quente",
          "Bauru", "Sanduíche Natural", "Beirute", "Frango Crispy", "Pão de Queijo Recheado", "Cachorro-Quente"}},
        {"Porções", "Para dividir.", 2990, 300, "Porção de %1, bem servida.", {"molho"}, 2,
         {"Batata Frita", "Batata com Cheddar e Bacon", "Mandioca Frita", "Calabresa Acebolada", "Frango a Passarinho",
          "Isca de Peixe", "Anéis de Cebola", "Bolinho de Bacalhau", "Pastel de Carne", "Pastel de Queijo", "Torresmo",
          "Polenta Frita"}},
        {"Saladas", "Folhas da horta orgânica.", 2290, 200, "%1 com molho da casa à parte.", {}, 1,
         {"Salada Caesar", "Salada Caprese", "Salada Verde", "Salada de Grão-de-Bico", "Salada Tropical",
          "Salada com Frango", "Tabule", "Salada de Quinoa"}},
        {"Bebidas", "Geladas.", 590, 100, "%1 bem gelado.", {"gelo"}, 0,
         {"Coca-Cola lata", "Coca-Cola Zero lata", "Guaraná Antarctica lata", "Fanta Laranja lata", "Sprite lata",
          "Coca-Cola 2 L", "Guaraná Antarctica 2 L", "Água Mineral sem gás", "Água Mineral com gás", "H2OH Limão",
          "Chá Gelado de Pêssego", "Água Tônica", "Cerveja Original 600 ml", "Cerveja Heineken long neck",
          "Cerveja sem Álcool", "Energético", "Mate Gelado", "Kombucha de Gengibre"}},
        {"Sucos", "Da fruta, feitos na hora.", 890, 100, "Suco de %1 500 ml, feito na hora.", {"acucar", "gelo"}, 0,
         {"Laranja", "Limão", "Maracujá", "Abacaxi com Hortelã", "Morango", "Manga", "Acerola", "Goiaba", "Uva Integral",
          "Detox Verde"}},
        {"Sobremesas", "Feitas na casa todos os dias.", 1490, 150, "%1, receita da família.", {"cobertura"}, 1,
         {"Pudim de Leite", "Mousse de Maracujá", "Brownie com Sorvete", "Petit Gâteau", "Torta de Limão",
          "Cheesecake de Frutas Vermelhas", "Pavê de Chocolate", "Sorvete (2 bolas)", "Açaí 300 ml", "Açaí 500 ml",
          "Brigadeiro de Colher", "Banoffee", "Tiramisù", "Romeu e Julieta"}},
        {"Café da Manhã", "Das 7h às 10h30.", 690, 150, "%1 para começar o dia.", {}, 1,
         {"Pão na Chapa", "Café Expresso", "Cappuccino", "Café com Leite", "Pão de Queijo", "Misto na Chapa",
          "Tapioca de Queijo", "Tapioca de Frango", "Omelete", "Vitamina de Banana"}},
        {"Combos", "Mais em conta.", 5490, 700, "%1 com bebida inclusa.", {"bebida_combo"}, 2,
         {"Combo Pizza + Refri", "Combo Casal", "Combo Família", "Combo X-Burger + Batata", "Combo Executivo + Suco",
          "Combo Massa + Sobremesa", "Combo Lanche Duplo", "Combo Kids"}},
    };
    return categories;
}

std::string plateUrl(const QString &baseUrl, const QString &label)
{
    // Percent-encoding leaves plain ASCII, so fromLatin1 loses nothing: "Café com Leite" becomes
    // "Caf%C3%A9%20com%20Leite". The base URL becomes part of the stored text, so it must be set
    // before seeding.
    return (baseUrl + QStringLiteral("/media/catalog/plate.png?label=")
            + QString::fromLatin1(QUrl::toPercentEncoding(label)))
        .toStdString();
}

Json tagsFor(const QString &name, int index)
{
    Json tags = Json::array();
    // Lowercased so that one spelling covers names such as "Vegetariana" and "Salada Verde". The
    // tests are separate ifs, so a name can collect several tags.
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("vegetarian")) || lower.contains(QLatin1String("salada")) || lower.contains(QLatin1String("margherita")))
        tags.push_back("vegetariano");
    if (lower.contains(QLatin1String("vegan")))
        tags.push_back("vegano");
    if (lower.contains(QLatin1String("calabresa")) || lower.contains(QLatin1String("pepperoni")) || lower.contains(QLatin1String("baiana")))
        tags.push_back("picante");
    if (lower.contains(QLatin1String("tapioca")) || lower.contains(QLatin1String("açaí")))
        tags.push_back("sem_gluten");
    // These two tags depend on the position in the menu, not on the dish, to spread them out.
    // Positions 4, 17 and 30 are new and 1, 9 and 17 are best sellers, so 17 carries both.
    if (index % 13 == 4)
        tags.push_back("novidade");
    if (index % 8 == 1)
        tags.push_back("mais_pedido");
    return tags;
}

Json groupRecord(DevContext &c, const QString &name, int min, int max, const std::string &priceMethod,
                 const std::vector<std::pair<QString, int>> &options)
{
    // Taken before the options draw theirs, so a group's id comes ahead of its options' ids in the
    // counter.
    const int id = c.state.nextId();
    Json list = Json::array();
    // In a group that allows a single choice an option can be taken once; in the others the same
    // option can be taken twice. So each "molho" option gets max_permitted 2 and each "tamanho"
    // option gets 1.
    for (const auto &[optionName, price] : options)
        list.push_back({{"id", c.state.nextId()}, {"item_id", nullptr}, {"name", optionName.toStdString()},
                        {"price_cents", price}, {"default_quantity", 0}, {"max_permitted", max > 1 ? 2 : 1},
                        {"status", "available"}, {"image_url", nullptr}});
    return Json{{"id", id}, {"uuid", "group-" + std::to_string(id)}, {"name", name.toStdString()},
                {"description", nullptr}, {"status", "available"}, {"min_permitted", min}, {"max_permitted", max},
                {"price_method", priceMethod}, {"group_type", "default"}, {"options", list}};
}

Json productRecord(DevContext &c, long long categoryId, const QString &name, const QString &description, int price,
                   int index, Json groupIds, int serving)
{
    const int id = c.state.nextId();
    Json original = nullptr;
    // Every seventh product, starting at position 3, is on promotion. The old price is about 20%
    // higher, rounded to whole reais and then lowered by 10 centavos: Quatro Queijos at 4590 gives
    // 5508, rounds to 5500 and shows 5490. The others keep null.
    if (index % 7 == 3)
        original = (price * 6 / 5 + 50) / 100 * 100 - 10; // the price before the promotion, above it
    // The remainders of index scatter the special cases, the same way on every run: positions 5,
    // 16 and 27 are unavailable, 9, 19 and 29 have no image, 2, 11 and 20 are suggested. The
    // different divisors make the cases overlap in varying combinations. external_code starts at
    // PDV-100 for position 0.
    return Json{{"id", id}, {"uuid", "item-" + std::to_string(id)}, {"category_id", categoryId},
                {"name", name.toStdString()}, {"description", description.toStdString()}, {"price_cents", price},
                {"original_price_cents", original}, {"status", index % 11 == 5 ? "unavailable" : "available"},
                {"image_url", index % 10 == 9 ? Json() : Json(plateUrl(c.baseUrl, name))},
                {"external_code", "PDV-" + std::to_string(100 + index)},
                {"serving", serving > 0 ? Json(serving) : Json()}, {"suggested", index % 9 == 2},
                {"availability_id", nullptr}, {"tags", tagsFor(name, index)}, {"option_group_ids", std::move(groupIds)}};
}

// Gives one row per day, all with the same hours. A day with a break needs a second list appended,
// as seedSettings() does for lunch and evening.
Json hoursOf(const std::vector<const char *> &days, const char *start, const char *end)
{
    Json list = Json::array();
    for (const char *day : days)
        list.push_back({{"day_of_week", day}, {"start_time", start}, {"end_time", end}});
    return list;
}

void seedSettings(DevContext &c, StoreCatalog &catalog)
{
    // Starts from the defaults. Only the slug is changed inside "merchant"; sections such as
    // "profile" and "channel" are assigned whole, so a default key that is not repeated here is
    // lost.
    Json s = CatalogStore::defaultSettings("Cantina da Marta");
    s["merchant"]["slug"] = "cantina-da-marta";
    s["profile"] = {{"description", "Cozinha italiana e mineira desde 1998, na Savassi."}, {"notice", nullptr},
                    {"notice_until", nullptr}, {"brand_color", "#C4441F"},
                    {"logo_url", plateUrl(c.baseUrl, QStringLiteral("Cantina da Marta"))}, {"cover_url", nullptr},
                    {"phone", "(31) 3222-1098"}, {"whatsapp", "(31) 98877-1098"}, {"street", "Rua Pernambuco"},
                    {"number", "1020"}, {"complement", "Loja 2"}, {"neighborhood", "Savassi"},
                    {"city", "Belo Horizonte"}, {"state", "MG"}, {"postal_code", "30130-151"}, {"latitude", -19.9365},
                    {"longitude", -43.9347},
                    {"formatted_address", "Rua Pernambuco, 1020 - Savassi, Belo Horizonte - MG, 30130-151, Brasil"}};
    s["channel"] = {{"min_order_cents", 2500}, {"preparation_minutes", 25}, {"accepts_scheduling", true},
                    {"delivery_minutes", 35}, {"delivery_fee_mode", "neighborhood"}, {"distance_factor", "1.0"},
                    {"courier_extra_fee_cents", 0}};
    // Lunch runs from Tuesday to Sunday and evenings every day, which makes 6 + 7 = 13 rows.
    // Monday has only the evening row, and the other days have two with a gap from 15:00 to 18:00.
    Json hours = hoursOf({"tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}, "11:00", "15:00");
    for (const Json &evening : hoursOf({"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}, "18:00", "23:30"))
        hours.push_back(evening);
    s["hours"] = hours;
    s["takeout"] = {{"enabled", true}, {"min_order_cents", 0}, {"preparation_minutes", 20},
                    {"hours", hoursOf({"tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}, "11:00", "23:00")}};
    // Both kinds of area share one list and one set of keys. A neighborhood row leaves the
    // distance null, a radius row leaves neighborhood and city null. Santa Tereza is the inactive
    // example.
    Json areas = Json::array();
    const struct { const char *name; int fee; bool active; } neighborhoods[] = {
        {"Savassi", 500, true}, {"Funcionários", 600, true}, {"Lourdes", 700, true}, {"Centro", 800, true},
        {"Santo Antônio", 800, true}, {"Santa Tereza", 1200, false}};
    for (const auto &n : neighborhoods)
        areas.push_back({{"id", c.state.nextId()}, {"kind", "neighborhood"}, {"max_distance_km", nullptr},
                         {"neighborhood", n.name}, {"city", "Belo Horizonte"}, {"fee_cents", n.fee},
                         {"min_order_cents", nullptr}, {"delivery_minutes", nullptr}, {"active", n.active}});
    // Only the rows beyond 5 km carry their own minimum order and delivery time: the 3 km row has
    // null for both, the 6 and 10 km rows have 4000 and 50.
    for (const auto &[km, fee] : {std::pair{3.0, 500}, std::pair{6.0, 900}, std::pair{10.0, 1500}})
        areas.push_back({{"id", c.state.nextId()}, {"kind", "radius"}, {"max_distance_km", km}, {"neighborhood", nullptr},
                         {"city", nullptr}, {"fee_cents", fee}, {"min_order_cents", km > 5 ? Json(4000) : Json()},
                         {"delivery_minutes", km > 5 ? Json(50) : Json()}, {"active", true}});
    s["delivery_areas"] = areas;
    s["payment_methods"] = Json::array({
        {{"method", "pix_key"}, {"label", "Pix"}, {"instructions", "pix@cantinadamarta.com.br"}, {"active", true}},
        {{"method", "cash"}, {"label", nullptr}, {"instructions", "Leve troco para R$ 100"}, {"active", true}},
        {{"method", "credit_card"}, {"label", nullptr}, {"instructions", nullptr}, {"active", true}},
        {{"method", "debit_card"}, {"label", nullptr}, {"instructions", nullptr}, {"active", true}},
    });
    catalog.settings = s;
    catalog.published = true;
}

void seedSchedulesAndCoupons(DevContext &c, StoreCatalog &catalog)
{
    // Every date below is an offset from today, so the upcoming, running and expired examples stay
    // that way whenever the data is seeded.
    const QDate today = QDate::currentDate();
    // Returns the new id so that the code below can attach the schedule to a category or product.
    const auto add = [&](const char *name, Json hours, Json start, Json end) {
        const int id = c.state.nextId();
        catalog.availabilities.push_back({{"id", id}, {"name", name}, {"start_date", start}, {"end_date", end}, {"hours", hours}});
        return id;
    };
    const int lunch = add("Almoço executivo", hoursOf({"monday", "tuesday", "wednesday", "thursday", "friday"}, "11:00", "15:00"), nullptr, nullptr);
    const int breakfast = add("Café da manhã", hoursOf({"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}, "07:00", "10:30"), nullptr, nullptr);
    const int feijoada = add("Feijoada de quarta", hoursOf({"wednesday"}, "11:00", "15:00"), nullptr, nullptr);
    // Runs from 30 to 75 days ahead with no weekly hours. Its id is not kept, so no category or
    // product refers to it.
    add("Festival de inverno", Json::array(), today.addDays(30).toString(Qt::ISODate).toStdString(),
        today.addDays(75).toString(Qt::ISODate).toStdString());
    // Matched by name, so the categories must already be in the catalog. Those that match neither
    // name keep a null availability_id.
    for (Json &category : catalog.categories) {
        if (category["name"] == "Pratos Executivos")
            category["availability_id"] = lunch;
        if (category["name"] == "Café da Manhã")
            category["availability_id"] = breakfast;
    }
    // This dish gets a schedule of its own, Wednesday only, in addition to the weekday lunch one
    // on its category.
    for (Json &product : catalog.products)
        if (product["name"] == "Feijoada Completa")
            product["availability_id"] = feijoada;

    // Starts from a complete record so that each coupon lists only what differs. update() replaces
    // top-level keys whole, so a coupon that passes "report" must give all five of its fields.
    const auto coupon = [&](Json fields) {
        Json record{{"id", c.state.nextId()}, {"code", ""}, {"type", "fixed"}, {"value_cents", nullptr},
                    {"percent", nullptr}, {"max_discount_cents", nullptr}, {"min_order_cents", nullptr},
                    {"starts_at", nullptr}, {"ends_at", nullptr}, {"max_uses", nullptr}, {"once_per_customer", false},
                    {"first_order_only", false}, {"active", true}, {"uses", 0},
                    {"report", {{"usos", 0}, {"desconto_cents", 0}, {"receita_cents", 0}, {"novos", 0}, {"voltaram", 0}}}};
        record.update(fields);
        catalog.coupons.push_back(record);
    };
    // The count is stored twice, as "uses" and as "usos" in the report. Keep the two equal when
    // editing any of these coupons.
    coupon({{"code", "BEMVINDO10"}, {"type", "percent"}, {"percent", 10}, {"max_discount_cents", 1500},
            {"first_order_only", true}, {"once_per_customer", true}, {"uses", 58},
            {"report", {{"usos", 58}, {"desconto_cents", 41230}, {"receita_cents", 512870}, {"novos", 58}, {"voltaram", 21}}}});
    coupon({{"code", "FRETEGRATIS"}, {"type", "free_delivery"}, {"min_order_cents", 6000}, {"uses", 112},
            {"report", {{"usos", 112}, {"desconto_cents", 72800}, {"receita_cents", 998340}, {"novos", 19}, {"voltaram", 64}}}});
    // The discount total follows from the other numbers: 37 uses of 500 centavos make 18500. It is
    // the example with a usage limit, 37 of 100, and an end date still ahead.
    coupon({{"code", "MARTA5"}, {"type", "fixed"}, {"value_cents", 500}, {"min_order_cents", 3000}, {"max_uses", 100},
            {"uses", 37}, {"ends_at", today.addDays(20).toString(Qt::ISODate).toStdString()},
            {"report", {{"usos", 37}, {"desconto_cents", 18500}, {"receita_cents", 201990}, {"novos", 6}, {"voltaram", 17}}}});
    // The expired example: inactive, with a period that ended 30 days ago. It passes no uses or
    // report, so both stay at zero.
    coupon({{"code", "VERAO20"}, {"type", "percent"}, {"percent", 20}, {"active", false},
            {"starts_at", today.addDays(-120).toString(Qt::ISODate).toStdString()},
            {"ends_at", today.addDays(-30).toString(Qt::ISODate).toStdString()}});
}

void seedDemoMenu(DevContext &c, StoreCatalog &catalog)
{
    // Maps a group's key to the id it was given. The groups are created first because the products
    // store these ids.
    std::map<std::string, long long> groupIds;
    for (const DemoGroup &g : demoGroups()) {
        std::vector<std::pair<QString, int>> options;
        for (const auto &[name, price] : g.options)
            options.emplace_back(QString::fromUtf8(name), price);
        Json record = groupRecord(c, QString::fromUtf8(g.name), g.min, g.max, g.priceMethod, options);
        // The id has to be read before the record is moved into the catalog on the next line.
        groupIds[g.key] = record["id"].get<long long>();
        catalog.optionGroups.push_back(std::move(record));
    }
    // Counts across the whole menu and drives the tags, promotions and external codes, while
    // position restarts in each category and drives only the price.
    int index = 0;
    for (const DemoCategory &dc : demoCategories()) {
        const int categoryId = c.state.nextId();
        catalog.categories.push_back({{"id", categoryId}, {"uuid", "category-" + std::to_string(categoryId)},
                                      {"name", dc.name}, {"description", dc.description},
                                      {"status", std::string(dc.name) == "Combos" ? "unavailable" : "available"},
                                      {"availability_id", nullptr}});
        int position = 0;
        for (const char *dish : dc.products) {
            const QString name = QString::fromUtf8(dish);
            Json ids = Json::array();
            for (const char *key : dc.groups) {
                // "Ponto da carne" only where there is meat to cook.
                if (std::string(key) == "ponto" && (name.contains(QLatin1String("Vegano")) || name.contains(QLatin1String("Natural"))))
                    continue;
                // operator[] inserts 0 for a key it doesn't know, so a misspelled group in
                // demoCategories() would give the product a group id of 0 without any error.
                ids.push_back(groupIds[key]);
            }
            // Varies prices without randomness. position * 7 % 5 runs 0, 2, 4, 1, 3 and picks the
            // number of steps, and position % 3 adds up to 200. For the third pizza, position 2,
            // that is 4290 + 4 * 300 + 200 = 5690. The pattern repeats every 15 dishes.
            const int price = dc.basePrice + (position * 7 % 5) * dc.priceStep + (position % 3) * 100;
            catalog.products.push_back(productRecord(c, categoryId, name,
                                                     QString::fromUtf8(dc.productText).arg(name.toLower()), price,
                                                     index, ids, dc.serving));
            ++position;
            ++index;
        }
    }
}

} // namespace

// Replaces only categories, products and option groups. The new records all have a null
// availability_id, so the schedules stay in the catalog but nothing in the menu refers to them.
// With 0 products there is still one category, left empty.
void DemoMenu::large(DevContext &c, StoreCatalog &catalog, int products, int optionGroups)
{
    catalog.categories.clear();
    catalog.products.clear();
    catalog.optionGroups.clear();
    // The fixed seed gives the same menu on every run, and taking remainders directly avoids the
    // standard distributions, whose results differ between libraries. Each draw moves the sequence
    // on, so adding or removing one changes everything generated after it.
    std::mt19937 random(20241215);
    std::vector<long long> groupIds;
    for (int g = 0; g < optionGroups; ++g) {
        // Cycles through the 12 models and numbers each pass: group 0 is "Tamanho da pizza 1" and
        // group 12 is "Tamanho da pizza 2".
        const DemoGroup &model = demoGroups()[g % demoGroups().size()];
        std::vector<std::pair<QString, int>> options;
        for (const auto &[name, price] : model.options)
            options.emplace_back(QString::fromUtf8(name), price);
        Json record = groupRecord(c, QStringLiteral("%1 %2").arg(QString::fromUtf8(model.name)).arg(g / demoGroups().size() + 1),
                                  model.min, model.max, model.priceMethod, options);
        groupIds.push_back(record["id"].get<long long>());
        catalog.optionGroups.push_back(std::move(record));
    }
    const auto &models = demoCategories();
    // One category per 50 products, kept between 1 and 60: 40 products give 1, 1000 give 20, and
    // 5000 would give 100 but stop at 60.
    const int categoryCount = std::max(1, std::min(60, products / 50));
    std::vector<long long> categoryIds;
    for (int k = 0; k < categoryCount; ++k) {
        const int id = c.state.nextId();
        categoryIds.push_back(id);
        catalog.categories.push_back({{"id", id}, {"uuid", "category-" + std::to_string(id)},
                                      {"name", QStringLiteral("%1 %2").arg(QString::fromUtf8(models[k % models.size()].name)).arg(k / models.size() + 1).toStdString()},
                                      {"description", models[k % models.size()].description}, {"status", "available"},
                                      {"availability_id", nullptr}});
    }
    for (int i = 0; i < products; ++i) {
        // Products are dealt to the categories in turn, and i / categoryCount is the round, which
        // picks the dish and numbers it. With 20 categories, product 45 lands in category 5
        // (Porções) in round 2 and becomes "Mandioca Frita 3". The number keeps names distinct
        // within a category, but categories built on the same model repeat them.
        const int k = i % categoryCount;
        const DemoCategory &model = models[k % models.size()];
        const QString dish = QString::fromUtf8(model.products[(i / categoryCount) % model.products.size()]);
        const QString name = QStringLiteral("%1 %2").arg(dish).arg(i / categoryCount + 1);
        Json ids = Json::array();
        // Without groups the remainder below would divide by zero, so the product is left with an
        // empty list.
        if (!groupIds.empty())
            for (int n = static_cast<int>(random() % 4); n > 0; --n) {
                const long long id = groupIds[random() % groupIds.size()];
                // The same group can be drawn twice and is kept once, so a product ends up with 0
                // to 3 groups, sometimes fewer than were drawn.
                if (std::find(ids.begin(), ids.end(), Json(id)) == ids.end())
                    ids.push_back(id);
            }
        // Adds 0 to 950 centavos in steps of 50.
        const int price = model.basePrice + static_cast<int>(random() % 20) * 50;
        catalog.products.push_back(productRecord(c, categoryIds[k], name, QString::fromUtf8(model.productText).arg(dish.toLower()),
                                                 price, i, ids, model.serving));
    }
}

// The order matters: seedSchedulesAndCoupons() searches the menu that seedDemoMenu() has just
// written, and large() comes last because it throws that menu away.
void DemoMenu::apply(DevContext &c, bool largeMenu)
{
    c.catalogs.clear();
    c.catalogs.baseUrl = c.baseUrl;
    StoreCatalog &catalog = c.catalogs.of(DemoSeed::kStoreId);
    seedSettings(c, catalog);
    seedDemoMenu(c, catalog);
    seedSchedulesAndCoupons(c, catalog);
    if (largeMenu)
        large(c, catalog, kLargeProducts, kLargeOptionGroups);
}
