/*
 * Reads the service's JSON into plain records and compares dotted version texts. Text fields pass
 * through one helper, so a missing or oddly typed one becomes an empty text instead of failing the
 * whole reply; the detail reader builds its steps with the step reader. The row height rests on
 * the version comparison, which splits both texts into numbers and walks them side by side.
 */
#include "wallet/withdraw/WithdrawRecords.h"

#include "core/util/Amount.h"

#include "base/JsonValue.h"

#include <charconv>

#include <sys/utsname.h>

namespace {

// A text field: a text as it is, a number as its text, anything else (missing, null) empty.
std::string fieldText(const base::Json& dic, const char* key)
{
    const base::Json* value = base::find(dic, key);
    if (!value || !(value->is_string() || value->is_number()))
        return "";
    return base::stringValue(*value);
}

// The leading number of each dot-separated component.
std::vector<long long> versionComponents(const std::string& version)
{
    std::vector<long long> out;
    size_t start = 0;
    // `<=` gives an empty text, or the end after a last dot, a component of its own: "" becomes
    // {0} and "8." becomes {8, 0}.
    while (start <= version.size()) {
        size_t dot = version.find('.', start);
        if (dot == std::string::npos)
            dot = version.size();
        long long number = 0;
        // Reading stops at the first character that is no digit, and `number` stays 0 when no
        // digit leads or the value overflows: "5-generic" gives 5, "rc1" gives 0.
        std::from_chars(version.data() + start, version.data() + dot, number);
        out.push_back(number);
        start = dot + 1;
    }
    return out;
}

// The platform's system version text (the kernel's release here).
std::string systemVersion()
{
    utsname name{};
    // When `uname` fails the text is empty, which compares as version 0 and so gets the 123 row.
    return uname(&name) == 0 ? std::string(name.release) : std::string();
}

} // namespace

TRMDepositRecord TRMDepositRecord::modelWithDic(const base::Json& dic)
{
    TRMDepositRecord record;
    record.uid = fieldText(dic, "uid");
    record.alipay = fieldText(dic, "alipay");
    record.reason = fieldText(dic, "reason");
    record.status = base::longLongValue(dic, "status");
    record.create_time = fieldText(dic, "create_time");
    record.draw_id = fieldText(dic, "draw_id");
    record.draw_money = fieldText(dic, "draw_money");
    record.order_sn = fieldText(dic, "order_sn");
    record.app_kind = fieldText(dic, "app_kind");
    record.estimate_time = fieldText(dic, "estimate_time");
    return record;
}

double TRMDepositRecord::cellHeight(const std::string& systemVersion)
{
    return compareVersions(systemVersion, "8.0") < 0 ? 123 : 117;
}

double TRMDepositRecord::cellHeight()
{
    return cellHeight(systemVersion());
}

std::string TRMDepositRecord::moneyText(const std::string& drawMoney)
{
    // The exact reader rounds the fen half up, as "%.02f" of the amount would show it.
    return "¥ " + Money::typed(drawMoney).value_or(Money()).text();
}

TRMTimeLineModel TRMTimeLineModel::modelWithDic(const base::Json& dic)
{
    TRMTimeLineModel step;
    step.title = fieldText(dic, "title");
    step.time = fieldText(dic, "time");
    step.status = base::longLongValue(dic, "status");
    step.reason = fieldText(dic, "reason");
    step.order_sn = fieldText(dic, "order_sn");
    return step;
}

WithdrawDetail WithdrawDetail::modelWithDic(const base::Json& dic)
{
    WithdrawDetail detail;
    // Steps keep the order of the reply; nothing here sorts them.
    if (const base::Json* list = base::find(dic, "audit_list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                detail.steps.push_back(TRMTimeLineModel::modelWithDic(item));
    detail.draw_money = fieldText(dic, "draw_money");
    detail.alipay = fieldText(dic, "alipay");
    detail.state = base::longLongValue(dic, "state");
    return detail;
}

int compareVersions(const std::string& a, const std::string& b)
{
    const std::vector<long long> left = versionComponents(a);
    const std::vector<long long> right = versionComponents(b);
    // Runs to the longer list, the shorter one padded with zeros: "8" equals "8.0", while "8"
    // against "8.0.1" ties twice and then gives 0 < 1, so -1.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const long long l = i < left.size() ? left[i] : 0;
        const long long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
