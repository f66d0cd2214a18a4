/*
 * Rebuilds the demo store from nothing, so that every run and every reset starts from the same
 * users, marketplace connections and orders. It empties the state and the two marketplace
 * simulators first, then adds the store, its users and providers, and last the orders, which refer
 * to those ids. Orders arrive in two ways: through OrdersApi, or by placing a document with a
 * simulator and saving its converted form in the state, as if the client had already delivered it.
 * The change callback is off for the whole run.
 */
#include "demo_seed.h"

#include "delivery_much_simulator.h"
#include "dev_context.h"
#include "entregas_simulator.h"
#include "ifood_simulator.h"
#include "order_converter.h"
#include "orders_api.h"

#include <QDateTime>

#include <utility>

namespace {

// Describes a store that is open for both delivery and takeout, with no pause and no next opening.
Json openStorefront()
{
    // Closing is 23:00 of the day the seed runs, in local time, so the text carries no UTC offset.
    // A server left running past midnight keeps the old date until the next reset.
    const QDateTime closing(QDate::currentDate(), QTime(23, 0));
    return Json{
        {"open", true}, {"no_ar", true}, {"reason", nullptr}, {"reason_label", nullptr},
        {"next_opening_at", nullptr}, {"paused_until", nullptr},
        {"open_until", closing.toString(Qt::ISODate).toStdString()},
        {"activation", {{"pendentes", 0}, {"proximo", nullptr}, {"aba", nullptr}, {"no_ar", true}}},
        {"modalidades", {{"delivery", {{"aberta", true}, {"abre_em", nullptr}}},
                         {"takeout", {{"aberta", true}, {"abre_em", nullptr}}}}},
    };
}

// An iFood order that the client already handed to the backend: the document stays with iFood
// in its state, and the backend keeps the converted order.
void seedIfoodOrder(DevContext &c, const ProviderRecord &ifood, const std::string &status,
                    const char *ifoodCode, int minutesAgo)
{
    // The display number comes from the store's own sequence, so seeded orders share one numbering
    // with those created later.
    OrderFactory::Options o;
    o.displayId = c.state.nextDisplayId(DemoSeed::kStoreId);
    o.merchantId = ifood.merchantId;
    o.minutesAgo = minutesAgo;
    Json doc = c.factory.ifoodDocument(o);
    const std::string id = doc["id"].get<std::string>();
    c.ifood->placeOrder(ifood.merchantId, doc);
    // The order must be placed before an event can refer to it. The event is emitted and then
    // forgotten, so the first poll does not bring back an order the backend already holds.
    if (ifoodCode)
        c.ifood->emitEvent(id, ifoodCode, nullptr);
    c.ifood->forgetEvents(id);
    // The converted order takes the status given by the caller, which has to agree with the event
    // code: "CFM" goes with "confirmed", "DSP" with "dispatched".
    Json order = OrderConverter::fromIfood(doc);
    order["status"] = status;
    c.state.saveOrder({0, DemoSeed::kStoreId, ifood.id, order});
    c.state.upsertCustomer(DemoSeed::kStoreId, order["customer"], "ifood");
}

} // namespace

