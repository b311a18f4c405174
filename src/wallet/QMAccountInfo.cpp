/*
 * Copies an account reply from JSON into a QMAccountInfo, field by field under the same key names.
 */
#include "wallet/public/QMAccountInfo.h"

#include "base/JsonValue.h"

QMAccountInfo QMAccountInfo::modelWithDic(const base::Json& dic)
{
    QMAccountInfo info;
    info.currency_id = base::stringValue(dic, "currency_id");
    info.currency_name = base::stringValue(dic, "currency_name");
    info.currency_type = base::stringValue(dic, "currency_type");
    // A sum that cannot be read becomes a default Money, so it does not turn the whole reply down.
    info.sum = Money::fromJson(dic, "sum").value_or(Money());
    info.history = base::longLongValue(dic, "history");
    info.ret_signIn = base::boolValue(dic, "ret_signIn");
    info.pv = base::stringValue(dic, "pv");
    return info;
}
