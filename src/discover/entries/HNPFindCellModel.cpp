/*
 * Turns one JSON object into an entry, reading each field by its own key through the shared
 * helpers; the red spot flag is read as a boolean.
 */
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
