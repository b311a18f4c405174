#pragma once

#include <optional>
#include <string>
#include <string_view>

// Dates as seconds since 1970 (UTC), shown and read in the default time zone with ICU patterns
// ("yyyy-MM-dd HH:mm:ss", "MM-dd HH:mm", "YYYY" week year, ...) in the en_US_POSIX locale.
// Main thread use; the formatters are cached per pattern.
namespace base {

inline constexpr double kSecondsFrom1970To2001 = 978307200;

// The main loop's clock: the virtual clock in tests.
double secondsSince1970();
double secondsSince2001();

// The zone the client shows dates in. Until set it follows $TZ, else the system's zone.
// Returns false (and keeps the zone) for an unknown id; an empty id goes back to following $TZ.
bool setDefaultTimeZone(const std::string& id);
std::string defaultTimeZone();

// "" for a time that is not finite or out of the calendar's range, or a pattern ICU rejects.
std::string formatDate(double secondsSince1970, std::string_view pattern);
// Strict: the whole text must match the pattern and name a real date; nullopt otherwise.
std::optional<double> parseDate(std::string_view text, std::string_view pattern);

// Calendar fields of a date in the default zone. Month 1–12; weekday 1 = Sunday … 7 = Saturday.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;

    bool operator==(const DateComponents&) const = default;
};
DateComponents dateComponents(double secondsSince1970);

// Relative to secondsSince1970(), in the default zone.
bool isToday(double secondsSince1970);
bool isYesterday(double secondsSince1970);
bool isThisYear(double secondsSince1970);

} // namespace base
