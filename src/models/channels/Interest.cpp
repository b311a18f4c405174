#include "models/channels/Interest.h"

#include "base/JsonValue.h"

namespace {

// A text field takes text and numbers as text; null, containers and absence leave it empty.
std::string interestText(const base::Json& dic, const char* key)
{
    const base::Json* value = base::find(dic, key);
    if (!value || !(value->is_string() || value->is_number() || value->is_boolean()))
        return {};
    return base::stringValue(*value);
}

} // namespace

Interest Interest::modelWithDic(const base::Json& dic)
{
    Interest interest;
    interest.tj_kind = base::boolValue(dic, "tj_kind");
    interest.img_id = interestText(dic, "img_id");
    interest.bbs_kind = interestText(dic, "bbs_kind");
    interest.desc = interestText(dic, "desc");
    interest.kind_id = base::longLongValue(dic, "kind_id");
    return interest;
}
