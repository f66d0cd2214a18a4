/*
 * Turns catalog operations into HTTP requests and the replies into records. Saves build their path
 * with catalogPath, whose optional id also picks create or update, then go through putOrPost as
 * JSON or through sendForm when pictures travel along. sendForm flattens the same payload with
 * multipartFields, so both routes start from one Json value. A reply normally passes expectStatus
 * before its fromJson reads it; saveStore builds its own error text, while searchPlaces and
 * geocode turn a failed status into an empty result.
 */
#include "catalog_service.h"

#include "core/errors.h"
#include "models/catalog/catalog_json.h"
#include "repositories/global_state.h"

#include <QHttpMultiPart>
#include <QHttpPart>
#include <QLocale>
#include <QMimeDatabase>
#include <cmath>

namespace {

// The id becomes a last path segment: "items" with 12 gives "catalog/items/12", and without an id
// "catalog/items". Callers pass the same optional to choose the verb, so path and verb agree.
QString catalogPath(const char *collection, std::optional<qint64> id)
{
    QString path = QStringLiteral("catalog/") + QLatin1String(collection);
    if (id)
        path += QLatin1Char('/') + QString::number(*id);
    return path;
}

// Starts from an explicit array so that an empty list is sent as [] and not as null. The order of
// the ids is kept, which is what the reorder calls send.
Json catalogIdList(const QList<qint64> &ids)
{
    Json out = Json::array();
    for (qint64 id : ids)
        out.push_back(id);
    return out;
}

// Shortest text that reads back to the same number, always with a decimal point: 3 → "3.0".
QString formRealText(double value)
{
    // Infinity and NaN come out as words, which must not get the ".0" added below.
    if (!std::isfinite(value))
        return QString::number(value);
    // The shortest form keeps 0.1 as "0.1"; a fixed high precision would expose the binary
    // rounding digits.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number such as 10.0 prints as "10" and becomes "10.0". Text with an exponent is left
    // alone, because ".0" after an exponent would no longer be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Walks the value depth first, growing the name at each level and adding a field at each leaf.
// {"options": [{"name": "A", "price": 3.0}]} gives options[0][name] = "A" and options[0][price] =
// "3.0".
void flattenFormField(const QString &name, const Json &value, CatalogService::FormFields &out)
{
    switch (value.type()) {
    case Json::value_t::null:
        out.push_back({name, QString()});
        break;
    case Json::value_t::object:
        // An empty object adds no field at all, unlike the empty list below, which leaves a
        // marker.
        for (const auto &[key, sub] : value.items())
            flattenFormField(name + QLatin1Char('[') + QString::fromStdString(key) + QLatin1Char(']'), sub, out);
        break;
    case Json::value_t::array:
        // Without this case the loop below would run zero times and the key would vanish from the
        // form.
        if (value.empty()) {
            out.push_back({name + QStringLiteral("[]"), QString()});
            break;
        }
        // The index is written out rather than left as "[]", so the fields of one element stay
        // together under the same number.
        for (std::size_t i = 0; i < value.size(); ++i)
            flattenFormField(name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), value[i], out);
        break;
    case Json::value_t::boolean:
        out.push_back({name, value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0")});
        break;
    case Json::value_t::number_float:
        out.push_back({name, formRealText(value.get<double>())});
        break;
    // Strings and integers end up here; neither needs special formatting.
    default:
        out.push_back({name, JsonRead::textOf(value)});
        break;
    }
}

// A quoted header parameter: a picked file's name must not end the header early.
QByteArray quotedParameter(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Line breaks are dropped because they would start a new header line, and a quote is escaped
    // because it would close the parameter. A file named foto "1".jpg is sent as foto %221%22.jpg.
    bytes.replace('\r', "").replace('\n', "").replace('"', "%22");
    return '"' + bytes + '"';
}

// Sets no Content-Type, unlike the file parts in sendForm. The value is sent as UTF-8.
QHttpPart formTextPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(name));
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

CatalogService::FormFields CatalogService::multipartFields(const Json &payload)
{
    FormFields out;
    // Fields need names, and just an object has keys to supply them; a list, a null or a plain
    // value gives an empty form.
    if (!payload.is_object())
        return out;
    // Top-level keys are used bare; brackets begin one level down, inside flattenFormField.
    for (const auto &[key, value] : payload.items())
        flattenFormField(QString::fromStdString(key), value, out);
    return out;
}

// The JSON counterpart of sendForm, with the same meaning of update. Here the update is a real
// PUT, while the form route has to name the verb in a field.
QCoro::Task<HttpResponse> CatalogService::putOrPost(QString path, Json body, bool update)
{
    if (update)
        co_return co_await put(path, std::move(body));
    co_return co_await post(path, std::move(body));
}

// Appends the payload's fields first, then the verb, then the files. The payload is taken by
// reference, so a caller must keep it alive until the call has been awaited; the saves here do so
// by holding it in their own coroutine.
QCoro::Task<HttpResponse> CatalogService::sendForm(QString path, const Json &payload, bool update, QList<FilePart> files)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : multipartFields(payload))
        form->append(formTextPart(name, value));
    // Forms only travel as POST; the backend takes the field as the verb.
    if (update)
        form->append(formTextPart(QStringLiteral("_method"), QStringLiteral("PUT")));
    // Static, so the database object is built once and shared by later uploads.
    static const QMimeDatabase mimes;
    for (const FilePart &file : files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedParameter(file.name) + "; filename=" + quotedParameter(file.filename));
        // The type is judged by the extension alone, since the bytes are in memory and the name
        // need not point to a file on this machine. An unknown extension gives
        // application/octet-stream.
        part.setRawHeader("Content-Type",
                          mimes.mimeTypeForFile(file.filename, QMimeDatabase::MatchExtension).name().toUtf8());
        part.setBody(file.bytes);
        form->append(part);
    }
    // Ownership of the form moves into the call, so nothing may be appended after this point.
    co_return co_await postMultipart(std::move(path), std::move(form));
}

