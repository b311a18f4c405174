#include "models/certification/applyModel.h"

#include "models/MapperValues.h"

#include "base/JsonValue.h"

std::shared_ptr<applyModel> applyModel::modelWithdict(const base::Json& dict)
{
    auto model = std::make_shared<applyModel>();
    model->subject = mapper::scalar(dict, "subject");
    model->uid = mapper::scalar(dict, "uid");
    model->tx_id = mapper::scalar(dict, "tx_id");
    model->post_id = mapper::scalar(dict, "post_id");
    model->content = mapper::scalar(dict, "content");
    model->creat_time = mapper::scalar(dict, "create_time");
    model->creat_time_i = mapper::scalar(dict, "create_time_i");
    model->user_name = mapper::scalar(dict, "user_name");
    model->user_level = mapper::scalar(dict, "user_level");
    model->verified = mapper::scalar(dict, "verified");
    model->reason = mapper::scalar(dict, "reason");
    model->auth_status = mapper::scalar(dict, "auth_status");
    model->auth_time = mapper::number(dict, "auth_time");
    return model;
}

std::string applyModel::reasonText() const
{
    if (reason.is_null())
        return {};
    return base::stringValue(reason);
}
