/*
 * Turns JSON into notice models: modelWithDict reads each field from the key of the same name, ids
 * and levels through the same text mapper as the words, and modelsWithReply leaves a whole reply
 * to the mapper's list helper.
 */
#include "channeladmin/public/afficheModel.h"

#include "models/MapperValues.h"

afficheModel afficheModel::modelWithDict(const base::Json& dict)
{
    afficheModel model;
    model.post_id = mapper::text(dict, "post_id");
    model.subject = mapper::text(dict, "subject");
    model.content = mapper::text(dict, "content");
    model.bbs_kind = mapper::text(dict, "bbs_kind");
    model.kind_img_id = mapper::text(dict, "kind_img_id");
    model.user_name = mapper::text(dict, "user_name");
    model.tx_id = mapper::text(dict, "tx_id");
    model.user_level = mapper::text(dict, "user_level");
    model.verified = mapper::text(dict, "verified");
    return model;
}

std::vector<afficheModel> afficheModel::modelsWithReply(const base::Json& reply)
{
    return mapper::listOf<afficheModel>(reply);
}
