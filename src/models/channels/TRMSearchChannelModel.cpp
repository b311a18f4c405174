/*
 * Turns one search record into a row model whose values are text, ready to show. One local reader
 * serves the fields, so a missing key or a container becomes an empty string.
 */
#include "models/channels/TRMSearchChannelModel.h"

#include "base/JsonValue.h"

std::shared_ptr<TRMSearchChannelModel> TRMSearchChannelModel::modelWithDic(const base::Json& dic)
{
    auto model = std::make_shared<TRMSearchChannelModel>();
    if (!dic.is_object())
        return model;
    auto text = [&](const char* key) {
        const base::Json* value = base::find(dic, key);
        // A container is no text the row could show.
        return value && !value->is_structured() ? base::stringValue(*value) : std::string();
    };
    model->kind_id = text("kind_id");
    // Null or missing leaves the optional unset, but an object or array sets it to an empty
    // string.
    if (const base::Json* name = base::find(dic, "bbs_kind"); name && !name->is_null())
        model->bbs_kind = text("bbs_kind");
    model->create_time = text("create_time");
    model->img_id = text("img_id");
    model->user_num = text("user_num");
    model->post_num = text("post_num");
    model->reply_num = text("reply_num");
    model->sub_reply_num = text("sub_reply_num");
    model->desc = text("desc");
    model->cur_post_num = text("cur_post_num");
    return model;
}
