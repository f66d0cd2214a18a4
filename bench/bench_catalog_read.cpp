// Time to read a large storefront menu: 3,000 products in 60 categories, 300 shared option groups
// of 8 options, every product linking 3 of them in full (as the backend sends it). Measured from
// the reply's bytes to the records, and the record reading alone. Goal: under 150 ms.
#include "models/catalog/catalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

// One option group with eight options. Option ids follow on from group to group: group 0 has 1 to
// 8, group 1 has 9 to 16, so none repeats over the 300 groups.
Json benchGroup(int g)
{
    // The minimum runs from 0 to 2 and the maximum from 3 to 6, so the minimum stays below the
    // maximum.
    Json group = {{"id", g + 1}, {"uuid", "grp-" + std::to_string(g)}, {"name", "Complementos " + std::to_string(g)},
                  {"description", "Escolha os adicionais do seu pedido"}, {"index", g}, {"status", "available"},
                  {"min_permitted", g % 3}, {"max_permitted", 3 + g % 4}, {"price_method", "sum"},
                  {"group_type", "default"}, {"used_in", 30}};
    Json options = Json::array();
    // Options 0 and 5 are unavailable, and the odd ones have a null picture. Option 2 of group 1
    // gets id 11, item id 90010 and a price of 250 cents.
    for (int o = 0; o < 8; ++o)
        options.push_back({{"id", g * 8 + o + 1}, {"item_id", 90000 + g * 8 + o}, {"name", "Adicional de queijo " + std::to_string(o)},
                           {"price_cents", 150 + o * 50}, {"default_quantity", 0}, {"max_permitted", 2},
                           {"status", o % 5 ? "available" : "unavailable"},
                           {"image_url", o % 2 ? Json() : Json("https://cdn.example.com/opcoes/" + std::to_string(g * 8 + o) + ".jpg")}});
    group["options"] = std::move(options);
    return group;
}

// Builds the whole reply as text once, outside the timed part. Groups are made first and copied
// into each product that links them, so their text repeats throughout the bytes, as it must for
// the reader to meet every link in full.
QByteArray benchCatalogBytes()
{
    std::vector<Json> groups;
    for (int g = 0; g < 300; ++g)
        groups.push_back(benchGroup(g));
    Json categories = Json::array();
    int productId = 1;
    for (int c = 0; c < 60; ++c) {
        // Categories 0, 4, 8 and so on point to availability 1; the others have null.
        Json category = {{"id", c + 1}, {"uuid", "cat-" + std::to_string(c)}, {"parent_id", nullptr}, {"name", "Categoria " + std::to_string(c)},
                         {"description", "Pratos da casa"}, {"image_url", nullptr}, {"index", c}, {"status", "available"},
                         {"availability_id", c % 4 ? Json() : Json(1)}, {"children", Json::array()}};
        Json items = Json::array();
        for (int p = 0; p < 50; ++p, ++productId) {
            // Product 1 links groups 7, 108 and 209. The steps of 101 and 202 are not multiples of
            // 300, so the three always differ. Over 3,000 products each group is linked 30 times,
            // which matches the used_in value in benchGroup.
            Json linked = Json::array();
            for (int k = 0; k < 3; ++k)
                linked.push_back(groups[(productId * 7 + k * 101) % 300]);
            // Optional fields alternate between null and a value, so both cases are read: product
            // 9 has an original price of 4990 against 2999, while products 1 to 8 have none.
            items.push_back({{"id", productId}, {"uuid", "prd-" + std::to_string(productId)}, {"item_id", 50000 + productId},
                             {"category_id", c + 1}, {"name", "Hambúrguer artesanal " + std::to_string(productId)},
                             {"description", "Pão brioche, blend de 180 g, queijo cheddar, cebola caramelizada e molho da casa."},
                             {"price_cents", 2990 + productId % 1000}, {"original_price_cents", productId % 9 ? Json() : Json(4990)},
                             {"index", p}, {"status", "available"}, {"type", "default"},
                             {"images", Json::array({{{"url", "https://cdn.example.com/produtos/" + std::to_string(productId) + ".jpg"}}})},
                             {"external_code", "EXT-" + std::to_string(productId)}, {"serving", 1 + productId % 3},
                             {"suggested", productId % 17 == 0}, {"availability_id", nullptr},
                             {"tags", Json::array({"vegano", "picante"})}, {"option_groups", std::move(linked)}});
        }
        category["items"] = std::move(items);
        categories.push_back(std::move(category));
    }
    // The catalog also carries the full list of 300 groups next to the copies inside the products.
    Json body = {{"catalog", {{"id", 1}, {"uuid", "menu"}, {"name", "Cardápio"}, {"categories", std::move(categories)},
                              {"option_groups", groups}}},
                 {"merchant", {{"id", 9}, {"name", "Loja"}, {"storefront_url", "https://loja.example.com/loja"}}},
                 {"available_tags", Json::array({{{"value", "vegano"}, {"label", "Vegano"}}, {{"value", "picante"}, {"label", "Picante"}}})},
                 {"availabilities", Json::array()}};
    return QByteArray::fromStdString(body.dump());
}

// Sorts its own copy. With 15 runs it returns index 7, the middle one; an even count would give
// the upper of the two middle values. The list must not be empty.
double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray bytes = benchCatalogBytes();
    const int runs = 15;
    QList<double> whole, recordsOnly, plainParse;
    qsizetype products = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Parses straight from the byte range, with no string copy inside the timed part.
        const Json json = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
        const qint64 parsed = timer.nsecsElapsed();
        const Catalog catalog = Catalog::fromJson(json);
        // Both readings come from one timer: done covers parsing and records together, and done -
        // parsed leaves the records alone.
        const qint64 done = timer.nsecsElapsed();
        whole << done / 1e6;
        recordsOnly << (done - parsed) / 1e6;
        // Counted after the last reading, so gathering the products adds nothing to either figure.
        products = catalog.allProducts().size();
        // For comparison only: the same bytes into the unordered document type.
        QElapsedTimer plain;
        plain.start();
        const nlohmann::json unordered = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
        plainParse << plain.nsecsElapsed() / 1e6;
        if (unordered.empty())
            return 1;
    }
    std::printf("catalog read, %lld products, 300 groups, %.1f MB: median %.1f ms bytes to records (records alone %.1f ms) "
                "over %d runs; goal < 150 ms\n",
                static_cast<long long>(products), bytes.size() / 1e6, median(whole), median(recordsOnly), runs);
    std::printf("  for comparison, parsing the bytes as unordered JSON: median %.1f ms\n", median(plainParse));
    return 0;
}
