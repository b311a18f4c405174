#include "core/util/KRNumberUtil.h"

#include "base/JsonValue.h"

#include <cstdio>

namespace {

// The quotient goes through single precision before it is shown, so 10050 reads 1.0万, not 1.1万.
std::string format(const char* pattern, long long n, double unit)
{
    float quotient = static_cast<float>(static_cast<double>(n) / unit);
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<double>(quotient));
    return text;
}

} // namespace

std::string KRNumberUtil::shortStringByInteger(long long n)
{
    if (n <= 9999)
        return std::to_string(n);
    if (n <= 99999)
        return format("%.1f万", n, 10000.0);
    if (n <= 9999999)
        return format("%.0f万", n, 10000.0);
    if (n <= 999999999)
        return format("%.1f亿", n, 100000000.0);
    return format("%.0f亿", n, 100000000.0);
}

std::string KRNumberUtil::shortStringByString(const std::string& text)
{
    return shortStringByInteger(base::longLongValue(base::Json(text)));
}

std::string KRNumberUtil::shortStringByNumber(const base::Json& number)
{
    return shortStringByInteger(base::longLongValue(number));
}
