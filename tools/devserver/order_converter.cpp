/*
 * Builds the backend's order JSON from an iFood document, a Delivery Much document or the client's
 * own order JSON. A new order starts as blankOrder, and the converter overwrites the keys its
 * source supplies, with line, optionLine, address and customer shaping the nested records. Input
 * is read through at, text and number, which answer null or a fallback for a missing or mistyped
 * field, so only the identifiers checked at the top of the two marketplace converters make them
 * throw on purpose. Status names are translated separately by apiStatus; the converters do not set
 * a status from their input.
 */
#include "order_converter.h"

#include <QDateTime>

#include <cstdio>
#include <stdexcept>

namespace {

// Product and option prices travel as text with two decimals, so 28.9 becomes "28.90". The order's
// own totals stay numbers and do not pass through here.
std::string money(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

double number(const Json &value, double fallback = 0)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? parsed : fallback;
    }
    return fallback;
}

// Returns a copy, or null when the key is absent or the value is no object, so a missing key and
// an explicit null look alike to callers. The contains test must come first: operator[] on a const
// object requires the key to exist.
Json at(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) ? object[key] : Json();
}

// A null from the outer lookup passes through the inner one as null, so neither level needs a
// check by the caller.
Json at(const Json &object, const char *key, const char *inner)
{
    return at(at(object, key), inner);
}

// Numbers are not converted: a phone sent as 123 gives the fallback, not "123".
std::string text(const Json &value, const std::string &fallback = {})
{
    return value.is_string() ? value.get<std::string>() : fallback;
}

// Every key of the order JSON in the backend's order, so all sources produce the same shape.
Json blankOrder()
{
    // These values are what remains when a source is silent, so a converter may skip any field it
    // lacks. The creation time starts as now and is replaced only when the source has one as text.
    return Json{
        {"id", nullptr}, {"display_id", nullptr}, {"provider_order_id", nullptr},
        {"merchant_name", nullptr}, {"status", "created"}, {"products", Json::array()},
        {"customer", nullptr}, {"benefits", 0}, {"sub_total", 0}, {"delivery_fee", 0},
        {"additional_fees", 0}, {"total", 0}, {"troco", nullptr},
        {"payment_method_description", nullptr}, {"benefit_description", nullptr},
        {"observation", nullptr}, {"cancellation_reason", nullptr}, {"pickup_code", nullptr},
        {"provider_created_at", isoNow()}, {"delivery_address", nullptr},
        {"order_type", "takeout"}, {"is_scheduled", false}, {"schedule_start_at", nullptr},
        {"prepare_at", nullptr}, {"schedule_end_at", nullptr}, {"confirmable_until", nullptr},
        {"orders_count", 0}, {"entregas_expressas_data", nullptr}, {"can_change_status", true},
    };
}

// Most arguments have the same type, so the compiler will not notice two swapped ones; keep the
// calls in this order. Fields the source lacks arrive as null and are written as null.
Json address(const std::string &street, const Json &number, const Json &formatted,
             const Json &neighborhood, const Json &complement, const Json &postalCode,
             const Json &city, const Json &state, const Json &reference, const Json &lat,
             const Json &lng)
{
    return Json{
        {"id", 0}, {"provider_id", nullptr}, {"customer_id", 0},
        {"formatted_address", formatted}, {"street_name", street}, {"street_number", number},
        {"neighborhood", neighborhood}, {"complement", complement}, {"postal_code", postalCode},
        {"city", city}, {"state", state}, {"country", "BR"}, {"reference", reference},
        {"latitude", lat}, {"longitude", lng},
    };
}

// An unknown code is returned unchanged, so a new payment method still shows up in the
// description. A missing one arrives as empty text and stays empty.
std::string paymentLabel(const std::string &method)
{
    if (method == "CREDIT") return "Cartão de crédito";
    if (method == "DEBIT") return "Cartão de débito";
    if (method == "CASH") return "Dinheiro";
    if (method == "PIX") return "Pix";
    if (method == "MEAL_VOUCHER") return "Vale-refeição";
    if (method == "FOOD_VOUCHER") return "Vale-alimentação";
    return method;
}

// unitPrice is written both in the product and on the line. Option prices are not added to it;
// they stay on the entries in options.
Json line(const Json &providerId, const std::string &name, double unitPrice, long long quantity,
          const Json &observation, const Json &imageUrl, Json options, const Json &data)
{
    return Json{
        {"id", nullptr},
        {"product", {{"id", nullptr}, {"provider_id", nullptr}, {"provider_product_id", providerId},
                     {"name", name}, {"price", money(unitPrice)}, {"image_url", imageUrl}}},
        {"quantity", quantity},
        {"unit_price", money(unitPrice)},
        {"options", std::move(options)},
        {"observation", observation},
        {"size", nullptr},
        {"data", data},
    };
}

