/*
 * Copies one followed-channel record into a row model held by value. Text fields are written only
 * when a usable value is found, while the time and the pinned flag are converted directly.
 */
#include "models/followed/HNPFollowViewCellModel.h"

#include "base/JsonValue.h"

HNPFollowViewCellModel HNPFollowViewCellModel::modelWithDic(const base::Json& dic)
{
    HNPFollowViewCellModel model;
    auto text = [&dic](const char* key, std::string& field) {
        const base::Json* value = base::find(dic, key);
        // Booleans fail this test as well, so the field keeps its initial empty string.
        if (value && (value->is_string() || value->is_number()))
            field = base::stringValue(*value);
    };
    text("uid", model.uid);
    text("img_id", model.img_id);
    text("desc", model.desc);
    text("title", model.title);
    text("id", model.ID);
    text("post_id", model.post_id);
    text("post_num", model.post_num);
    text("unread_cnt", model.unread_cnt);
    text("cur_post_num", model.cur_post_num);
    text("ios7time", model.ios7time);
    model.create_time = base::longLongValue(dic, "create_time");
    model.top_pindao = base::boolValue(dic, "top_pindao");
    return model;
}
