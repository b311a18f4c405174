// The text module: ICU (about ten thousand relocations and its data) is loaded by the first regular
// expression, date or grapheme split, not by every launch.
#include "base/icu/IcuText.h"

#include "base/Singleton.h"

#include <unicode/brkiter.h>
#include <unicode/calendar.h>
#include <unicode/regex.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/utext.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace base::detail {

namespace {

// --- Regular expressions ----------------------------------------------------------------------

// ICU strings hold at most INT32_MAX units.
std::optional<icu::UnicodeString> alias(std::u16string_view text)
{
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return std::nullopt;
    // The constructor with `false` (no NUL terminator promised) makes a read-only alias of the
    // caller's buffer, not a copy, so the buffer must outlive the returned string.
    return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

// Group 0 is the whole match, so groupCount() + 1 ranges are stored, all in UTF-16 units. A group
// that took no part in the match has start -1 and becomes {kNotFound, 0}: for (a)|(b) on "b" the
// ranges are {0, 1}, {kNotFound, 0}, {0, 1}.
RegexMatch currentMatch(icu::RegexMatcher& matcher)
{
    RegexMatch match;
    int32_t groups = matcher.groupCount();
    match.ranges.reserve(static_cast<size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        int64_t start = matcher.start64(g, status);
        int64_t end = matcher.end64(g, status);
        if (U_FAILURE(status) || start < 0 || end < start)
            match.ranges.push_back({kNotFound, 0});
        else
            match.ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
    }
    return match;
}

// One compiled pattern with one matcher, whose position and input change with each use; search,
// matches and replaceAll therefore hold the mutex from the reset to the last read of the matcher.
class Pattern final : public IcuPattern {
public:
    Pattern(std::unique_ptr<icu::RegexPattern> pattern, std::unique_ptr<icu::RegexMatcher> matcher)
        : pattern_(std::move(pattern))
        , matcher_(std::move(matcher))
        , groups_(static_cast<size_t>(matcher_->groupCount()))
    {
    }

    size_t groups() const override { return groups_; }

    // `found` runs with the mutex held, so it must not call search, matches or replaceAll on the
    // same pattern: std::mutex is not recursive.
    void search(std::u16string_view text, size_t begin, size_t end,
        const std::function<bool(RegexMatch)>& found) override
    {
        auto units = alias(text);
        if (!units)
            return;
        std::lock_guard lock(mutex_);
        icu::RegexMatcher& matcher = prepare(*units);
        if (begin > text.size())
            return;
        UErrorCode status = U_ZERO_ERROR;
        // An `end` past the text or before `begin` sets an error in status, and the loop below
        // then finds nothing. ICU's default bounds are anchoring and opaque: ^ can match at
        // `begin`, and a lookbehind does not see the units before it.
        matcher.region(static_cast<int64_t>(begin), static_cast<int64_t>(end), status);
        // The status is asked again after find, since a search can also fail midway, for instance
        // when backtracking runs out of stack.
        while (U_SUCCESS(status) && matcher.find(status) && U_SUCCESS(status)) {
            if (!found(currentMatch(matcher)))
                break;
        }
    }

    bool matches(std::u16string_view text) override
    {
        auto units = alias(text);
        if (!units)
            return false;
        std::lock_guard lock(mutex_);
        UErrorCode status = U_ZERO_ERROR;
        // The reset in prepare also drops a region left by an earlier search, so the match is
        // tried against the whole text.
        return prepare(*units).matches(status) && U_SUCCESS(status);
    }

    std::optional<std::u16string> replaceAll(std::u16string_view text, std::u16string_view templ) override
    {
        auto units = alias(text);
        auto replacement = alias(templ);
        if (!units || !replacement)
            return std::nullopt;
        std::lock_guard lock(mutex_);
        UErrorCode status = U_ZERO_ERROR;
        // The template is in ICU's syntax: $1 inserts a group and a backslash escapes the next
        // character. A reference to a group the pattern lacks sets an error, which becomes
        // nullopt.
        icu::UnicodeString result = prepare(*units).replaceAll(*replacement, status);
        if (U_FAILURE(status))
            return std::nullopt;
        return std::u16string(result.getBuffer(), static_cast<size_t>(result.length()));
    }

private:
    // The matcher reset to `units`, which must outlive its use. Each call resets it before use, so it
    // never reads a previous call's (freed) text. Call with the mutex held.
    icu::RegexMatcher& prepare(const icu::UnicodeString& units) { return matcher_->reset(units); }

    // Declared before the matcher so that it is destroyed after it: the matcher refers to this
    // pattern.
    std::unique_ptr<icu::RegexPattern> pattern_;
    // One matcher reused by every call: creating one costs more than most searches.
    std::mutex mutex_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
    // Declared after matcher_, because members are initialised in order of declaration and the
    // constructor reads the count from matcher_.
    size_t groups_;
};

// --- Dates ------------------------------------------------------------------------------------

// ICU's calendar covers about ±5.8 million years; stay well inside it.
constexpr double kMaxSeconds = 1e14;

// Together with std::equal_to<>, the transparent hash lets the format cache be searched by
// string_view, without building a std::string for each lookup.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The zone, the calendar and the cached formats must agree, so they change together in refresh,
// under the mutex. Code that uses them calls refresh first, directly or through format or
// components.
struct DateState {
    std::mutex mutex;
    std::string chosenZone; // empty: follow $TZ
    std::string zoneSource; // what `zone` was built from: the chosen id or $TZ
    // Kept beside zoneSource because the same text can come from either source, and only a $TZ
    // value has its leading ':' dropped.
    bool zoneWasChosen = false;
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::Calendar> calendar;
    // A pattern ICU rejects is cached as nullptr.
    std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>, TextHash, std::equal_to<>>
        formats;
};

// A fixed locale, so that month names, digits and parsing do not depend on the user's language
// settings.
const icu::Locale& posixLocale()
{
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

// createTimeZone does not fail on an id it does not know: it returns a zone that acts as GMT and
// is named Etc/Unknown. Only this check tells a misspelt id from a real one.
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
    // $TZ is read again at each call, so a change made while the process runs takes effect at the
    // next date operation.
    const char* tz = chosen ? nullptr : std::getenv("TZ");
    std::string_view source = chosen ? std::string_view(s.chosenZone) : std::string_view(tz ? tz : "");
    if (s.zone && chosen == s.zoneWasChosen && source == s.zoneSource)
        return;
    std::unique_ptr<icu::TimeZone> zone;
    // A $TZ value may begin with ':', as POSIX allows: ":Europe/Paris" is looked up as
    // "Europe/Paris".
    if (!source.empty())
        zone = zoneNamed(!chosen && source[0] == ':' ? source.substr(1) : source);
    // An unset $TZ, or one ICU does not know, falls back to the host's zone and then to GMT, so
    // s.zone is not null once refresh returns.
    if (!zone)
        zone.reset(icu::TimeZone::detectHostTimeZone());
    if (!zone)
        zone.reset(icu::TimeZone::getGMT()->clone());
    s.zone = std::move(zone);
    // The source text is stored even when its lookup failed, so that a bad $TZ is not looked up
    // again at each call.
    s.zoneSource = std::string(source);
    s.zoneWasChosen = chosen;
    UErrorCode status = U_ZERO_ERROR;
    s.calendar.reset(icu::Calendar::createInstance(*s.zone, posixLocale(), status));
    if (U_FAILURE(status))
        s.calendar.reset();
    // Each format holds its own copy of the zone, so the new one must be set in all of them. The
    // null entries are patterns ICU rejected.
    for (auto& [pattern, format] : s.formats) {
        if (format)
            format->setTimeZone(*s.zone);
    }
}

// The cached format for `pattern`, made on first use, or null if ICU rejects the pattern. Mutex
// held, and the pointer is to be used only while it is: a later call may clear the cache.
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
        // Strict parsing refuses fields out of range: with yyyy-MM-dd, 2023-02-30 is an error,
        // where a lenient format would read it as 2 March.
        created->setLenient(false);
        created->setTimeZone(*s.zone);
    }
    return s.formats.emplace(std::string(pattern), std::move(created)).first->second.get();
}