// group is the group's name. Anything but text, including null, makes the whole group null instead
// of an object with an empty name.
Json optionLine(const Json &providerId, const std::string &name, const Json &group,
                double unitPrice, long long quantity)
{
    return Json{
        {"id", nullptr},
        {"option", {{"id", nullptr}, {"provider_id", nullptr}, {"provider_option_id", providerId},
                    {"name", name}, {"price", money(unitPrice)}, {"data", nullptr}}},
        {"group", group.is_string() ? Json{{"id", nullptr}, {"name", group}} : Json()},
        {"quantity", quantity},
        {"unit_price", money(unitPrice)},
        {"sub_options", Json::array()},
        {"data", nullptr},
    };
}

} // namespace

namespace OrderConverter {

std::optional<std::string> apiStatus(const std::string &name)
{
    static const std::pair<const char *, const char *> names[] = {
        {"created", "created"}, {"confirmed", "confirmed"},
        {"finishingPreparation", "finishing_preparation"},
        {"findingDeliveryman", "finding_deliveryman"}, {"readyPickup", "ready_pickup"},
        {"dispatched", "dispatched"}, {"concluded", "concluded"}, {"cancelled", "cancelled"},
    };
    // The match is exact and case-sensitive, and either spelling gives the second column:
    // readyPickup and ready_pickup both return ready_pickup. The dispute names are not in the
    // table, so they give nullopt and have to be tested with isDisputeStatus.
    for (const auto &[identifier, api] : names)
        if (name == identifier || name == api)
            return std::string(api);
    return std::nullopt;
}

bool isDisputeStatus(const std::string &name)
{
    return name == "handshakeDispute" || name == "handshakeSettlement";
}

// Empty phone and document texts become null, so "not given" has one form in the result. An iFood
// documentNumber of "" therefore ends up as null.
Json customer(const std::string &name, const std::string &phone, const std::string &document)
{
    return Json{
        {"id", nullptr}, {"provider_id", nullptr}, {"name", name},
        {"phone", phone.empty() ? Json() : Json(phone)}, {"phone_localizer", nullptr},
        {"document", document.empty() ? Json() : Json(document)}, {"data", nullptr},
        {"provider", nullptr},
    };
}

Json fromIfood(const Json &doc)
{
    // The direct doc["id"] and doc["displayId"] reads below rely on these two checks, since doc is
    // const and operator[] cannot add a missing key.
    if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string())
        throw std::invalid_argument("o pedido do iFood não tem \"id\"");
    if (!at(doc, "displayId").is_string())
        throw std::invalid_argument("o pedido do iFood não tem \"displayId\"");
    Json order = blankOrder();
    order["display_id"] = doc["displayId"];
    order["provider_order_id"] = doc["id"];
    order["merchant_name"] = at(doc, "merchant", "name");
    if (at(doc, "createdAt").is_string())
        order["provider_created_at"] = doc["createdAt"];

    Json products = Json::array();
    // When the array is missing, an empty one stands in and the loop does nothing. The conditional
    // yields a temporary copy, which the range-for keeps alive until the loop ends.
    for (const Json &item : at(doc, "items").is_array() ? doc["items"] : Json::array()) {
        Json options = Json::array();
        for (const Json &opt : at(item, "options").is_array() ? item["options"] : Json::array())
            options.push_back(optionLine(at(opt, "id"), text(at(opt, "name"), "Opção"),
                                         at(opt, "groupName"), number(at(opt, "unitPrice")),
                                         at(opt, "quantity").is_number_integer() ? opt["quantity"].get<long long>() : 1));
        // The shop's externalCode is preferred as the product's identifier; the item's id serves
        // only when that code is not text.
        const Json code = at(item, "externalCode").is_string() ? item["externalCode"] : at(item, "id");
        // Only a JSON integer counts as a quantity: 3 stays 3, while 2.0, "2" or a missing value
        // gives 1. The same rule holds for options and in the other converters.
        products.push_back(line(code, text(at(item, "name"), "Item"), number(at(item, "unitPrice")),
                                at(item, "quantity").is_number_integer() ? item["quantity"].get<long long>() : 1,
                                at(item, "observations"), at(item, "imageUrl"), std::move(options),
                                Json{{"uniqueId", at(item, "uniqueId")}}));
    }
    order["products"] = products;

