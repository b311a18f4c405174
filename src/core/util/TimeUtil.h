#pragma once

#include "base/Json.h"

#include <string>

// Friendly time texts from Unix seconds, in the client's time zone, relative to the main loop's
// clock. The relative words ("刚刚", "分钟前", "小时前") come from the language bundle.
class TimeUtil {
public:
    // List form: "刚刚" under a minute (and for a future time), "<n>分钟前" under an hour,
    // "<n>小时前" under a day, else "MM-dd HH:mm"; "yyyy-MM-dd" for another year.
    static std::string getFriendlySimpleTime(long long time);
    // The same with "MM-dd" after a day and "yyyy-MM" for another year.
    // kept-uncalled: the short form of the list times; every list of ours shows the long one
    static std::string getPostTime(long long time);
    // "MM-dd HH:mm" within the current year, else "yyyy-MM-dd".
    static std::string getFriendlyTime(long long time);
    // The service sends times as numbers or numeric texts.
    static std::string getFriendlySimpleTime(const base::Json& time);
    static std::string getFriendlyTime(const base::Json& time);

    // Less than a day ago (a future time counts as inside).
    static bool is24Inner(long long time);
    static long long getCurrentTimestamp();
    static double getCurrentTimestampDouble();
    // "yyyy" of the date.
    // kept-uncalled: one of the date texts; no screen shows a year alone
    static std::string getDateYearStr(double date);
    // Seconds of a "yyyy-MM-dd HH:mm:ss.SSS" text; 0 when it does not parse.
    static double getTimeIntervalFromString(const std::string& text);
};