QCoro::Task<Catalog> CatalogService::getCatalog()
{
    const HttpResponse response = co_await get(QStringLiteral("catalog"));
    expectStatus(response, 200);
    co_return Catalog::fromJson(response.json);
}

QCoro::Task<StoreSettings> CatalogService::getStore()
{
    const HttpResponse response = co_await get(QStringLiteral("catalog/store"));
    expectStatus(response, 200);
    co_return StoreSettings::fromJson(response.json);
}

// Logo and cover are independent: either one is enough to switch to a form, and just those given
// are attached. A picture without a name gets a default one, so the part still has a filename with
// an extension.
QCoro::Task<StoreSettings> CatalogService::saveStore(Json payload, std::optional<QByteArray> coverBytes,
                                                     std::optional<QString> coverFilename,
                                                     std::optional<QByteArray> logoBytes,
                                                     std::optional<QString> logoFilename)
{
    HttpResponse response;
    if (logoBytes || coverBytes) {
        QList<FilePart> files;
        if (logoBytes)
            files.push_back({QStringLiteral("logo"), logoFilename.value_or(QStringLiteral("logo.jpg")), *logoBytes});
        if (coverBytes)
            files.push_back({QStringLiteral("cover"), coverFilename.value_or(QStringLiteral("capa.jpg")), *coverBytes});
        // update is false because the store has one fixed address without an id; the form and the
        // JSON route are both a plain POST.
        response = co_await sendForm(QStringLiteral("catalog/store"), payload, false, std::move(files));
    } else {
        response = co_await post(QStringLiteral("catalog/store"), std::move(payload));
    }
    // Checked by hand instead of with expectStatus, so that the error text can be taken from the
    // reply's "errors" before throwing.
    if (response.status != 200) {
        // The store's validation answers name the fields in "errors" when there is no message.
        QString message = response.message();
        if (message.isEmpty() && response.json.is_object()) {
            // A missing or null "errors" leaves the message empty, and defaultException receives
            // it that way.
            if (const auto it = response.json.find("errors"); it != response.json.end() && !it->is_null())
                message = JsonRead::textOf(*it);
        }
        throw defaultException(message);
    }
    co_return StoreSettings::fromJson(response.json);
}

QCoro::Task<CatalogProduct> CatalogService::saveProduct(Json payload, std::optional<qint64> id,
                                                        std::optional<QByteArray> imageBytes,
                                                        std::optional<QString> imageFilename)
{
    const QString path = catalogPath("items", id);
    HttpResponse response;
    // Both values are required before either is dereferenced; otherwise the payload goes as JSON.
    // has_value() tells both routes whether this is an update.
    if (imageBytes && imageFilename) {
        QList<FilePart> files;
        files.push_back({QStringLiteral("image"), *imageFilename, *imageBytes});
        response = co_await sendForm(path, payload, id.has_value(), std::move(files));
    } else {
        response = co_await putOrPost(path, std::move(payload), id.has_value());
    }
    // Creating and updating share this check, so 200 and 201 are accepted for either.
    expectStatus(response, 200, 201);
    co_return CatalogProduct::fromJson(response.json);
}

