/*
 * Copies a reverse-geocoding answer into a plain struct of texts, giving an empty text for a part
 * that is missing.
 */
#include "core/location/KRLocation.h"

#include "base/JsonValue.h"

KRLocation KRLocation::locationWithDict(const base::Json& result)
{
    KRLocation location;
    location.formatted_address = base::stringOr(result, "formatted_address", "");
    static const base::Json none;
    const base::Json* found = base::find(result, "addressComponent");
    // Without an "addressComponent" the empty static value stands in, so the address from the
    // outer object survives alone.
    const base::Json& component = found ? *found : none;
    location.province = base::stringOr(component, "province", "");
    location.city = base::stringOr(component, "city", "");
    location.district = base::stringOr(component, "district", "");
    location.street = base::stringOr(component, "street", "");
    location.street_number = base::stringOr(component, "street_number", "");
    return location;
}
