#pragma once

#include "http_router.h"
#include "request_body.h"

#include <map>

struct DevContext;
struct StoreCatalog;
struct UserRecord;

// The backend's storefront calls: the menu (categories, products, option groups), the store
// settings, schedules, coupons and the address look-ups, plus the menu pictures this server
// draws or keeps. Each store keeps its own data; every call needs the user's bearer token.
class CatalogApi
{
public:
    explicit CatalogApi(DevContext &context) : m_context(context) {}

    void addRoutes(HttpRouter &router);

    // Thrown by the readers and rules below; answered with the status and {"message", "errors"}.
    struct Refusal {
        int status = 422;
        std::string message;
        std::string field; // the member at fault, when one is
    };

private:
    struct Call {
        UserRecord *user = nullptr;
        StoreCatalog *catalog = nullptr;
        RequestBody body;
        std::optional<long long> id; // the {id} of the address
    };
    using Action = std::function<HttpReply(Call &)>;
    // Bearer, right, {id} and body, then the action; refusals become their answers.
    HttpReply run(HttpRequest &request, const char *permission, const Action &action);

    HttpReply saveProduct(Call &call, bool create);
    HttpReply reorderProducts(Call &call);
    HttpReply saveCategory(Call &call, bool create);
    HttpReply reorderCategories(Call &call);
    HttpReply saveOptionGroup(Call &call, bool create);
    HttpReply saveAvailability(Call &call, bool create);
    HttpReply saveCoupon(Call &call, bool create);
    HttpReply saveStore(Call &call);
    HttpReply largeMenu(HttpRequest &request);
    HttpReply plate(HttpRequest &request);

    // A picture sent as a file part: checked to be an image, kept, and its address returned.
    std::string keepPicture(const RequestBody::File &file, const char *field);
    bool courierAvailable(const Call &call) const;

    DevContext &m_context;
    std::map<QString, QByteArray> m_plates; // drawn pictures by label
};
