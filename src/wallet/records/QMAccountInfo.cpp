/*
 * Fills one account record from a JSON object, key by key; a text falls back to empty, and a "sum"
 * that does not read becomes a default Money.
 */
#include "wallet/public/QMAccountInfo.h"

#include "base/JsonValue.h"

QMAccountInfo QMAccountInfo::modelWithDic(const base::Json& dic)
{
    QMAccountInfo info;
    info.currency_id = base::stringOr(dic, "currency_id", "");
    info.currency_name = base::stringOr(dic, "currency_name", "");
    info.currency_type = base::stringOr(dic, "currency_type", "");
    info.sum = Money::roundedFromJson(dic, "sum").value_or(Money());
    info.history = base::longLongValue(dic, "history");
    info.ret_signIn = base::boolValue(dic, "ret_signIn");
    info.pv = base::stringOr(dic, "pv", "");
    return info;
}
