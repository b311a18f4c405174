#include "richtext/core/KRSuperPV.h"

#include "base/JsonValue.h"

#include <cmath>

// The link's reply, read beside the request layer.
bool KRSuperPV::acceptedReply(const base::Json& reply)
{
    const base::Json* ret = base::find(reply, "ret");
    if (!ret)
        return false;
    if (ret->is_number_integer() || ret->is_number_unsigned())
        return ret->get<long long>() != 0;
    if (ret->is_number_float()) {
        double value = ret->get<double>();
        // Whole without a cast: a float past the range of long long is whole too.
        return value != 0 && std::isfinite(value) && std::trunc(value) == value;
    }
    return false;
}
