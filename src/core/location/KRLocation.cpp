#include "core/location/KRLocation.h"

#include "base/JsonValue.h"

namespace {

std::string text(const base::Json& dic, std::string_view key)
{
    return base::has(dic, key) ? base::stringValue(dic, key) : std::string();
}

} // namespace

KRLocation KRLocation::locationWithDict(const base::Json& result)
{
    KRLocation location;
    location.formatted_address = text(result, "formatted_address");
    static const base::Json none;
    const base::Json* found = base::find(result, "addressComponent");
    const base::Json& component = found ? *found : none;
    location.province = text(component, "province");
    location.city = text(component, "city");
    location.district = text(component, "district");
    location.street = text(component, "street");
    location.street_number = text(component, "street_number");
    return location;
}
