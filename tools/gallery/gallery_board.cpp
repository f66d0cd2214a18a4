/*
 * Makes sample orders whose content follows from their id alone, and shows them on the board or in
 * a dialog. An order is assembled as JSON, overlaid with a shot's own values, totalled and then
 * parsed by Order::fromJson(). Shots share two globals, the order queue and the application clock:
 * they fill or clear the queue when the page is built and pin the clock to a fixed evening while
 * the widgets are created. Each pin needs its matching unpin, or the fixed time would carry over
 * into later shots.
 */
#include "gallery_board.h"

#include "core/run_detached.h"
#include "core/timing.h"
#include "repositories/global_state.h"
#include "views/components/orders/new_order_dialog.h"
#include "views/components/orders/order_card.h"
#include "views/screens/orders/order_screen.h"

#include <QCoreApplication>
#include <cmath>
#include <string>
#include <QVBoxLayout>

namespace {
// Fixed "now" so the pictures do not change from one run to the next.
QDateTime galleryBoardNow() { return QDateTime(QDate(2026, 3, 10), QTime(19, 0), Qt::LocalTime); }

// A negative offset lies in the past: -30 is 18:59:30 local time on the fixed day. The text is
// written in UTC, so the reader has to convert it back.
QString galleryIso(qint64 secondsFromNow) { return galleryBoardNow().addSecs(secondsFromNow).toUTC().toString(Qt::ISODate); }

// Picked by id % 8, so the number of names has to match that divisor in galleryOrder().
const char *const kGalleryNames[] = {"Ana Beatriz Souza", "Carlos Eduardo", "Fernanda Lima", "João Pedro Alves",
                                     "Mariana Costa", "Rafael Nogueira", "Luciana Prado", "Thiago Martins"};
// Picked by id % 7; adding or removing an entry means changing that divisor too.
const char *const kGalleryProviders[] = {"ifood", "deliverymuch", "anotaai", "aipede", "uairango", "maisdelivery", ""};

// Line items a real store would sell; each order takes one to three of them.
Json galleryMenuItem(int index)
{
    // The index wraps, so any non-negative number is valid: 20 gives case 2, the burger. Prices
    // are strings and quantities are numbers, and the totals code below depends on being able to
    // read both.
    switch (index % 6) {
    case 0:
        return Json::parse(R"({"product":{"name":"Pizza Calabresa","price":"49.90"},"quantity":1,"unit_price":"49.90","size":"Grande",
            "options":[{"option":{"name":"Borda recheada","price":"8.00"},"group":{"id":3,"name":"Bordas"},"quantity":1,"unit_price":"8.00",
                        "sub_options":[{"sub_option":{"name":"Catupiry","price":"2.00"},"quantity":1,"unit_price":"2.00"}]}]})");
    case 1:
        return Json::parse(R"({"product":{"name":"Refrigerante lata 350 ml","price":"6.50"},"quantity":2,"unit_price":"6.50",
            "observation":"Bem gelado"})");
    case 2:
        return Json::parse(R"({"product":{"name":"X-Burger artesanal","price":"28.90"},"quantity":1,"unit_price":"28.90",
            "observation":"Sem cebola",
            "options":[{"option":{"name":"Bacon extra","price":"4.00"},"group":{"id":7,"name":"Adicionais"},"quantity":1,"unit_price":"4.00"},
                       {"option":{"name":"Ao ponto","price":"0"},"group":{"id":5,"name":"Ponto da carne"},"quantity":1,"unit_price":"0"}]})");
    case 3:
        return Json::parse(R"({"product":{"name":"Batata frita média","price":"18.00"},"quantity":1,"unit_price":"18.00"})");
    case 4:
        return Json::parse(R"({"product":{"name":"Açaí 500 ml","price":"22.00"},"quantity":1,"unit_price":"22.00",
            "options":[{"option":{"name":"Granola","price":"0"},"group":{"id":2,"name":"Complementos"},"quantity":1,"unit_price":"0"},
                       {"option":{"name":"Leite condensado","price":"2.50"},"group":{"id":2,"name":"Complementos"},"quantity":1,"unit_price":"2.50"}]})");
    default:
        return Json::parse(R"({"product":{"name":"Pastel de carne","price":"9.50"},"quantity":3,"unit_price":"9.50"})");
    }
}

