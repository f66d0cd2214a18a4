#pragma once

#include "http_types.h"

#include <random>

// Believable sample orders: an iFood document, a Delivery Much document, or the backend's own
// order JSON for the storefront and the relayed marketplaces.
class OrderFactory
{
public:
    struct Options {
        std::string displayId;
        std::string merchantId;
        std::string merchantName = "Cantina da Marta";
        std::string companyId;
        bool scheduled = false;
        std::optional<bool> delivery; // unset: random
        std::string customerName;     // empty: random
        int minutesAgo = 0;
    };

    explicit OrderFactory(unsigned seed);

    Json ifoodDocument(const Options &options);
    Json deliveryMuchDocument(const Options &options);
    Json ownOrder(const Options &options, const std::string &status);
    std::string uuid();
    int randomInt(int low, int high);

    static const std::vector<std::string> &customerNames();

private:
    struct Pick {
        std::string name;
        double price;
        int quantity;
        std::string extra; // "" or an option name
        double extraPrice;
    };
    std::vector<Pick> picks();
    bool chance(double p);
    std::string phone();

    std::mt19937 m_rng;
};
