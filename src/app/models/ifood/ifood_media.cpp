/*
 * Reads one evidence entry, which must be an object with a url.
 */
#include "ifood_media.h"

#include "ifood_json.h"

IfoodMedia IfoodMedia::fromJson(const Json &json)
{
    IfoodJson::requireObject(json, "evidences");
    return {JsonRead::requireText(json, "url")};
}
