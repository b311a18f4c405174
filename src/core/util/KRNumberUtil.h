#pragma once

#include "base/Json.h"

#include <string>

// Short count texts in the member's language: "9999", "1.2万", "123万", "0.1亿", "12亿"; in English
// "12.3K", "1.2M".
class KRNumberUtil {
public:
    static std::string shortStringByInteger(long long n);
    // The argument read as an integer (text or number).
    static std::string shortStringByString(const std::string& text);
    // kept-uncalled: the count text of a reply's number, beside the integer and text forms
    static std::string shortStringByNumber(const base::Json& number);
    // Chinese and Tibetan count in ten thousands and hundred millions; other languages in thousands.
    static bool countsInTenThousands();
};
