/*
 * Turns a reply's JSON, sub-replies included, into shared model objects and lays loaded pages of
 * them end to end in the post page's flat list. Parsing leaves every range at (0, 0);
 * appendToFlatList fills them in, so pages must be appended in display order.
 */
#include "models/replies/KRReply.h"

#include "base/JsonValue.h"

std::shared_ptr<KRReply> KRReply::replyFromJson(const base::Json& json)
{
    auto reply = std::make_shared<KRReply>();
    reply->ID = base::longLongValue(json, "reply_id");
    reply->content = base::optionalString(json, "content");
    reply->createTime = static_cast<long>(base::longLongValue(json, "reply_time"));
    reply->userImageID = base::longLongValue(json, "tx_id");
    reply->uid = static_cast<long>(base::longLongValue(json, "uid"));
    reply->userName = base::optionalString(json, "user_name");
    reply->isPraised = base::longLongValue(json, "isPraise") != 0;
    reply->praiseNumber = static_cast<long>(base::longLongValue(json, "praise_num"));
    reply->layerNumber = static_cast<long>(base::longLongValue(json, "layer"));
    if (const base::Json* sizes = base::find(json, "img_wh"); sizes && sizes->is_object())
        reply->imageWHs = *sizes;
    // Items that are not objects are skipped, so the list can be shorter than the array.
    if (const base::Json* list = base::find(json, "sub_list"); list && list->is_array()) {
        reply->subReplys.emplace();
        for (const auto& item : *list)
            if (item.is_object())
                reply->subReplys->push_back(KRSubReply::subReplyFromJson(item));
    }
    reply->grade = base::intValue(json, "user_level");
    if (const base::Json* pm = base::find(json, "pm"))
        reply->pm = *pm;
    return reply;
}

void KRReply::appendToFlatList(
    std::vector<std::shared_ptr<KRPost>>& flatList, const std::vector<std::shared_ptr<KRReply>>& page)
{
    // The last row may be a sub-reply, but it carries its reply's ordinal: after a list ending in
    // {4, 2} the next reply gets {5, 0}.
    size_t ordinal = flatList.empty() ? 0 : flatList.back()->range.location + 1;
    for (const auto& reply : page) {
        reply->range = {ordinal, 0};
        flatList.push_back(reply);
        if (reply->subReplys) {
            size_t n = 0;
            for (const auto& sub : *reply->subReplys) {
                // Pre-increment starts sub-replies at 1, since length 0 marks the reply's own row.
                sub->range = {ordinal, ++n};
                flatList.push_back(sub);
            }
        }
        ++ordinal;
    }
}