    const Json c = at(doc, "customer");
    if (c.is_object()) {
        // The name falls back to a fixed label, so a customer object always gives a named
        // customer. Without such an object, customer stays null and orders_count stays 0.
        Json cust = customer(text(at(c, "name"), "Cliente iFood"), text(at(c, "phone", "number")),
                             text(at(c, "documentNumber")));
        cust["phone_localizer"] = at(c, "phone", "localizer");
        cust["data"] = Json{{"ifood_customer_id", at(c, "id")}};
        order["customer"] = cust;
        order["orders_count"] = at(c, "ordersCountOnMerchant").is_number() ? c["ordersCountOnMerchant"] : Json(0);
    }

    // The amounts are copied, not recomputed from the items. If total is missing, at gives null
    // here and each number call below turns that into 0.
    const Json total = at(doc, "total");
    order["sub_total"] = number(at(total, "subTotal"));
    order["delivery_fee"] = number(at(total, "deliveryFee"));
    order["benefits"] = number(at(total, "benefits"));
    order["additional_fees"] = number(at(total, "additionalFees"));
    order["total"] = number(at(total, "orderAmount"));
    if (number(at(total, "benefits")) > 0)
        order["benefit_description"] = "Desconto iFood";

    // Methods are joined with " + ". CREDIT with ONLINE followed by CASH with OFFLINE gives
    // "Cartão de crédito (pago online) + Dinheiro (cobrar na entrega)". Any type other than
    // ONLINE, even a missing one, reads as payable on delivery.
    std::string payment;
    for (const Json &m : at(doc, "payments", "methods").is_array() ? doc["payments"]["methods"] : Json::array()) {
        if (!payment.empty())
            payment += " + ";
        payment += paymentLabel(text(at(m, "method")));
        payment += text(at(m, "type")) == "ONLINE" ? " (pago online)" : " (cobrar na entrega)";
        // If several methods carry a numeric changeFor, the last one wins; a null leaves troco as
        // it was.
        if (at(m, "cash", "changeFor").is_number())
            order["troco"] = m["cash"]["changeFor"];
    }
    if (!payment.empty())
        order["payment_method_description"] = payment;

    const std::string type = text(at(doc, "orderType"), "DELIVERY");
    // An unknown type is treated as delivery, the same as a missing one.
    order["order_type"] = type == "TAKEOUT" ? "takeout" : type == "DINE_IN" ? "dine_in"
                        : type == "INDOOR" ? "indoor" : "delivery";
    const Json delivery = at(doc, "delivery");
    order["pickup_code"] = at(delivery, "pickupCode");
    const Json a = at(delivery, "deliveryAddress");
    // The address depends only on the object being there, not on order_type.
    if (a.is_object())
        order["delivery_address"] = address(text(at(a, "streetName"), "Rua sem nome"),
                                            at(a, "streetNumber"), at(a, "formattedAddress"),
                                            at(a, "neighborhood"), at(a, "complement"),
                                            at(a, "postalCode"), at(a, "city"), at(a, "state"),
                                            at(a, "reference"), at(a, "coordinates", "latitude"),
                                            at(a, "coordinates", "longitude"));
    // preparationStartDateTime may also come with an immediate order; prepare_at is filled only
    // for scheduled ones.
    if (text(at(doc, "orderTiming")) == "SCHEDULED") {
        order["is_scheduled"] = true;
        order["schedule_start_at"] = at(doc, "schedule", "deliveryDateTimeStart");
        order["schedule_end_at"] = at(doc, "schedule", "deliveryDateTimeEnd");
        order["prepare_at"] = at(doc, "preparationStartDateTime");
    }
    return order;
}

bool looksLikeDeliveryMuch(const Json &data)
{
    // Tests the two keys only, not their contents, so a document that passes can still make
    // fromDeliveryMuch throw for lack of an id.
    return data.is_object() && data.contains("stage") && data.contains("delivery_form");
}

