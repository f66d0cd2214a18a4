/*
 * Converts orders between the backend's JSON and the record used by the program. A realtime
 * message is unwrapped first and then takes the same path as a plain order. Reading mixes required
 * keys, which throw, with lenient ones, which fall back to defaults. Writing yields a much smaller
 * object that fromJson would not accept, as it lacks display_id among others.
 */
#include "order.h"

#include "core/timing.h"
#include "order_json.h"

using namespace JsonRead;

namespace {
// Strict on purpose of type: 1 or "true" is refused just like a missing key.
bool requireFlag(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_boolean())
        throw JsonParseError(QString::fromUtf8(key), QStringLiteral("booleano obrigatório"));
    return it->get<bool>();
}
} // namespace

std::optional<Order> Order::fromRealtimeMessage(const Json &message)
{
    if (!message.is_object())
        return std::nullopt;
    const auto payload = message.find("payload");
    // Only a missing or null payload counts as no order; any other non-object reaches fromJson and
    // throws.
    if (payload == message.end() || payload->is_null())
        return std::nullopt;
    return fromJson(*payload);
}

Order Order::fromJson(const Json &json)
{
    OrderJson::requireObjectItself(json, "order");
    Order o;
    o.id = OrderJson::optInt(json, "id");
    o.displayId = requireText(json, "display_id");
    o.providerOrderId = optText(json, "provider_order_id");
    o.merchantName = optText(json, "merchant_name");
    if (const auto it = json.find("provider"); it != json.end() && it->is_object())
        o.provider = Provider::fromJson(*it);
    // The key is required, but an unknown name becomes concluded, a status from which no
    // marketplace graph offers a move.
    o.status = OrderStatusEnum::fromName(requireText(json, "status")).value_or(OrderStatusEnum::concluded);
    o.products = OrderJson::list<ProductOrder>(json, "products");
    // The placeholder name is used only when there is no customer object; a customer that is
    // present must satisfy its own reader.
    if (const auto it = json.find("customer"); it != json.end() && it->is_object())
        o.customer = Customer::fromJson(*it);
    else
        o.customer.name = QStringLiteral("Consumidor");
    o.benefits = OrderJson::number(json, "benefits");
    o.subTotal = OrderJson::number(json, "sub_total");
    o.deliveryFee = OrderJson::number(json, "delivery_fee");
    o.additionalFees = OrderJson::number(json, "additional_fees");
    o.total = OrderJson::number(json, "total");
    o.troco = OrderJson::optNumber(json, "troco");
    o.paymentMethodDescription = optText(json, "payment_method_description");
    o.benefitDescription = optText(json, "benefit_description");
    o.observation = optText(json, "observation");
    o.cancellationReason = optText(json, "cancellation_reason");
    o.pickupCode = optText(json, "pickup_code");
    // The key must exist, but a date that does not parse becomes thirty seconds before the current
    // time: at 12:00:30 the order is dated 12:00:00.
    o.providerCreatedAt = parseDateTime(requireText(json, "provider_created_at"))
                              .value_or(AppClock::now().addSecs(-30).toLocalTime());
    if (const auto it = json.find("delivery_address"); it != json.end() && it->is_object())
        o.deliveryAddress = DeliveryAddress::fromJson(*it);
    const QString type = requireText(json, "order_type");
    // Must run after the address is read, because an unknown type is settled by it: delivery with
    // an address, takeout without one.
    o.orderType = OrderTypeEnum::fromName(type).value_or(o.deliveryAddress ? OrderTypeEnum::delivery : OrderTypeEnum::takeout);
    o.isScheduled = requireFlag(json, "is_scheduled");
    o.scheduleStartAt = optDateTime(json, "schedule_start_at");
    o.prepareAt = optDateTime(json, "prepare_at");
    o.scheduleEndAt = optDateTime(json, "schedule_end_at");
    o.confirmableUntil = optDateTime(json, "confirmable_until");
    if (const auto it = json.find("orders_count"); it != json.end())
        o.ordersCount = intFromText(*it).value_or(0);
    if (const auto it = json.find("entregas_expressas_data"); it != json.end() && it->is_object())
        o.entregasExpressData = EntregasExpressData::fromJson(*it);
    // Left empty unless a real boolean arrives, since statusesAvailable() treats the cases
    // differently: false blocks every move, while empty defers to the user's permission.
    if (const auto it = json.find("can_change_status"); it != json.end() && it->is_boolean())
        o.canChangeStatus = it->get<bool>();
    return o;
}

Json Order::toJson() const
{
    Json out = Json::object();
    out["id"] = OrderJson::intJson(id);
    out["provider_order_id"] = OrderJson::textJson(providerOrderId);
    // Only the id of the connection goes out, not the nested provider object that fromJson reads.
    out["provider_id"] = provider ? Json(provider->id) : Json(nullptr);
    out["status"] = toStd(status.name());
    out["products"] = OrderJson::listJson(products);
    // Omitted when empty, whereas the optional ids above are written as null.
    if (cancellationReason)
        out["cancellation_reason"] = toStd(*cancellationReason);
    return out;
}
