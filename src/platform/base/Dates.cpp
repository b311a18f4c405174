/*
 * Answers every date question through the ICU text module that detail::icuText() hands out; the
 * clock readings alone come straight from clock(). The module pointer may be null, so each call
 * tests it and falls back to a neutral answer: false, "UTC", an empty string, nullopt or zeroed
 * components.
 */
#include "base/Dates.h"

#include "base/Clock.h"
#include "base/icu/IcuText.h"

namespace base {

double secondsSince1970()
{
    return clock().wallTime();
}

double secondsSince2001()
{
    // Both counts share one clock reading and differ by a constant: a wall time of 978307260 gives
    // 60.
    return secondsSince1970() - kSecondsFrom1970To2001;
}

// The calendar, the zones and the patterns are ICU's, in the text module.

bool setDefaultTimeZone(const std::string& id)
{
    detail::IcuText* icu = detail::icuText();
    return icu && icu->setDefaultTimeZone(id);
}

std::string defaultTimeZone()
{
    detail::IcuText* icu = detail::icuText();
    return icu ? icu->defaultTimeZone() : "UTC";
}

std::string formatDate(double secondsSince1970, std::string_view pattern)
{
    detail::IcuText* icu = detail::icuText();
    return icu ? icu->formatDate(secondsSince1970, pattern) : std::string();
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern)
{
    detail::IcuText* icu = detail::icuText();
    return icu ? icu->parseDate(text, pattern) : std::nullopt;
}

DateComponents dateComponents(double secondsSince1970)
{
    detail::IcuText* icu = detail::icuText();
    // Without the module all fields stay 0; month 0 lies outside 1–12, so callers can tell it from
    // a real date.
    return icu ? icu->dateComponents(secondsSince1970) : DateComponents{};
}

bool isToday(double secondsSince1970)
{
    detail::IcuText* icu = detail::icuText();
    return icu && icu->isToday(secondsSince1970);
}

bool isYesterday(double secondsSince1970)
{
    detail::IcuText* icu = detail::icuText();
    return icu && icu->isYesterday(secondsSince1970);
}

bool isThisYear(double secondsSince1970)
{
    detail::IcuText* icu = detail::icuText();
    return icu && icu->isThisYear(secondsSince1970);
}

} // namespace base