// What the items cost as the store charges them: the item and its options, per unit ordered.
double galleryItemsTotal(const Json &products)
{
    // Adds up in cents, rounding the unit price before multiplying, so that binary fractions do
    // not build up over the lines. One pizza is 49.90 + 8.00 + 2.00 = 59.90, or 5990 cents; two
    // cans at 6.50 add 1300.
    double cents = 0;
    const auto money = [](const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble() : v.get<double>(); };
    for (const Json &line : products) {
        const int quantity = line.value("quantity", 1);
        double unit = money(line.at("unit_price"));
        for (const Json &option : line.value("options", Json::array())) {
            unit += money(option.at("unit_price")) * option.value("quantity", 1);
            for (const Json &sub : option.value("sub_options", Json::array()))
                unit += money(sub.at("unit_price")) * sub.value("quantity", 1);
        }
        cents += std::round(unit * 100) * quantity;
    }
    return cents / 100;
}

// Two decimals with a point whatever the system language, so 7 becomes "7.00", the same form as
// the literal prices.
std::string galleryMoney(double value) { return QString::number(value, 'f', 2).toStdString(); }

// A live order as the backend sends it; `extra` goes over the defaults. The money adds up as a
// real order's does: items + delivery fee + additional fees - discounts = total.
Order galleryOrder(int id, const char *status, const Json &extra = Json::object())
{
    Json json = Json::parse(R"({"status":"created","order_type":"delivery","is_scheduled":false,
        "delivery_fee":"7.00","can_change_status":true,"payment_method_description":"Cartão de crédito",
        "customer":{"phone":"(16) 99612-4410"},
        "delivery_address":{"id":1,"customer_id":2,"street_name":"Rua das Flores","street_number":"120","neighborhood":"Centro","city":"São Carlos"}})");
    json["id"] = id;
    json["display_id"] = std::to_string(1040 + id);
    json["status"] = status;
    // Between 0 and 89 minutes before the fixed time: id 12 gives 84 minutes, id 14 gives 98 % 90
    // = 8.
    json["provider_created_at"] = galleryIso(-60L * (id * 7 % 90)).toStdString();
    json["customer"]["name"] = kGalleryNames[id % 8];
    Json products = Json::array();
    // One to three lines, two apart in the menu, so an order never repeats a product. Id 20 has
    // three, indexes 20, 22 and 24, which are burger, açaí and pizza.
    for (int i = 0; i < 1 + id % 3; ++i)
        products.push_back(galleryMenuItem(id + i * 2));
    json["products"] = products;
    const char *provider = kGalleryProviders[id % 7];
    // An empty name leaves the provider key out altogether, giving an order without a marketplace.
    // Otherwise the provider's id is its position plus one: order 8 has position 1 and provider id
    // 2.
    if (*provider)
        json["provider"] = Json{{"id", id % 7 + 1}, {"provider", provider}, {"status", "active"}};
    if (id % 4 == 0)
        json["merchant_name"] = "Cantina da Marta";
    // A coupon only on an order large enough to be worth one.
    const bool coupon = id % 3 == 0 && galleryItemsTotal(json["products"]) >= 40;
    // Id 12 qualifies with one pizza at 59.90; id 3 is also divisible by three, but its single
    // portion of fries costs 18.00 and gets no coupon.
    if (coupon) {
        json["benefits"] = "10.00";
        json["benefit_description"] = "Cupom BEMVINDO10";
    }
    if (std::string(provider) == "deliverymuch")
        json["additional_fees"] = "0.99";
    // Replaces whole top-level keys: an `extra` with "customer" would drop the default phone and
    // name rather than merge with them. It has to run before the totals, so that they are worked
    // out from the final products and fees.
    json.update(extra);
    // An `extra` that brings its own total also skips the subtotal and the cash payment below, so
    // it must supply whatever it needs of those.
    if (!extra.contains("total")) {
        // A key that is missing, or is neither text nor number, counts as zero, so orders without
        // a coupon or fee need no special case.
        const auto money = [&json](const char *key) {
            const Json v = json.value(key, Json());
            return v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble() : v.is_number() ? v.get<double>() : 0.0;
        };
        const double items = galleryItemsTotal(json["products"]);
        json["sub_total"] = galleryMoney(items);
        // Id 12: 59.90 + 7.00 + 0 - 10.00 = 56.90.
        const double total = items + money("delivery_fee") + money("additional_fees") - money("benefits");
        json["total"] = galleryMoney(std::round(total * 100) / 100);
        // Ids ending in 2 or 7 pay in cash. The amount written is the first of 50, 100 and 200
        // that is above the total, so 56.90 gives 100 and 124.30 gives 200; a total of exactly 50
        // gives 100.
        if (id % 5 == 2) {
            json["payment_method_description"] = "Dinheiro";
            json["troco"] = galleryMoney(total < 50 ? 50 : total < 100 ? 100 : 200);
        }
    }
    return Order::fromJson(json);
}

