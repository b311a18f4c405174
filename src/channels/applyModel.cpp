/*
 * Turns one received record into an applyModel, copying its values over by key.
 */
#include "channels/public/applyModel.h"

#include "base/JsonValue.h"

std::shared_ptr<applyModel> applyModel::modelWithdict(const base::Json& dict)
{
    auto model = std::make_shared<applyModel>();
    // Copies a value in whatever JSON type it came. When the key is missing, the field keeps its
    // default.
    auto take = [&](base::Json& field, const char* key) {
        if (const base::Json* value = base::find(dict, key))
            field = *value;
    };
    take(model->subject, "subject");
    take(model->uid, "uid");
    take(model->tx_id, "tx_id");
    take(model->post_id, "post_id");
    take(model->content, "content");
    // The two creat_ fields are spelled differently from the "create_" keys they are read from.
    take(model->creat_time, "create_time");
    take(model->creat_time_i, "create_time_i");
    take(model->user_name, "user_name");
    take(model->user_level, "user_level");
    take(model->verified, "verified");
    take(model->reason, "reason");
    take(model->auth_status, "auth_status");
    // Unlike the fields above, this one is converted to a number.
    model->auth_time = base::longLongValue(dict, "auth_time");
    return model;
}
