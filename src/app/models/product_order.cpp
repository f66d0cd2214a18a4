/*
 * Reads an order line with its product and options, writes it back as JSON, and works out what the
 * line costs.
 */
#include "product_order.h"

#include "order_json.h"

using namespace JsonRead;

ProductOrder ProductOrder::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "products");
    ProductOrder p;
    p.id = OrderJson::optInt(json, "id");
    p.product = Product::fromJson(OrderJson::requireObject(json, "product"));
    p.quantity = requireInt(json, "quantity");
    p.unitPrice = OrderJson::requireMoney(json, "unit_price");
    p.options = OrderJson::list<OptionOrder>(json, "options");
    p.observation = optText(json, "observation");
    p.size = optText(json, "size");
    p.data = OrderJson::optData(json);
    return p;
}

Json ProductOrder::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["product"] = product.toJson();
    out["quantity"] = quantity;
    // The unit price is read from "unit_price" but goes out as "price", so the two JSON forms are
    // not interchangeable.
    out["price"] = unitPrice;
    out["observation"] = OrderJson::textJson(observation);
    out["size"] = OrderJson::textJson(size);
    out["options"] = OrderJson::listJson(options);
    out["data"] = OrderJson::dataJson(data);
    return out;
}

double ProductOrder::totalPrice() const
{
    // For quantity 2, unit price 10, one option at 3 with one sub-option at 1.50, the sum is 20 +
    // 6 + 3 = 29.
    double total = quantity * unitPrice;
    for (const OptionOrder &option : options) {
        total += option.unitPrice * quantity;
        for (const SubOptionOrder &sub : option.subOptions)
            total += sub.unitPrice * quantity;
    }
    return total;
}