// `prepareIn` is in seconds from the fixed time, and the delivery window opens 30 minutes after it
// and closes 60 minutes after it. With 3900, preparation is at 20:05 and the window runs from
// 20:35 to 21:05.
Json galleryScheduled(qint64 prepareIn)
{
    return Json{{"is_scheduled", true}, {"prepare_at", galleryIso(prepareIn).toStdString()},
                {"schedule_start_at", galleryIso(prepareIn + 1800).toStdString()},
                {"schedule_end_at", galleryIso(prepareIn + 3600).toStdString()}};
}

// A few orders in every column: scheduled ones waiting (each chip state), one late and already
// confirmed, one being moved, express deliveries, every marketplace's mark.
QList<Order> galleryFewOrders()
{
    QList<Order> orders;
    // The ids decide customer, items, marketplace and payment, so renumbering an order changes far
    // more than its number. Ids 1 to 14 run through every marketplace position twice. The
    // scheduled ones are 65 minutes ahead, 40 seconds ahead and 90 minutes late.
    orders << galleryOrder(1, "created") << galleryOrder(2, "created", Json{{"merchant_name", "Cantina da Marta - Unidade Jardim Paulista"}})
           << galleryOrder(3, "confirmed", galleryScheduled(3900)) << galleryOrder(4, "confirmed", galleryScheduled(40))
           << galleryOrder(5, "confirmed", galleryScheduled(-5400)) << galleryOrder(6, "confirmed")
           << galleryOrder(7, "finishing_preparation")
           << galleryOrder(8, "finishing_preparation",
                           Json{{"entregas_expressas_data", {{"id", 88}, {"status", "Entregador a caminho"}, {"order_status", "accepted"}}}})
           << galleryOrder(9, "dispatched",
                           Json{{"entregas_expressas_data", {{"id", 89}, {"status", "Coletado"}, {"order_status", "collected"}}}})
           << galleryOrder(10, "concluded") << galleryOrder(11, "cancelled", Json{{"cancellation_reason", "Cliente desistiu"}})
           << galleryOrder(12, "created") << galleryOrder(13, "confirmed");
    // The start of the move is set on the finished Order, not through the JSON, and equals the
    // fixed time, so no time has passed since it began.
    Order moving = galleryOrder(14, "created");
    moving.statusChangeStartedAt = galleryBoardNow();
    orders << moving;
    return orders;
}

// Statuses take turns, so 2000 orders give 400 in each of the five. Ids start at 100, clear of the
// handful used by the other shots.
QList<Order> galleryManyOrders(int count)
{
    static const char *const statuses[] = {"created", "confirmed", "finishing_preparation", "dispatched", "concluded"};
    QList<Order> orders;
    for (int i = 0; i < count; ++i)
        orders << galleryOrder(100 + i, statuses[i % 5]);
    return orders;
}

// Takes a function rather than a list, so the 2000 orders are not created until that shot is
// rendered.
Gallery::Shot boardShot(const QString &name, QSize size, std::function<QList<Order>()> orders)
{
    return Gallery::Shot{name, size,
                         [orders] {
                             // Pinned before the screen is built, so ages and countdowns are first
                             // worked out from the fixed time. The `after` callback below releases
                             // it; the two must stay paired.
                             AppClock::pin(galleryBoardNow());
                             ordersQueue().setValue(orders());
                             // Framed as the home page frames it.
                             auto *frame = new QWidget();
                             frame->setAutoFillBackground(true);
                             auto *layout = new QVBoxLayout(frame);
                             layout->setContentsMargins(24, 24, 24, 24);
                             layout->addWidget(new OrderScreen(frame, false));
                             return frame;
                         },
                         [](QWidget *) {
                             AppClock::unpin();
                         }};
}

