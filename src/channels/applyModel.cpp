#include "channels/public/applyModel.h"

#include "base/JsonValue.h"

namespace {

base::Json valueOf(const base::Json& dict, std::string_view key)
{
    const base::Json* value = base::find(dict, key);
    return value ? *value : base::Json();
}

} // namespace

std::shared_ptr<applyModel> applyModel::modelWithdict(const base::Json& dict)
{
    auto model = std::make_shared<applyModel>();
    model->subject = valueOf(dict, "subject");
    model->uid = valueOf(dict, "uid");
    model->tx_id = valueOf(dict, "tx_id");
    model->post_id = valueOf(dict, "post_id");
    model->content = valueOf(dict, "content");
    model->creat_time = valueOf(dict, "create_time");
    model->creat_time_i = valueOf(dict, "create_time_i");
    model->user_name = valueOf(dict, "user_name");
    model->user_level = valueOf(dict, "user_level");
    model->verified = valueOf(dict, "verified");
    model->reason = valueOf(dict, "reason");
    model->auth_status = valueOf(dict, "auth_status");
    model->auth_time = base::longLongValue(dict, "auth_time");
    return model;
}

std::string applyModel::reasonText() const
{
    if (reason.is_null())
        return {};
    return base::stringValue(reason);
}
