#include "models/certification/KRVAuthPindaoListModel.h"

#include "models/MapperValues.h"

KRVAuthPindaoListModel KRVAuthPindaoListModel::modelWithDict(const base::Json& dict)
{
    KRVAuthPindaoListModel model;
    model.kind_id = mapper::number(dict, "kind_id");
    model.bbs_kind = mapper::text(dict, "bbs_kind");
    model.img_id = mapper::number(dict, "img_id");
    model.create_uid = mapper::number(dict, "create_uid");
    model.create_time = mapper::number(dict, "create_time");
    model.create_time_i = mapper::number(dict, "create_time_i");
    model.etc0 = mapper::text(dict, "etc0");
    model.k_status = mapper::number(dict, "k_status");
    return model;
}

std::vector<KRVAuthPindaoListModel> KRVAuthPindaoListModel::modelsWithReply(const base::Json& reply)
{
    return mapper::listOf<KRVAuthPindaoListModel>(reply);
}