// The card's dialog for `order`, opened over a plain page.
Gallery::Shot orderViewShot(const QString &name, QSize size, std::function<Order()> order)
{
    // The order is handed straight to the dialog, so the queue is emptied to drop what an earlier
    // board shot left in it.
    return Gallery::Shot{name, size,
                         [] {
                             ordersQueue().setValue({});
                             auto *page = new QWidget();
                             page->setAutoFillBackground(true);
                             return page;
                         },
                         [order](QWidget *root) {
                             // The pin covers just the opening. Processing events before the unpin
                             // lets work queued by the dialog run while the fixed time still
                             // holds; the order function is called under the pin as well.
                             AppClock::pin(galleryBoardNow());
                             runDetached(OrderCard::openOrder(root, order()), QStringLiteral("galeria"));
                             QCoreApplication::processEvents();
                             AppClock::unpin();
                         }};
}
} // namespace

QList<Gallery::Shot> GalleryBoard::shots()
{
    QList<Gallery::Shot> list;
    list << boardShot(QStringLiteral("board-empty"), QSize(1280, 720), [] { return QList<Order>{}; });
    list << boardShot(QStringLiteral("board-columns"), QSize(1400, 860), galleryFewOrders);
    list << boardShot(QStringLiteral("board-2000"), QSize(1400, 860), [] { return galleryManyOrders(2000); });
    // The wide and narrow shots use the same order, so they differ in layout alone. Its items cost
    // 32.90 + 24.50 + 59.90 = 117.30, and delivery brings the total to 124.30.
    list << orderViewShot(QStringLiteral("order-view-wide"), QSize(1400, 860), [] { return galleryOrder(20, "confirmed"); });
    list << orderViewShot(QStringLiteral("order-view-narrow"), QSize(560, 860), [] { return galleryOrder(20, "confirmed"); });
    // Same id as the express order on the board, hence the same items and customer. Its delivery
    // object is written out whole because `extra` replaces keys and does not merge them.
    list << orderViewShot(QStringLiteral("order-view-express"), QSize(1400, 860), [] {
        return galleryOrder(8, "finishing_preparation",
                            Json{{"entregas_expressas_data",
                                  {{"id", 88}, {"status", "Entregador a caminho"}, {"order_status", "accepted"},
                                   {"courier", "Paulo Henrique"}, {"total_value", "12.50"}, {"distance", "3.4"}}}});
    });
    list << orderViewShot(QStringLiteral("order-view-cancelled"), QSize(1400, 860), [] {
        return galleryOrder(11, "cancelled", Json{{"cancellation_reason", "Cliente desistiu da compra"}});
    });
    // The deadline is 30 seconds before the fixed time, so confirmation has already lapsed when
    // the dialog opens under the pinned clock.
    list << orderViewShot(QStringLiteral("order-view-expired"), QSize(1400, 860), [] {
        return galleryOrder(21, "created", Json{{"confirmable_until", galleryIso(-30).toStdString()}});
    });
    // This dialog is opened by id, so order 22 has to be in the queue first; the id in the queue
    // and the one passed to open() must agree. Its deadline is 480 seconds ahead, at 19:08, so it
    // can still be confirmed.
    list << Gallery::Shot{QStringLiteral("new-order-popup"), QSize(1400, 860),
                          [] {
                              ordersQueue().setValue({galleryOrder(22, "created", Json{{"confirmable_until", galleryIso(480).toStdString()}})});
                              auto *page = new QWidget();
                              page->setAutoFillBackground(true);
                              return page;
                          },
                          [](QWidget *root) {
                              AppClock::pin(galleryBoardNow());
                              runDetached(NewOrderDialog::open(root, 22), QStringLiteral("galeria"));
                              QCoreApplication::processEvents();
                              AppClock::unpin();
                          }};
    return list;
}
