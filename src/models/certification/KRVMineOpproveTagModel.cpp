#include "models/certification/KRVMineOpproveTagModel.h"

#include "base/JsonValue.h"

KRVMineOpproveTagModel KRVMineOpproveTagModel::modelWithDic(const base::Json& dic)
{
    KRVMineOpproveTagModel model;
    model.label_name = base::stringOr(dic, "label_name", "");
    model.label_color = base::stringOr(dic, "label_color", "");
    model.group_name = base::stringOr(dic, "group_name", "");
    model.kind_id = base::stringOr(dic, "kind_id", "");
    return model;
}

int KRVMineOpproveTagModel::buttonTag() const
{
    return base::intValue(base::Json(kind_id));
}

std::vector<KRVMineOpproveTagModel> KRVMineOpproveTagModel::modelsWithArray(const base::Json& array)
{
    std::vector<KRVMineOpproveTagModel> models;
    if (!array.is_array())
        return models;
    for (const auto& item : array)
        if (item.is_object())
            models.push_back(modelWithDic(item));
    return models;
}