// Sends the given fields as they are, without merging them with a known product. The id is
// mandatory here, so this call cannot create a product.
QCoro::Task<CatalogProduct> CatalogService::patchProduct(qint64 id, Json fields)
{
    const HttpResponse response = co_await patch(catalogPath("items", id), std::move(fields));
    expectStatus(response, 200);
    co_return CatalogProduct::fromJson(response.json);
}

QCoro::Task<> CatalogService::deleteProduct(qint64 id)
{
    // Success must be exactly 200; the other deletes in this class follow the same rule, and a 204
    // would not pass.
    const HttpResponse response = co_await del(catalogPath("items", id));
    expectStatus(response, 200);
}

// Sends the ids in their new order together with the category they belong to, for example
// {"category_id": 7, "ids": [3, 1, 2]}.
QCoro::Task<> CatalogService::reorderProducts(qint64 categoryId, QList<qint64> ids)
{
    Json body = Json::object();
    body["category_id"] = categoryId;
    body["ids"] = catalogIdList(ids);
    const HttpResponse response = co_await post(QStringLiteral("catalog/items/reorder"), std::move(body));
    expectStatus(response, 200);
}

QCoro::Task<CatalogCategory> CatalogService::saveCategory(QString name, std::optional<QString> description,
                                                          std::optional<qint64> availabilityId, std::optional<qint64> id)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    // An absent description is sent as an explicit null, so the key is in the body either way. The
    // availability below works the same way: no value means null, not a missing key.
    body["description"] = description ? Json(description->toStdString()) : Json();
    body["availability_id"] = availabilityId ? Json(*availabilityId) : Json();
    const QString path = catalogPath("categories", id);
    const HttpResponse response = co_await putOrPost(path, std::move(body), id.has_value());
    expectStatus(response, 200, 201);
    co_return CatalogCategory::fromJson(response.json);
}

QCoro::Task<> CatalogService::deleteCategory(qint64 id)
{
    const HttpResponse response = co_await del(catalogPath("categories", id));
    expectStatus(response, 200);
}

// The same scheme as reorderProducts, but without a parent id, as the list holds the categories
// themselves.
QCoro::Task<> CatalogService::reorderCategories(QList<qint64> ids)
{
    Json body = Json::object();
    body["ids"] = catalogIdList(ids);
    const HttpResponse response = co_await post(QStringLiteral("catalog/categories/reorder"), std::move(body));
    expectStatus(response, 200);
}

// The group's own id decides between create and update, so there is no separate parameter for it.
// The body is built once and serves both the form and the JSON route.
QCoro::Task<CatalogOptionGroup> CatalogService::saveOptionGroup(CatalogOptionGroup group)
{
    const QString path = catalogPath("option-groups", group.id);
    Json body = group.toJson();
    HttpResponse response;
    if (group.hasNewPictures()) {
        QList<FilePart> files;
        // The index must be the option's position in the whole group, not a count of pictures. If
        // just the third option has a new picture, its part is options[2][image], in the same
        // bracket form flattenFormField gives to list elements.
        for (qsizetype i = 0; i < group.options.size(); ++i) {
            const CatalogOption &option = group.options.at(i);
            // Options without new bytes are skipped but still use up their index.
            if (option.imageBytes)
                files.push_back({QStringLiteral("options[%1][image]").arg(i),
                                 option.imageFilename.value_or(QStringLiteral("foto.jpg")), *option.imageBytes});
        }
        response = co_await sendForm(path, body, group.id.has_value(), std::move(files));
    } else {
        response = co_await putOrPost(path, std::move(body), group.id.has_value());
    }
    expectStatus(response, 200, 201);
    co_return CatalogOptionGroup::fromJson(response.json);
}

QCoro::Task<> CatalogService::deleteOptionGroup(qint64 id)
{
    const HttpResponse response = co_await del(catalogPath("option-groups", id));
    expectStatus(response, 200);
}

// Pausing and resuming share this call; the flag travels in the body. The status is checked inside
// storefrontOf, as it is for openStore.
QCoro::Task<StorefrontStatus> CatalogService::pauseStore(bool paused)
{
    Json body = Json::object();
    body["paused"] = paused;
    const HttpResponse response = co_await post(QStringLiteral("catalog/store/pause"), std::move(body));
    co_return storefrontOf(response);
}

QCoro::Task<StorefrontStatus> CatalogService::openStore()
{
    const HttpResponse response = co_await post(QStringLiteral("catalog/store/open"), Json::object());
    co_return storefrontOf(response);
}

