#include "models/posts/HNPDynamicCellModel.h"

#include "base/JsonValue.h"

// A dynamic's record as the service sends it, read into its row's model.
HNPDynamicCellModel HNPDynamicCellModel::modelWithDic(const base::Json& dic)
{
    HNPDynamicCellModel model;
    auto text = [&dic](const char* key, std::string& field) {
        // A null or a container is no text; a number that stands for text reads as its digits.
        const base::Json* value = base::find(dic, key);
        if (value && (value->is_string() || value->is_number()))
            field = base::stringValue(*value);
    };
    text("content", model.content);
    text("pv", model.pv);
    text("user_name", model.user_name);
    text("title", model.title);
    text("msg", model.msg);
    model.tx_id = base::longLongValue(dic, "tx_id");
    model.save_time = base::longLongValue(dic, "save_time");
    model.readed = base::boolValue(dic, "readed");
    return model;
}
