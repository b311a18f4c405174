/*
 * Reads the channel home's fields out of a service record and keeps the whole record beside them.
 * A missing or null "kind" leaves the name unset, not empty.
 */
#include "channels/home/ChannelHomeRecord.h"

#include "models/MapperValues.h"

#include "base/JsonValue.h"

std::optional<ChannelHomeRecord> ChannelHomeRecord::modelWithDict(const base::Json& dict)
{
    if (!dict.is_object())
        return std::nullopt;
    ChannelHomeRecord model;
    if (const base::Json* name = base::find(dict, "kind"); name && !name->is_null())
        model.name = base::stringValue(*name);
    model.userNum = mapper::text(dict, "user_num");
    model.creator = mapper::number(dict, "creator") == 1;
    model.record = dict;
    return model;
}