// The shared ending of pauseStore and openStore: status first, then the shape, then the record.
StorefrontStatus CatalogService::storefrontOf(const HttpResponse &response)
{
    expectStatus(response, 200);
    // The record reads anything leniently; a reply that is not an object would otherwise show a
    // closed store that nobody closed.
    if (!response.json.is_object())
        throw JsonParseError(QStringLiteral("storefront"), QStringLiteral("objeto esperado"));
    return StorefrontStatus::fromJson(response.json);
}

QCoro::Task<QList<StoreAvailability>> CatalogService::getAvailabilities()
{
    const HttpResponse response = co_await get(QStringLiteral("catalog/availabilities"));
    expectStatus(response, 200);
    // The reply has to be an object before the list is looked up by key in it.
    CatalogJson::expectObject(response.json, "availabilities");
    co_return CatalogJson::listOf<StoreAvailability>(&CatalogJson::requireList(response.json, "availabilities"),
                                                     &StoreAvailability::fromJson);
}

// The payload is forwarded unchanged; the id affects just the path and the verb.
QCoro::Task<StoreAvailability> CatalogService::saveAvailability(Json payload, std::optional<qint64> id)
{
    const QString path = catalogPath("availabilities", id);
    const HttpResponse response = co_await putOrPost(path, std::move(payload), id.has_value());
    expectStatus(response, 200, 201);
    co_return StoreAvailability::fromJson(response.json);
}

QCoro::Task<> CatalogService::deleteAvailability(qint64 id)
{
    const HttpResponse response = co_await del(catalogPath("availabilities", id));
    expectStatus(response, 200);
}

// Reads two lists from one reply, the coupons and the types they may have. Both go through
// requireList, so the type list is asked for even when there are no coupons.
QCoro::Task<CouponList> CatalogService::getCoupons()
{
    const HttpResponse response = co_await get(QStringLiteral("catalog/coupons"));
    expectStatus(response, 200);
    CatalogJson::expectObject(response.json, "coupons");
    CouponList out;
    out.cupons = CatalogJson::listOf<StoreCoupon>(&CatalogJson::requireList(response.json, "coupons"),
                                                 &StoreCoupon::fromJson);
    out.tipos = CatalogJson::valueLabels(&CatalogJson::requireList(response.json, "available_types"));
    co_return out;
}

QCoro::Task<StoreCoupon> CatalogService::saveCoupon(Json payload, std::optional<qint64> id)
{
    const QString path = catalogPath("coupons", id);
    const HttpResponse response = co_await putOrPost(path, std::move(payload), id.has_value());
    expectStatus(response, 200, 201);
    co_return StoreCoupon::fromJson(response.json);
}

QCoro::Task<> CatalogService::deleteCoupon(qint64 id)
{
    const HttpResponse response = co_await del(catalogPath("coupons", id));
    expectStatus(response, 200);
}

// Sends the typed text and the session token as query items; placeDetails takes a token under the
// same name.
QCoro::Task<QList<PlaceSuggestion>> CatalogService::searchPlaces(QString text, QString sessionToken)
{
    const QueryItems query{{QStringLiteral("q"), text}, {QStringLiteral("session_token"), sessionToken}};
    const HttpResponse response = co_await get(QStringLiteral("catalog/places/search"), query);
    // Just the status is forgiven. A 200 reply must still pass the shape checks below.
    if (response.status != 200)
        co_return QList<PlaceSuggestion>{};
    CatalogJson::expectObject(response.json, "results");
    co_return CatalogJson::listOf<PlaceSuggestion>(&CatalogJson::requireList(response.json, "results"),
                                                   &PlaceSuggestion::fromJson);
}

// Unlike searchPlaces, a status other than 200 is an error here and not an empty result.
QCoro::Task<PlaceDetails> CatalogService::placeDetails(QString placeId, QString sessionToken)
{
    const QueryItems query{{QStringLiteral("place_id"), placeId}, {QStringLiteral("session_token"), sessionToken}};
    const HttpResponse response = co_await get(QStringLiteral("catalog/places/details"), query);
    expectStatus(response, 200);
    co_return PlaceDetails::fromJson(response.json);
}

QCoro::Task<std::optional<PlaceDetails>> CatalogService::geocode(QString address)
{
    const QueryItems query{{QStringLiteral("address"), address}};
    const HttpResponse response = co_await get(QStringLiteral("catalog/places/geocode"), query);
    if (response.status != 200)
        co_return std::nullopt;
    PlaceDetails details = PlaceDetails::fromJson(response.json);
    // Set after parsing, so it replaces whatever the reply led fromJson to store.
    details.hasNumber = true;
    co_return details;
}
