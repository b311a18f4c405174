/*
 * Turns one JSON record into a visitor value, reading each field by its key through the mapper
 * helpers; the level is also converted to an int.
 */
#include "channels/members/RecentVisitor.h"

#include "models/MapperValues.h"

#include "base/JsonValue.h"

RecentVisitor RecentVisitor::modelWithDict(const base::Json& dict)
{
    RecentVisitor visitor;
    visitor.uid = mapper::text(dict, "uid");
    visitor.name = mapper::text(dict, "name");
    visitor.title = mapper::text(dict, "title");
    visitor.userLevel = base::intValue(mapper::scalar(dict, "user_level"));
    visitor.saveTime = mapper::number(dict, "save_time");
    visitor.txId = mapper::number(dict, "tx_id");
    return visitor;
}
