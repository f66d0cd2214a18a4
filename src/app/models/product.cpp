/*
 * Converts the product of an order line between JSON and its struct, with name and price required
 * and the ids and image optional.
 */
#include "product.h"

#include "order_json.h"

using namespace JsonRead;

Product Product::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "product");
    Product p;
    p.id = OrderJson::optInt(json, "id");
    p.providerId = OrderJson::optInt(json, "provider_id");
    p.providerProductId = optText(json, "provider_product_id");
    p.name = requireText(json, "name");
    p.price = OrderJson::requireMoney(json, "price");
    p.imageUrl = optText(json, "image_url");
    return p;
}

Json Product::toJson() const
{
    // image_url is not written, so JSON built here no longer carries the product's image.
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["provider_id"] = OrderJson::intJson(providerId);
    out["provider_product_id"] = OrderJson::textJson(providerProductId);
    out["name"] = toStd(name);
    out["price"] = price;
    return out;
}