Json fromDeliveryMuch(const Json &doc)
{
    if (!doc.is_object() || !at(doc, "id").is_string())
        throw std::invalid_argument("o pedido do Delivery Much não tem \"id\"");
    Json order = blankOrder();
    const std::string id = doc["id"].get<std::string>();
    order["provider_order_id"] = id;
    // Without a short_id the last four characters of the id are shown: "abcdef12" gives "ef12". An
    // id of four characters or fewer is used whole, as the start offset is then 0.
    order["display_id"] = at(doc, "short_id").is_string() ? doc["short_id"]
                                                           : Json(id.substr(id.size() > 4 ? id.size() - 4 : 0));
    if (at(doc, "created_at").is_string())
        order["provider_created_at"] = doc["created_at"];
    order["merchant_name"] = at(doc, "company_name");

    Json products = Json::array();
    for (const Json &item : at(doc, "items").is_array() ? doc["items"] : Json::array()) {
        Json options = Json::array();
        for (const Json &add : at(item, "additionals").is_array() ? item["additionals"] : Json::array())
            options.push_back(optionLine(at(add, "id"), text(at(add, "name"), "Adicional"),
                                         at(add, "group"), number(at(add, "unit_price")),
                                         at(add, "quantity").is_number_integer() ? add["quantity"].get<long long>() : 1));
        // The two nullptr arguments are the image and the extra data, which this converter does
        // not take from the item.
        products.push_back(line(at(item, "id"), text(at(item, "name"), "Item"),
                                number(at(item, "unit_price")),
                                at(item, "quantity").is_number_integer() ? item["quantity"].get<long long>() : 1,
                                at(item, "observation"), nullptr, std::move(options), nullptr));
    }
    order["products"] = products;
    const Json c = at(doc, "customer");
    if (c.is_object())
        order["customer"] = customer(text(at(c, "name"), "Cliente Delivery Much"),
                                     text(at(c, "phone")), text(at(c, "cpf")));
    order["sub_total"] = number(at(doc, "subtotal"));
    order["delivery_fee"] = number(at(doc, "delivery_fee"));
    order["benefits"] = number(at(doc, "discount"));
    order["total"] = number(at(doc, "total"));
    order["observation"] = at(doc, "observation");
    // Copied as the marketplace words it, without paymentLabel, and null when absent.
    order["payment_method_description"] = at(doc, "payment", "method");
    if (at(doc, "payment", "change_for").is_number())
        order["troco"] = doc["payment"]["change_for"];
    // A missing method counts as pickup here, whereas fromIfood treats a missing type as delivery.
    const bool delivery = text(at(doc, "delivery_form", "method"), "PICKUP") == "DELIVERY";
    order["order_type"] = delivery ? "delivery" : "takeout";
    const Json a = at(doc, "delivery_form", "address");
    // Unlike in fromIfood, an address on a pickup order is ignored.
    if (delivery && a.is_object())
        order["delivery_address"] = address(text(at(a, "street"), "Rua sem nome"), at(a, "number"),
                                            nullptr, at(a, "neighborhood"), at(a, "complement"),
                                            at(a, "zip_code"), at(a, "city"), at(a, "state"),
                                            at(a, "reference"), nullptr, nullptr);
    return order;
}

Json fromOrderJson(const Json &data, const Json &existing)
{
    // Works on a copy of the stored order, so the caller must store the result. Only the provider
    // id and the cancellation reason can change in it.
    Json order = existing.is_object() ? existing : blankOrder();
    if (at(data, "provider_order_id").is_string())
        order["provider_order_id"] = data["provider_order_id"];
    if (at(data, "cancellation_reason").is_string())
        order["cancellation_reason"] = data["cancellation_reason"];
    // A stored order keeps its products whatever data contains. A new one without a products array
    // is returned with its blank values.
    if (existing.is_object() || !at(data, "products").is_array())
        return order;
    // A new order from the client's written form: "price" numbers back into "unit_price" texts.
    Json products = Json::array();
    // The nested names are read back from the shape that line and optionLine write, but the amount
    // comes from "price" on the entry itself: 5 becomes a unit_price of "5.00".
    for (const Json &p : data["products"]) {
        Json options = Json::array();
        for (const Json &o : at(p, "options").is_array() ? p["options"] : Json::array())
            options.push_back(optionLine(at(o, "option", "provider_option_id"),
                                         text(at(o, "option", "name"), "Opção"),
                                         at(o, "group", "name"), number(at(o, "price")),
                                         at(o, "quantity").is_number_integer() ? o["quantity"].get<long long>() : 1));
        // data is passed through untouched, so a uniqueId that fromIfood put there survives the
        // round trip.
        products.push_back(line(at(p, "product", "provider_product_id"),
                                text(at(p, "product", "name"), "Item"), number(at(p, "price")),
                                at(p, "quantity").is_number_integer() ? p["quantity"].get<long long>() : 1,
                                at(p, "observation"), nullptr, std::move(options), at(p, "data")));
    }
    order["products"] = products;
    return order;
}

} // namespace OrderConverter

// Defined outside the namespace, as the header declares it, which also lets blankOrder above call
// it. The text is UTC and ends in Z.
std::string isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}
