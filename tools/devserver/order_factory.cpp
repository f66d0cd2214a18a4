/*
 * Makes up random demo orders, either as iFood or Delivery Much documents or as an order already
 * in the backend's shape. picks draws the dishes, and each document builder adds up their prices
 * and a delivery fee so that the totals agree with the items. ownOrder goes one step further,
 * sending a Delivery Much document through OrderConverter and then overwriting some fields. All
 * random draws come from the one generator seeded in the constructor, so adding, removing or
 * reordering a draw changes everything generated after it; times come from the clock.
 */
#include "order_factory.h"

#include "order_converter.h"

#include <QDateTime>

#include <cstdio>

namespace {

// An empty option means the dish has no extra. A named option with price 0 is a free extra, such
// as "Sem açúcar".
struct MenuItem {
    const char *name;
    double price;
    const char *option;
    double optionPrice;
};

// picks reads the first character of option, so a dish without an extra needs "" and not a null
// pointer. Rows can be added freely, as the draw uses std::size.
const MenuItem kMenu[] = {
    {"X-Burguer da Casa", 28.90, "Bacon extra", 5.00},
    {"Pizza Calabresa Grande", 54.90, "Borda de catupiry", 9.00},
    {"Açaí 500 ml", 22.00, "Leite ninho", 3.50},
    {"Feijoada Individual", 39.90, "", 0},
    {"Coxinha de Frango (6 un.)", 18.00, "", 0},
    {"Pão de Queijo (10 un.)", 15.00, "", 0},
    {"Guaraná Antarctica Lata", 6.50, "", 0},
    {"Suco de Laranja 500 ml", 9.90, "Sem açúcar", 0},
    {"Batata Frita Média", 19.90, "Cheddar e bacon", 6.00},
    {"Pastel de Carne", 12.00, "", 0},
};

struct Street {
    const char *street;
    const char *neighborhood;
};

const Street kStreets[] = {
    {"Rua da Bahia", "Centro"}, {"Avenida Afonso Pena", "Funcionários"},
    {"Rua Pernambuco", "Savassi"}, {"Rua Sergipe", "Boa Viagem"},
    {"Avenida do Contorno", "Santo Agostinho"}, {"Rua Alagoas", "Lourdes"},
};

// Gives the same text form as isoNow, for a chosen moment.
std::string iso(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

OrderFactory::OrderFactory(unsigned seed)
    : m_rng(seed)
{
}

// Built on the first call and then shared by reference. The list must not be empty, because the
// builders draw an index from 0 to size - 1.
const std::vector<std::string> &OrderFactory::customerNames()
{
    static const std::vector<std::string> names = {
        "Ana Paula Ribeiro", "Bruno Carvalho", "Camila Nogueira", "Daniel Teixeira",
        "Eduarda Lima", "Felipe Andrade", "Gabriela Rocha", "Henrique Duarte",
        "Isabela Fonseca", "João Pedro Martins", "Larissa Moreira", "Lucas Barbosa",
        "Mariana Azevedo", "Natália Cardoso", "Otávio Mendes", "Paula Freitas",
        "Rafael Pires", "Sabrina Campos", "Thiago Correia", "Vanessa Araújo",
        "Wagner Batista", "Yasmin Castro", "Zeca Pagodinho Silva", "Beatriz Gomes",
    };
    return names;
}

// Both ends are included, and low must not exceed high.
int OrderFactory::randomInt(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_rng);
}

// p is a probability and must lie between 0 and 1.
bool OrderFactory::chance(double p)
{
    return std::bernoulli_distribution(p)(m_rng);
}

std::string OrderFactory::uuid()
{
    static const char *hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // The hyphens go in before digits 8, 12, 16 and 20, giving groups of 8-4-4-4-12 and 36
        // characters in all. The digits come from m_rng, so they repeat with the seed.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += hex[randomInt(0, 15)];
    }
    return id;
}

std::string OrderFactory::phone()
{
    char buffer[32];
    // The range starts at 10000000, so the drawn part has eight digits without padding and the
    // number always has eleven.
    std::snprintf(buffer, sizeof buffer, "319%08d", randomInt(10000000, 99999999));
    return buffer;
}

// Gives one to three lines. Dishes are drawn independently, so the same one may appear on two
// lines.
std::vector<OrderFactory::Pick> OrderFactory::picks()
{
    std::vector<Pick> list;
    const int lines = randomInt(1, 3);
    for (int i = 0; i < lines; ++i) {
        const MenuItem &m = kMenu[randomInt(0, std::size(kMenu) - 1)];
        // The && draws a chance only for a dish that has an option, so the number of draws depends
        // on the dish. An empty extra tells the builders that none was taken.
        const bool withOption = *m.option && chance(0.6);
        list.push_back({m.name, m.price, randomInt(1, 2), withOption ? m.option : "",
                        withOption ? m.optionPrice : 0});
    }
    return list;
}

