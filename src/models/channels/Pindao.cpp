/*
 * Builds a shared channel object from one JSON record and formats its age on request. Counts and
 * the image id pass through an integer, descriptive text is copied, and ids and distance use the
 * general text conversion. The result is non-null even when keys are missing.
 */
#include "models/channels/Pindao.h"

#include "base/JsonValue.h"
#include "core/util/TimeUtil.h"

#include <string_view>

namespace {

// The integer step normalises the text, so a missing count becomes "0", like the fields' initial
// values.
std::string decimal(const base::Json& json, std::string_view key)
{
    return std::to_string(base::longLongValue(json, key));
}

// Taken unchanged: text as it is, empty when absent or null.
std::string unchanged(const base::Json& json, std::string_view key)
{
    return base::stringOr(json, key, "");
}

} // namespace

std::string Pindao::createTime() const
{
    return TimeUtil::getFriendlySimpleTime(createTimeSeconds);
}

std::shared_ptr<Pindao> Pindao::getPindaoByJson(const base::Json& json)
{
    auto pindao = std::make_shared<Pindao>();
    pindao->pindaoId = base::stringValue(json, base::find(json, "id") ? "id" : "kind_id");
    pindao->uid = base::stringValue(json, "uid");
    // Presence decides, not content: a null "kind" beside a filled "title" still ends the search
    // and leaves the name empty.
    for (const char* key : {"kind", "title", "bbs_kind"}) {
        if (base::find(json, key)) {
            pindao->name = unchanged(json, key);
            break;
        }
    }
    pindao->imageId = decimal(json, "img_id");
    pindao->desc = unchanged(json, "desc");
    pindao->gps_lat = base::doubleValue(json, "gps_lat");
    pindao->gps_lng = base::doubleValue(json, "gps_lng");
    pindao->addr = unchanged(json, "addr");
    pindao->tips = unchanged(json, "tips");
    pindao->userNum = decimal(json, "user_num");
    pindao->createTimeSeconds = base::longLongValue(json, "create_time");
    pindao->distance = base::stringValue(json, "distance");
    pindao->todayPostNum = decimal(json, "cur_post_num");
    // The narrowing matters where long has 32 bits; the kind bits reach only 128, so they fit.
    pindao->statusValue = static_cast<long>(base::longLongValue(json, "k_status"));
    pindao->kindId = base::stringValue(json, "class_id");
    pindao->kindName = unchanged(json, "class_name");
    pindao->postNum = decimal(json, "post_num");
    pindao->replyNum = decimal(json, "reply_num");
    pindao->label_color = unchanged(json, "label_color");
    pindao->label_name = unchanged(json, "label_name");
    pindao->channelPm = static_cast<long>(base::longLongValue(json, "kind_auth"));
    return pindao;
}
