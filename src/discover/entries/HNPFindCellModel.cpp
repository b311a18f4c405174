#include "discover/entries/HNPFindCellModel.h"

#include "models/MapperValues.h"

#include "base/JsonValue.h"

HNPFindCellModel HNPFindCellModel::modelWithDict(const base::Json& dict)
{
    HNPFindCellModel model;
    model.findCellID = mapper::number(dict, "id");
    model.img_id = mapper::text(dict, "img_id");
    model.type = mapper::text(dict, "type");
    model.name = mapper::text(dict, "name");
    model.url = mapper::text(dict, "url");
    model.title = mapper::text(dict, "title");
    model.showRedSpot = base::boolValue(dict, "showRedSpot");
    return model;
}

HNPFindCellModel::HNPFindCellModel(const base::Json& dic)
    : findCellID(mapper::number(dic, "findCellID"))
    , img_id(mapper::text(dic, "img_id"))
    , type(mapper::text(dic, "type"))
    , name(mapper::text(dic, "name"))
    , url(mapper::text(dic, "url"))
    , title(mapper::text(dic, "title"))
    , showRedSpot(base::boolValue(dic, "showRedSpot"))
{
}
