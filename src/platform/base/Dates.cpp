#include "base/Dates.h"

#include "base/Clock.h"
#include "base/Singleton.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace base {

namespace {

// ICU's calendar covers about ±5.8 million years; stay well inside it.
constexpr double kMaxSeconds = 1e14;

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct DateState {
    std::mutex mutex;
    std::string chosenZone; // empty: follow $TZ
    std::string zoneSource; // what `zone` was built from: the chosen id or $TZ
    bool zoneWasChosen = false;
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::Calendar> calendar;
    // A pattern ICU rejects is cached as nullptr.
    std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>, TextHash, std::equal_to<>>
        formats;
};

DateState& state()
{
    static DateState s;
    return s;
}

const icu::Locale& posixLocale()
{
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

bool isUnknown(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    return zone.getID(id) == icu::UnicodeString(u"Etc/Unknown");
}

std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view id)
{
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), id.size()))));
    if (!zone || isUnknown(*zone))
        return nullptr;
    return zone;
}

// Brings the zone, the calendar and every cached format up to date. Mutex held.
void refresh(DateState& s)
{
    const bool chosen = !s.chosenZone.empty();
    const char* tz = chosen ? nullptr : std::getenv("TZ");
    std::string_view source = chosen ? std::string_view(s.chosenZone) : std::string_view(tz ? tz : "");
    if (s.zone && chosen == s.zoneWasChosen && source == s.zoneSource)
        return;
    std::unique_ptr<icu::TimeZone> zone;
    if (!source.empty())
        zone = zoneNamed(!chosen && source[0] == ':' ? source.substr(1) : source);
    if (!zone)
        zone.reset(icu::TimeZone::detectHostTimeZone());
    if (!zone)
        zone.reset(icu::TimeZone::getGMT()->clone());
    s.zone = std::move(zone);
    s.zoneSource = std::string(source);
    s.zoneWasChosen = chosen;
    UErrorCode status = U_ZERO_ERROR;
    s.calendar.reset(icu::Calendar::createInstance(*s.zone, posixLocale(), status));
    if (U_FAILURE(status))
        s.calendar.reset();
    for (auto& [pattern, format] : s.formats) {
        if (format)
            format->setTimeZone(*s.zone);
    }
}

icu::SimpleDateFormat* format(DateState& s, std::string_view pattern)
{
    refresh(s);
    if (auto it = s.formats.find(pattern); it != s.formats.end())
        return it->second.get();
    // Patterns come from code, so this stays small; the bound only guards against a runaway caller.
    if (s.formats.size() > 256)
        s.formats.clear();
    UErrorCode status = U_ZERO_ERROR;
    auto created = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())), posixLocale(),
        status);
    if (U_FAILURE(status)) {
        created.reset();
    } else {
        created->setLenient(false);
        created->setTimeZone(*s.zone);
    }
    return s.formats.emplace(std::string(pattern), std::move(created)).first->second.get();
}

bool inRange(double seconds)
{
    return std::isfinite(seconds) && std::fabs(seconds) <= kMaxSeconds;
}

std::optional<DateComponents> components(DateState& s, double seconds)
{
    if (!inRange(seconds))
        return std::nullopt;
    refresh(s);
    if (!s.calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& calendar = *s.calendar;
    calendar.setTime(seconds * 1000.0, status);
    DateComponents c;
    c.year = calendar.get(UCAL_YEAR, status);
    c.month = calendar.get(UCAL_MONTH, status) + 1;
    c.day = calendar.get(UCAL_DATE, status);
    c.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar.get(UCAL_MINUTE, status);
    c.second = calendar.get(UCAL_SECOND, status);
    c.weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return c;
}

bool sameDay(const DateComponents& a, const DateComponents& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

} // namespace

double secondsSince1970()
{
    return clock().wallTime();
}

double secondsSince2001()
{
    return secondsSince1970() - kSecondsFrom1970To2001;
}

bool setDefaultTimeZone(const std::string& id)
{
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    if (!id.empty() && !zoneNamed(id))
        return false;
    s.chosenZone = id;
    refresh(s);
    // The zone follows $TZ again after a process reset; the formats stay, they are only a cache.
    if (!id.empty())
        registerReset(&s, [] { setDefaultTimeZone(""); });
    return true;
}

std::string defaultTimeZone()
{
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    icu::UnicodeString id;
    std::string out;
    s.zone->getID(id).toUTF8String(out);
    return out;
}

std::string formatDate(double secondsSince1970, std::string_view pattern)
{
    if (!inRange(secondsSince1970))
        return {};
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    icu::SimpleDateFormat* f = format(s, pattern);
    if (!f)
        return {};
    icu::UnicodeString text;
    f->format(secondsSince1970 * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern)
{
    if (text.empty())
        return std::nullopt;
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    icu::SimpleDateFormat* f = format(s, pattern);
    if (!f)
        return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::ParsePosition position(0);
    UDate date = f->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date / 1000.0;
}

DateComponents dateComponents(double secondsSince1970)
{
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    return components(s, secondsSince1970).value_or(DateComponents{});
}

bool isToday(double secondsSince1970)
{
    double now = base::secondsSince1970();
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    auto date = components(s, secondsSince1970);
    auto today = components(s, now);
    return date && today && sameDay(*date, *today);
}

bool isYesterday(double secondsSince1970)
{
    double now = base::secondsSince1970();
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    auto date = components(s, secondsSince1970);
    if (!date || !inRange(now) || !s.calendar)
        return false;
    // Calendar arithmetic, so a day of 23 or 25 hours still counts as one.
    UErrorCode status = U_ZERO_ERROR;
    s.calendar->setTime(now * 1000.0, status);
    s.calendar->add(UCAL_DATE, -1, status);
    UDate yesterday = s.calendar->getTime(status);
    if (U_FAILURE(status))
        return false;
    auto before = components(s, yesterday / 1000.0);
    return before && sameDay(*date, *before);
}

bool isThisYear(double secondsSince1970)
{
    double now = base::secondsSince1970();
    DateState& s = state();
    std::lock_guard lock(s.mutex);
    auto date = components(s, secondsSince1970);
    auto today = components(s, now);
    return date && today && date->year == today->year;
}

} // namespace base