// Call it before DemoMenu::apply, since the clear below empties the state.
void DemoSeed::apply(DevContext &c, OrdersApi &orders)
{
    // Nobody is told about the seed: a client that stays connected across a reset reloads.
    auto announce = std::exchange(c.state.onOrderChanged, nullptr);
    c.state.clear();
    c.ifood->clear();
    c.deliveryMuch->clear();
    // Built with the same number as DevContext's initial factory, so a reset starts from the same
    // factory as a fresh server.
    c.factory = OrderFactory(20240611);

    c.state.settings = Json{
        {"update_available", false}, {"update_url", nullptr}, {"support_url", nullptr},
        {"downloads_url", nullptr}, {"installer_url", nullptr},
    };
    c.state.addStore({kStoreId, "Cantina da Marta", openStorefront()});

    UserRecord owner;
    owner.id = kOwnerId;
    owner.storeId = kStoreId;
    owner.name = "Marta Oliveira";
    owner.email = kOwnerEmail;
    owner.password = kOwnerPassword;
    owner.role = "user";
    owner.apiToken = "api-demo-owner-9d41";
    owner.entregasActive = true;
    // The same constant that EntregasSimulator compares with, so the owner's stored token passes
    // its login.
    owner.entregasToken = EntregasSimulator::kDemoToken;
    c.state.addUser(owner);

    UserRecord cashier;
    cashier.id = kCashierId;
    cashier.storeId = kStoreId;
    cashier.name = "Caio Souza";
    cashier.email = kCashierEmail;
    cashier.password = kCashierPassword;
    cashier.role = "cashier";
    // Must match the key and id of the role stored in c.state.roles below. The permissions are
    // written out in both places, so change them together.
    cashier.roleId = 7;
    cashier.permissions = Json::array({"orders.view", "orders.status", "orders.create"});
    cashier.apiToken = "api-demo-cashier-3b07";
    c.state.addUser(cashier);
    c.state.roles[7] = RoleRecord{7, kStoreId, "Atendente", Json::array({"orders.view", "orders.status", "orders.create"})};
    c.state.handoverTokens[kHandoverToken] = kOwnerId;

    ProviderRecord ifood;
    // Provider ids are fixed because later steps use them as literals: 11 is looked up again for
    // the iFood orders and 12 is saved with the Delivery Much order.
    ifood.id = 11;
    ifood.storeId = kStoreId;
    ifood.provider = "ifood";
    ifood.status = "active";
    ifood.shouldPoll = true;
    ifood.merchantId = "7c2f4e1a-0b6d-4f8e-9a35-2d1c8b7e6f40";
    c.state.addProvider(ifood);
    c.ifood->issueToken(ifood.id);

    ProviderRecord dm;
    dm.id = 12;
    dm.storeId = kStoreId;
    dm.provider = "deliverymuch";
    dm.status = "active";
    dm.shouldPoll = true;
    dm.token = "dm-demo-token-51e8";
    // The company ids listed here are the uuids of the two companies registered below; keep both
    // in step.
    dm.authData = {{"username", "cantina.marta"}, {"companies", {"dm-centro-01", "dm-savassi-02"}}};
    c.state.addProvider(dm);
    c.deliveryMuch->addCompany(dm.id, {{"uuid", "dm-centro-01"}, {"name", "Cantina da Marta - Centro"},
                                       {"is_online", true}, {"delivery_time", 45}, {"pickup_time", 20},
                                       {"cnpj", "12.345.678/0001-90"}, {"image", "/deliverymuch/images/dm-centro-01.png"}});
    c.deliveryMuch->addCompany(dm.id, {{"uuid", "dm-savassi-02"}, {"name", "Cantina da Marta - Savassi"},
                                       {"is_online", false}, {"delivery_time", 50}, {"pickup_time", 25},
                                       {"cnpj", "12.345.678/0002-71"}, {"image", "/deliverymuch/images/dm-savassi-02.png"}});

    ProviderRecord anota;
    anota.id = 13;
    anota.storeId = kStoreId;
    anota.provider = "anotaai";
    anota.status = "active";
    anota.authData = {{"merchant_id", "64f1c9a2"}, {"merchant_token", "anota-demo-key"}};
    c.state.addProvider(anota);

    ProviderRecord uai;
    uai.id = 14;
    uai.storeId = kStoreId;
    uai.provider = "uairango";
    // This provider and the next are left "pending" and "expired", so the client also has
    // connections that are not active to show.
    uai.status = "pending";
    c.state.addProvider(uai);

    ProviderRecord mais;
    mais.id = 15;
    mais.storeId = kStoreId;
    mais.provider = "maisdelivery";
    mais.status = "expired";
    mais.authData = {{"id_restaurante", "4821"}};
    c.state.addProvider(mais);

    // Live orders on several marketplaces and in several statuses.
    const ProviderRecord &ifoodRef = *c.state.provider(11);
    // Only the two orders with "CFM" can be picked for the dispute further down; the dispatched
    // one lies between them.
    seedIfoodOrder(c, ifoodRef, "confirmed", "CFM", 25);
    seedIfoodOrder(c, ifoodRef, "dispatched", "DSP", 50);
    seedIfoodOrder(c, ifoodRef, "confirmed", "CFM", 15);
    std::string error;
    orders.createOrder(kStoreId, "storefront", {{"status", "created"}, {"scheduled", true}}, error);
    orders.createOrder(kStoreId, "storefront", {{"status", "ready_pickup"}, {"delivery", false}, {"minutes_ago", 30}}, error);
    orders.createOrder(kStoreId, "storefront", {{"status", "concluded"}, {"minutes_ago", 90}}, error);
    orders.createOrder(kStoreId, "anotaai", {{"status", "created"}, {"minutes_ago", 3}}, error);
    orders.createOrder(kStoreId, "anotaai", {{"status", "finishing_preparation"}, {"minutes_ago", 20}}, error);
    // Created as cancelled already; the second call adds the reason text, which createOrder is not
    // given here.
    if (auto cancelled = orders.createOrder(kStoreId, "anotaai", {{"status", "cancelled"}, {"minutes_ago", 60}}, error))
        orders.changeStatus((*cancelled)["order"]["id"].get<int>(), "cancelled", "Cliente desistiu do pedido");
    // This order exists on both sides: the simulator is moved to "CONFIRMED" and the converted
    // document is saved in the state with the matching status. The next one is only created, one
    // minute old, and gets neither step.
    if (auto confirmedDm = orders.createOrder(kStoreId, "deliverymuch", {{"minutes_ago", 10}}, error)) {
        const std::string id = (*confirmedDm)["order_id"].get<std::string>();
        c.deliveryMuch->setState(id, "OPEN", "CONFIRMED");
        Json order = OrderConverter::fromDeliveryMuch((*confirmedDm)["document"]);
        order["status"] = "confirmed";
        c.state.saveOrder({0, kStoreId, 12, order});
    }
    orders.createOrder(kStoreId, "deliverymuch", {{"minutes_ago", 1}}, error);

    // Waiting at iFood for the first poll: the dispute over the third order, and a new order.
    const auto confirmedIds = c.ifood->orderIdsInState("CONFIRMED");
    // back() needs a non-empty list. Unlike in seedIfoodOrder, the event is not forgotten, so it
    // stays for the client to fetch.
    if (!confirmedIds.empty())
        c.ifood->emitEvent(confirmedIds.back(), "HSD", nullptr);
    orders.createOrder(kStoreId, "ifood", {{"minutes_ago", 0}}, error);

    // A few regulars who ordered before today, so the customer search has pages.
    const auto &names = OrderFactory::customerNames();
    // The index spreads the data: i = 1 gives the phone parts 98037 and 1091, no document and
    // "storefront"; i = 0 gives 98000 and 1000, a document and "anotaai". Every fourth name has a
    // document and every third comes from "anotaai". The first part keeps its length up to i = 54.
    for (size_t i = 0; i < names.size(); ++i)
        c.state.upsertCustomer(kStoreId, OrderConverter::customer(names[i], "31 9" + std::to_string(8000 + i * 37) + "-" + std::to_string(1000 + i * 91), i % 4 ? "" : "123.456.789-09"),
                               i % 3 ? "storefront" : "anotaai");
    // Puts back the callback taken at the top. Leaving before this line would stop order updates
    // from reaching connected clients.
    c.state.onOrderChanged = std::move(announce);
}