bool inRange(double seconds)
{
    return std::isfinite(seconds) && std::fabs(seconds) <= kMaxSeconds;
}

// Splits a time into the fields of the current zone; mutex held. It leaves the shared calendar set
// to `seconds`, so a caller must not count on the calendar's time across a call.
std::optional<DateComponents> components(DateState& s, double seconds)
{
    if (!inRange(seconds))
        return std::nullopt;
    refresh(s);
    if (!s.calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& calendar = *s.calendar;
    // ICU counts milliseconds since 1970, the callers seconds.
    calendar.setTime(seconds * 1000.0, status);
    DateComponents c;
    c.year = calendar.get(UCAL_YEAR, status);
    // ICU numbers months from 0 but days from 1. Weekdays run from 1 for Sunday to 7 for Saturday,
    // so 0 seconds in GMT gives 1970, 1, 1 and weekday 5, a Thursday.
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

// --- The module's one instance ----------------------------------------------------------------

class Icu final : public IcuText {
public:
    std::unique_ptr<IcuPattern> compile(std::u16string_view pattern, RegexOptions options) override
    {
        uint32_t flags = 0;
        if (options.caseInsensitive)
            flags |= UREGEX_CASE_INSENSITIVE;
        if (options.dotAll)
            flags |= UREGEX_DOTALL;
        if (options.multiline)
            flags |= UREGEX_MULTILINE;
        auto source = alias(pattern);
        if (!source)
            return nullptr;
        UParseError parseError;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(*source, flags, parseError, status));
        if (U_FAILURE(status) || !compiled)
            return nullptr;
        // Creating the matcher here turns its failure into a null result of compile, so a Pattern
        // has a matcher from the start.
        std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
        if (U_FAILURE(status) || !matcher)
            return nullptr;
        // Moving the unique_ptr leaves the RegexPattern at its address, so the matcher's reference
        // to it stays good.
        return std::make_unique<Pattern>(std::move(compiled), std::move(matcher));
    }

    bool setDefaultTimeZone(const std::string& id) override
    {
        std::lock_guard lock(dates_.mutex);
        // An unknown id is refused before anything changes, so the earlier zone stays in force. An
        // empty id goes back to $TZ and registers no reset, so the reset's own call adds no
        // further one.
        if (!id.empty() && !zoneNamed(id))
            return false;
        dates_.chosenZone = id;
        refresh(dates_);
        // The zone follows $TZ again after a process reset; the formats stay, they are only a cache.
        if (!id.empty())
            registerReset(&dates_, [this] { setDefaultTimeZone(""); });
        return true;
    }

    std::string defaultTimeZone() override
    {
        std::lock_guard lock(dates_.mutex);
        refresh(dates_);
        icu::UnicodeString id;
        std::string out;
        dates_.zone->getID(id).toUTF8String(out);
        return out;
    }

    std::string formatDate(double secondsSince1970, std::string_view pattern) override
    {
        // An empty result stands for both a time out of range and a pattern ICU rejects.
        if (!inRange(secondsSince1970))
            return {};
        std::lock_guard lock(dates_.mutex);
        icu::SimpleDateFormat* f = format(dates_, pattern);
        if (!f)
            return {};
        icu::UnicodeString text;
        f->format(secondsSince1970 * 1000.0, text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }

    std::optional<double> parseDate(std::string_view text, std::string_view pattern) override
    {
        if (text.empty())
            return std::nullopt;
        std::lock_guard lock(dates_.mutex);
        icu::SimpleDateFormat* f = format(dates_, pattern);
        if (!f)
            return std::nullopt;
        icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
        icu::ParsePosition position(0);
        UDate date = f->parse(input, position);
        // The whole text must be used up, as ICU stops quietly at the first character the pattern
        // does not cover: with yyyy-MM-dd, "2024-05-01x" ends at index 10 of 11 and is refused.
        if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
            return std::nullopt;
        return date / 1000.0;
    }

    DateComponents dateComponents(double secondsSince1970) override
    {
        std::lock_guard lock(dates_.mutex);
        // A time that cannot be split gives default DateComponents, not an error.
        return components(dates_, secondsSince1970).value_or(DateComponents{});
    }

    bool isToday(double secondsSince1970) override
    {
        double now = secondsSince1970Now();
        // One lock covers both calls, so setDefaultTimeZone cannot change the zone between the two
        // days compared.
        std::lock_guard lock(dates_.mutex);
        auto date = components(dates_, secondsSince1970);
        auto today = components(dates_, now);
        return date && today && sameDay(*date, *today);
    }

    bool isYesterday(double secondsSince1970) override
    {
        double now = secondsSince1970Now();
        std::lock_guard lock(dates_.mutex);
        auto date = components(dates_, secondsSince1970);
        if (!date || !inRange(now) || !dates_.calendar)
            return false;
        // Calendar arithmetic, so a day of 23 or 25 hours still counts as one.
        UErrorCode status = U_ZERO_ERROR;
        // The shared calendar can be overwritten here because `date` already holds its own fields.
        dates_.calendar->setTime(now * 1000.0, status);
        dates_.calendar->add(UCAL_DATE, -1, status);
        UDate yesterday = dates_.calendar->getTime(status);
        if (U_FAILURE(status))
            return false;
        // Yesterday goes back through components so that whole dates are compared, not spans of 24
        // hours: shortly after midnight on 1 March 2024, any time on 29 February counts.
        auto before = components(dates_, yesterday / 1000.0);
        return before && sameDay(*date, *before);
    }

    bool isThisYear(double secondsSince1970) override
    {
        double now = secondsSince1970Now();
        std::lock_guard lock(dates_.mutex);
        auto date = components(dates_, secondsSince1970);
        auto today = components(dates_, now);
        return date && today && date->year == today->year;
    }

    std::vector<Utf16Range> graphemeClusters(std::u16string_view text) override
    {
        std::vector<Utf16Range> ranges;
        UErrorCode status = U_ZERO_ERROR;
        // Building the iterator loads rule data; one per thread is kept.
        thread_local std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // The initialiser runs once per thread, so on later calls a failed creation shows as a
        // null iterator, not in status.
        status = U_ZERO_ERROR;
        icu::LocalUTextPointer utext(
            utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
        if (iterator)
            iterator->setText(utext.getAlias(), status);
        if (!iterator || U_FAILURE(status))
            return ranges;
        int32_t start = iterator->first();
        // Each boundary ends one cluster and starts the next, so the ranges adjoin and cover the
        // text. An 'e' followed by U+0301 gives the single range {0, 2}; an empty text has no
        // boundary after the first and gives no ranges.
        for (int32_t next = iterator->next(); next != icu::BreakIterator::DONE; next = iterator->next()) {
            ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(next - start)});
            start = next;
        }
        // The iterator must not keep pointing at this call's buffer.
        iterator->setText(icu::UnicodeString());
        return ranges;
    }

private:
    // Reads the clock under a name that the callers' parameter secondsSince1970 does not hide.
    static double secondsSince1970Now() { return base::secondsSince1970(); }

    DateState dates_;
};

} // namespace

} // namespace base::detail

// C linkage and default visibility keep the symbol's name plain and exported, so it can be looked
// up by name once the module is loaded. Initialisation of a local static is thread-safe, so first
// calls made at once share one instance.
extern "C" __attribute__((visibility("default"))) base::detail::IcuText* velmora_icu_text()
{
    // Never destroyed: callers on any thread may still hold patterns when the process ends.
    static base::detail::IcuText* icu = new base::detail::Icu();
    return icu;
}