Json OrderFactory::ifoodDocument(const Options &o)
{
    // Dates the order minutesAgo minutes back. The LL makes the multiplication 64-bit, so a large
    // value does not overflow int.
    const QDateTime created = QDateTime::currentDateTimeUtc().addSecs(-60LL * o.minutesAgo);
    // The argument of value_or is evaluated even when o.delivery is set, so fixing the delivery
    // choice does not shift the later draws. A given customerName, by contrast, skips one.
    const bool delivery = o.delivery.value_or(chance(0.75));
    const auto &names = customerNames();
    const std::string customer = o.customerName.empty() ? names[randomInt(0, names.size() - 1)] : o.customerName;
    Json items = Json::array();
    double subTotal = 0;
    int index = 0;
    for (const Pick &p : picks()) {
        Json options = Json::array();
        // unit includes the extra, while the item's unitPrice does not. Two X-Burguer da Casa with
        // bacon make 28.90 + 5.00 = 33.90 each, so totalPrice is 67.80 with unitPrice still 28.90.
        double unit = p.price;
        if (!p.extra.empty()) {
            options.push_back({{"id", uuid()}, {"name", p.extra}, {"groupName", "Adicionais"},
                               {"quantity", 1}, {"unitPrice", p.extraPrice}, {"price", p.extraPrice}});
            unit += p.extraPrice;
        }
        subTotal += unit * p.quantity;
        items.push_back({{"id", uuid()}, {"uniqueId", uuid()}, {"name", p.name},
                         {"externalCode", "PDV-" + std::to_string(100 + index++)},
                         {"quantity", p.quantity}, {"unitPrice", p.price},
                         {"totalPrice", unit * p.quantity}, {"observations", nullptr},
                         {"imageUrl", nullptr}, {"options", options}});
    }
    // Pickup costs nothing extra. With the 67.80 above as the only line, a delivery comes to
    // 75.79, used both as orderAmount and as the payment's value.
    const double fee = delivery ? 7.99 : 0;
    // Drawn for pickup orders too, although only a delivery address uses the street.
    const auto &street = kStreets[randomInt(0, std::size(kStreets) - 1)];
    const std::string number = std::to_string(randomInt(10, 2500));
    // Cash is OFFLINE with a changeFor, which fromIfood turns into troco; otherwise the order is a
    // credit card paid ONLINE with a null changeFor.
    const bool cash = chance(0.3);
    // The keys have to match what fromIfood reads. The explicit Json::array keeps the single
    // payment method inside a list, since plain braces around key and value pairs would make an
    // object and fail its is_array test.
    Json doc{
        {"id", uuid()},
        {"displayId", o.displayId},
        {"orderType", delivery ? "DELIVERY" : "TAKEOUT"},
        {"orderTiming", o.scheduled ? "SCHEDULED" : "IMMEDIATE"},
        {"createdAt", iso(created)},
        {"preparationStartDateTime", iso(o.scheduled ? created.addSecs(90 * 60) : created)},
        {"merchant", {{"id", o.merchantId}, {"name", o.merchantName}}},
        {"customer", {{"id", uuid()}, {"name", customer}, {"documentNumber", chance(0.3) ? "12345678909" : ""},
                      {"phone", {{"number", "0800 705 2050"}, {"localizer", std::to_string(randomInt(10000000, 99999999))}}},
                      {"ordersCountOnMerchant", randomInt(0, 12)}}},
        {"items", items},
        {"total", {{"subTotal", subTotal}, {"deliveryFee", fee}, {"benefits", 0},
                   {"additionalFees", 0}, {"orderAmount", subTotal + fee}}},
        {"payments", {{"methods", Json::array({{{"value", subTotal + fee},
                                                 {"method", cash ? "CASH" : "CREDIT"},
                                                 {"type", cash ? "OFFLINE" : "ONLINE"},
                                                 {"cash", {{"changeFor", cash ? Json(100) : Json()}}}}})}}},
        {"delivery", {{"mode", delivery ? "DEFAULT" : "TAKEOUT"},
                      {"pickupCode", std::to_string(randomInt(1000, 9999))},
                      {"deliveryDateTime", iso(created.addSecs(45 * 60))},
                      {"deliveryAddress", delivery ? Json{{"streetName", street.street},
                                                         {"streetNumber", number},
                                                         {"formattedAddress", std::string(street.street) + ", " + number},
                                                         {"neighborhood", street.neighborhood},
                                                         {"complement", chance(0.4) ? Json("Apto 302") : Json()},
                                                         {"postalCode", "30130000"},
                                                         {"city", "Belo Horizonte"}, {"state", "MG"},
                                                         {"country", "BR"}, {"reference", nullptr},
                                                         {"coordinates", {{"latitude", -19.9245}, {"longitude", -43.9352}}}}
                                                   : Json()}}},
    };
    // Times count from created, not from now. The window opens after 120 minutes and closes after
    // 150, and preparation starts at 90, half an hour before the window.
    if (o.scheduled)
        doc["schedule"] = {{"deliveryDateTimeStart", iso(created.addSecs(120 * 60))},
                           {"deliveryDateTimeEnd", iso(created.addSecs(150 * 60))}};
    return doc;
}

