/*
 * Builds a channel from a JSON record, preferring "id" to "kind_id" as its id.
 */
#include "channels/public/Pindao.h"

#include "base/JsonValue.h"

std::shared_ptr<Pindao> Pindao::getPindaoByJson(const base::Json& json)
{
    auto pindao = std::make_shared<Pindao>();
    pindao->pindaoId = base::stringValue(json, base::find(json, "id") ? "id" : "kind_id");
    for (const char* key : {"kind", "title", "bbs_kind"}) {
        // The first key present supplies the name and ends the search, even if its text is empty.
        if (base::find(json, key)) {
            pindao->name = base::stringOr(json, key, "");
            break;
        }
    }
    return pindao;
}
