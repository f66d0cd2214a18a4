/*
 * Reads settings from JSON in the stored or the server form and writes the stored form back.
 * fromJson runs fromApiJson first and then adds the three local switches, so both forms share one
 * way of reading flags and addresses. A flag that is missing or of the wrong type takes the
 * default given at the call.
 */
#include "setting.h"

using namespace JsonRead;

std::optional<QUrl> Setting::parseAddress(const Json &obj, const char *key)
{
    const auto text = optText(obj, key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    // Strict mode refuses text that QUrl would otherwise repair, such as an address with a blank
    // in the middle. Blanks at the ends are trimmed first and do no harm.
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

namespace {
bool flagOr(const Json &json, const char *key, bool fallback)
{
    // The order matters: at() would throw on a missing key. Only a JSON boolean counts, so the
    // text "true" or the number 1 gives the fallback.
    if (!json.is_object() || !json.contains(key) || !json.at(key).is_boolean())
        return fallback;
    return json.at(key).get<bool>();
}

Json addressJson(const std::optional<QUrl> &url)
{
    return url ? Json(toStd(url->toString())) : Json(nullptr);
}
} // namespace

Setting Setting::fromApiJson(const Json &json)
{
    Setting s;
    s.updateAvailable = flagOr(json, "update_available", false);
    s.updateUrl = parseAddress(json, "update_url");
    s.supportUrl = parseAddress(json, "support_url");
    s.downloadsUrl = parseAddress(json, "downloads_url");
    s.installerUrl = parseAddress(json, "installer_url");
    return s;
}

Setting Setting::fromJson(const Json &json)
{
    Setting s = fromApiJson(json);
    s.autoPrinter = flagOr(json, "auto_printer", false);
    s.soundEnabled = flagOr(json, "sound_enabled", true);
    s.orderPopup = flagOr(json, "order_popup", true);
    return s;
}

Json Setting::toJson() const
{
    return Json{
        {"auto_printer", autoPrinter},
        {"sound_enabled", soundEnabled},
        {"order_popup", orderPopup},
        {"update_available", updateAvailable},
        {"update_url", addressJson(updateUrl)},
        {"support_url", addressJson(supportUrl)},
        {"downloads_url", addressJson(downloadsUrl)},
        {"installer_url", addressJson(installerUrl)},
    };
}