// Follows the same steps as ifoodDocument, with the key names fromDeliveryMuch reads and without
// using o.scheduled, which ownOrder handles itself.
Json OrderFactory::deliveryMuchDocument(const Options &o)
{
    const QDateTime created = QDateTime::currentDateTimeUtc().addSecs(-60LL * o.minutesAgo);
    const bool delivery = o.delivery.value_or(chance(0.7));
    const auto &names = customerNames();
    Json items = Json::array();
    double subTotal = 0;
    for (const Pick &p : picks()) {
        Json adds = Json::array();
        double unit = p.price;
        if (!p.extra.empty()) {
            adds.push_back({{"id", uuid()}, {"name", p.extra}, {"group", "Adicionais"},
                            {"quantity", 1}, {"unit_price", p.extraPrice}});
            // As in the iFood document, the extra counts in the subtotal but not in the item's
            // unit_price.
            unit += p.extraPrice;
        }
        subTotal += unit * p.quantity;
        items.push_back({{"id", uuid()}, {"name", p.name}, {"quantity", p.quantity},
                         {"unit_price", p.price}, {"observation", nullptr}, {"additionals", adds}});
    }
    const double fee = delivery ? 6.00 : 0;
    const auto &street = kStreets[randomInt(0, std::size(kStreets) - 1)];
    // A pickup order has no address key at all; the converter's at reads that as null.
    Json form{{"method", delivery ? "DELIVERY" : "PICKUP"}};
    if (delivery)
        form["address"] = {{"street", street.street}, {"number", std::to_string(randomInt(10, 2000))},
                           {"neighborhood", street.neighborhood}, {"complement", nullptr},
                           {"zip_code", "30140000"}, {"city", "Belo Horizonte"}, {"state", "MG"},
                           {"reference", nullptr}};
    // stage and delivery_form must both stay, because looksLikeDeliveryMuch recognises the
    // document by them.
    return Json{
        {"id", uuid()},
        {"short_id", o.displayId},
        {"status", "OPEN"},
        {"stage", "WAITING_COMPANY"},
        {"created_at", iso(created)},
        {"updated_at", iso(created)},
        {"company_id", o.companyId},
        {"company_name", o.merchantName},
        {"delivery_form", form},
        {"customer", {{"name", o.customerName.empty() ? names[randomInt(0, names.size() - 1)] : o.customerName},
                      {"phone", phone()}, {"cpf", nullptr}}},
        {"items", items},
        {"payment", {{"method", "Cartão na entrega"}, {"change_for", nullptr}}},
        {"subtotal", subTotal},
        {"delivery_fee", fee},
        {"discount", 0},
        {"total", subTotal + fee},
        {"observation", chance(0.3) ? Json("Sem cebola, por favor") : Json()},
        {"received", false},
    };
}

Json OrderFactory::ownOrder(const Options &o, const std::string &status)
{
    // Built through the Delivery Much reader so every marketplace shares one shape.
    Json doc = deliveryMuchDocument(o);
    Json order = OrderConverter::fromDeliveryMuch(doc);
    order["provider_order_id"] = doc["id"];
    order["display_id"] = o.displayId;
    order["merchant_name"] = o.merchantName;
    // Replaces the "created" from blankOrder. The text is stored as given, without apiStatus, so
    // pass the API spelling, for example ready_pickup.
    order["status"] = status;
    order["payment_method_description"] = chance(0.5) ? "Pix (pago online)" : "Cartão na entrega";
    order["orders_count"] = randomInt(0, 8);
    // The Delivery Much document has no schedule, so it is added here. It counts from now, even
    // when minutesAgo dates the order earlier: start after 120 minutes, end after 150, preparation
    // after 120 - 40 = 80.
    if (o.scheduled) {
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
        order["is_scheduled"] = true;
        order["schedule_start_at"] = iso(start);
        order["schedule_end_at"] = iso(start.addSecs(30 * 60));
        order["prepare_at"] = iso(start.addSecs(-40 * 60));
    }
    return order;
}
