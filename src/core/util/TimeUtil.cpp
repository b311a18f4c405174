/*
 * Turns Unix seconds into short display texts and supplies the clock they are measured against.
 * The two list forms share friendly(), which picks the wording from the age and takes its two date
 * patterns from the caller, while getFriendlyTime chooses by calendar year alone. The Json
 * overloads read a number and hand it to the plain ones.
 */
#include "core/util/TimeUtil.h"

#include "core/util/QLLocalizable.h"

#include "base/Dates.h"
#include "base/JsonValue.h"

#include <cmath>
#include <limits>

namespace {

// now − time, saturating: the service may send any number.
long long secondsSince(long long time)
{
    long long difference = 0;
    // With the clock past 1970 only a negative time can overflow: now minus the smallest long long
    // is too large and becomes the maximum, a very old time.
    if (__builtin_sub_overflow(TimeUtil::getCurrentTimestamp(), time, &difference))
        return time < 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    return difference;
}

bool sameYearAsNow(long long time)
{
    double seconds = static_cast<double>(time);
    return base::dateComponents(seconds).year == base::dateComponents(base::secondsSince1970()).year;
}

std::string friendly(long long time, const char* otherYear, const char* olderThanADay)
{
    // The year is tested before the age, so at 00:05 on 1 January a time from 23:58 the evening
    // before shows as a date, not as seven minutes ago.
    if (!sameYearAsNow(time))
        return base::formatDate(static_cast<double>(time), otherYear);
    long long d = secondsSince(time);
    if (d < 60)
        return QLLocalizable::localizedString("刚刚");
    if (d < 3600)
        return std::to_string(d / 60) + QLLocalizable::localizedString("分钟前");
    // Integer division rounds down: 7300 seconds give 7300 / 3600 = 2 hours.
    if (d <= 86399)
        return std::to_string(d / 3600) + QLLocalizable::localizedString("小时前");
    return base::formatDate(static_cast<double>(time), olderThanADay);
}

} // namespace

std::string TimeUtil::getFriendlySimpleTime(long long time)
{
    return friendly(time, "yyyy-MM-dd", "MM-dd HH:mm");
}

std::string TimeUtil::getPostTime(long long time)
{
    return friendly(time, "yyyy-MM", "MM-dd");
}

std::string TimeUtil::getFriendlyTime(long long time)
{
    return base::formatDate(static_cast<double>(time), sameYearAsNow(time) ? "MM-dd HH:mm" : "yyyy-MM-dd");
}

std::string TimeUtil::getFriendlySimpleTime(const base::Json& time)
{
    return getFriendlySimpleTime(base::longLongValue(time));
}

std::string TimeUtil::getFriendlyTime(const base::Json& time)
{
    return getFriendlyTime(base::longLongValue(time));
}

bool TimeUtil::is24Inner(long long time)
{
    return secondsSince(time) < 86400;
}

long long TimeUtil::getCurrentTimestamp()
{
    return static_cast<long long>(std::trunc(base::secondsSince1970()));
}

double TimeUtil::getCurrentTimestampDouble()
{
    return base::secondsSince1970();
}

std::string TimeUtil::getDateYearStr(double date)
{
    return base::formatDate(date, "yyyy");
}

double TimeUtil::getTimeIntervalFromString(const std::string& text)
{
    return base::parseDate(text, "yyyy-MM-dd HH:mm:ss.SSS").value_or(0);
}
