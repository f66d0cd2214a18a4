/*
 * Builds the shared inputs of the cancellation tests: the JSON of a dispute event, plus an order
 * and a provider to go with it. A test changes the public fields, then calls payload() for the raw
 * JSON or dispute() for that same JSON parsed by IfoodHandshakeDispute::fromJson. The static
 * helpers make entries for the list fields and do not depend on an instance.
 */
#pragma once

#include "core/json_read.h"
#include "models/ifood/ifood_handshake_dispute.h"
#include "models/order.h"
#include "models/provider.h"

#include <QDateTime>
#include <QStringList>

// A dispute as iFood sends it in a handshakeDispute event, read through the real record.
struct DisputeFixture {
    // Both timestamps in payload() derive from this fixed UTC instant, so a test that checks
    // deadlines has to measure against it and not the real clock. The defaults give expiresAt
    // 18:40:00.000Z and createdAt 18:28:00.000Z.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(18, 30, 0), Qt::UTC);
    // Offset from now; zero or a negative value gives a deadline already reached.
    qint64 expiresInMs = 10 * 60 * 1000;
    QString action = QStringLiteral("CANCELLATION");
    Json alternatives = Json::array();
    Json items = Json::array();
    Json garnishItems = Json::array();
    QStringList evidenceUrls;
    QStringList acceptReasons;

    Json payload() const
    {
        // Starting from Json::array() makes an empty list come out as [], where a default Json
        // would be null.
        Json evidences = Json::array();
        for (const QString &url : evidenceUrls)
            evidences.push_back({{"url", url.toStdString()}});
        Json reasons = Json::array();
        for (const QString &code : acceptReasons)
            reasons.push_back(code.toStdString());
        const QString expires = now.addMSecs(expiresInMs).toString(Qt::ISODateWithMs);
        const QString created = now.addSecs(-120).toString(Qt::ISODateWithMs);
        return {{"orderId", "ifood-order-1"},
                {"metadata",
                 {{"disputeId", "disp-1"},
                  {"action", action.toStdString()},
                  {"message", "Pedido chegou frio"},
                  {"alternatives", alternatives},
                  {"expiresAt", expires.toStdString()},
                  {"createdAt", created.toStdString()},
                  {"metadata",
                   {{"items", items},
                    {"garnishItems", garnishItems},
                    {"evidences", evidences},
                    {"acceptCancellationReasons", reasons}}}}}};
    }
    IfoodHandshakeDispute dispute() const { return IfoodHandshakeDispute::fromJson(payload()); }

    static Json item(const char *id, int quantity, int centavos, const char *reason = nullptr)
    {
        // The amount is a number in centavos, so 2590 means R$ 25,90. An absent reason still
        // leaves its key in place, holding null.
        Json j = {{"id", id}, {"uniqueId", nullptr}, {"externalCode", nullptr}, {"index", 0}, {"quantity", quantity},
                  {"amount", {{"value", centavos}, {"currency", "BRL"}}}};
        j["reason"] = reason ? Json(reason) : Json(nullptr);
        return j;
    }
    static Json garnish(const char *id, int quantity, int centavos, const char *reason = nullptr)
    {
        Json j = item(id, quantity, centavos, reason);
        // A garnish is an item that names its parent in place of having a uniqueId of its own.
        j.erase("uniqueId");
        j["parentUniqueId"] = "parent-1";
        return j;
    }
    static Json alternative(const char *id, const char *type)
    {
        Json j = {{"id", id}, {"type", type}};
        // Comparing through std::string tests the text; == on two const char* would compare
        // addresses. Unlike in item(), the maxAmount value is a string: "1550" is 15.50.
        if (std::string(type) == "ADDITIONAL_TIME")
            j["metadata"] = {{"allowedsAdditionalTimeInMinutes", {10, 20}},
                             {"allowedsAdditionalTimeReasons", {"HIGH_STORE_DEMAND", "LACK_OF_DRIVERS"}}};
        else
            j["maxAmount"] = {{"value", "1550"}, {"currency", "BRL"}};
        return j;
    }

    static Provider ifoodConnection()
    {
        Provider p;
        p.id = 31;
        p.provider = ProviderEnum::ifood;
        p.token = QStringLiteral("tok-ifood-31");
        p.tokenExpiration = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
        return p;
    }

    // The order the dispute is about: one burger with bacon, one soda.
    static Order order()
    {
        Order o;
        o.id = 9001;
        o.displayId = QStringLiteral("4821");
        // Same id as orderId in payload(), which ties the dispute to this order.
        o.providerOrderId = QStringLiteral("ifood-order-1");
        o.provider = ifoodConnection();
        o.customer.name = QStringLiteral("Joana Prado");
        ProductOrder burger;
        burger.product.name = QStringLiteral("X-Burguer");
        burger.product.providerProductId = QStringLiteral("item-burger");
        burger.quantity = 2;
        burger.unitPrice = 25.9;
        OptionOrder bacon;
        bacon.option.name = QStringLiteral("Bacon extra");
        bacon.option.providerOptionId = QStringLiteral("garnish-bacon");
        burger.options.append(bacon);
        ProductOrder soda;
        soda.product.name = QStringLiteral("Guaraná lata");
        soda.product.providerProductId = QStringLiteral("item-soda");
        soda.unitPrice = 6;
        o.products = {burger, soda};
        // 2 x 25.90 for the burgers plus 6.00 for one soda. The bacon has no price set here and
        // adds nothing.
        o.subTotal = 57.8;
        o.total = 57.8;
        return o;
    }
};
