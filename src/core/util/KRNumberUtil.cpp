#include "core/util/KRNumberUtil.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "core/util/QLLocalizable.h"

#include <cstdio>

namespace {

// The quotient goes through single precision before it is shown, so 10050 reads 1.0万, not 1.1万.
std::string format(const std::string& pattern, long long n, double unit)
{
    float quotient = static_cast<float>(static_cast<double>(n) / unit);
    char text[64];
    std::snprintf(text, sizeof text, pattern.c_str(), static_cast<double>(quotient));
    return text;
}

// The unit word in the member's language ("%.1f万" is "ཁྲི་%.1f" in Tibetan); the key itself before a
// language is chosen.
std::string myriadPattern(const char* key)
{
    std::string pattern = localized(key);
    return pattern.empty() ? key : pattern;
}

} // namespace

// Chinese and Tibetan count in ten thousands (万, ཁྲི) and hundred millions (亿); other languages in
// thousands, millions and billions.
bool KRNumberUtil::countsInTenThousands()
{
    auto bundle = QLLocalizable::bundle();
    return !bundle || base::startsWith(bundle->code(), "zh") || base::startsWith(bundle->code(), "bo");
}

std::string KRNumberUtil::shortStringByInteger(long long n)
{
    if (n <= 9999)
        return std::to_string(n);
    if (!countsInTenThousands()) {
        if (n <= 99999)
            return format("%.1fK", n, 1e3);
        if (n <= 999999)
            return format("%.0fK", n, 1e3);
        if (n <= 99999999)
            return format("%.1fM", n, 1e6);
        if (n <= 999999999)
            return format("%.0fM", n, 1e6);
        return format("%.1fB", n, 1e9);
    }
    if (n <= 99999)
        return format(myriadPattern("%.1f万"), n, 1e4);
    if (n <= 9999999)
        return format(myriadPattern("%.0f万"), n, 1e4);
    if (n <= 999999999)
        return format(myriadPattern("%.1f亿"), n, 1e8);
    return format(myriadPattern("%.0f亿"), n, 1e8);
}

std::string KRNumberUtil::shortStringByString(const std::string& text)
{
    return shortStringByInteger(base::longLongValue(base::Json(text)));
}

std::string KRNumberUtil::shortStringByNumber(const base::Json& number)
{
    return shortStringByInteger(base::longLongValue(number));
}
