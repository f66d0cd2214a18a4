/*
 * Reads a cancellation reason and writes it back under other keys: cancelCodeId goes out as
 * cancellationCode, description as reason.
 */
#include "ifood_cancel_reason.h"

#include "ifood_json.h"

IfoodCancelReason IfoodCancelReason::fromJson(const Json &json)
{
    IfoodJson::requireObject(json, "cancellationReason");
    return {JsonRead::requireText(json, "cancelCodeId"), JsonRead::requireText(json, "description")};
}

Json IfoodCancelReason::toIfoodJson() const
{
    Json out = Json::object();
    out["cancellationCode"] = JsonRead::toStd(cancelCodeId);
    out["reason"] = JsonRead::toStd(description);
    return out;
}
