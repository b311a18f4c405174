#include "base/Regex.h"

#include <unicode/regex.h>

#include <algorithm>
#include <mutex>

namespace base {

namespace detail {

struct RegexState {
    std::unique_ptr<icu::RegexPattern> pattern;
    size_t groups = 0;
    // One matcher reused by every call: creating one costs more than most searches.
    std::mutex mutex;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

} // namespace detail

namespace {

// The state's matcher reset to `units`, which must outlive its use. Each call resets it before use,
// so it never reads a previous call's (freed) text. Call with the state's mutex held.
icu::RegexMatcher& prepare(detail::RegexState& state, const icu::UnicodeString& units)
{
    return state.matcher->reset(units);
}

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

// ICU strings hold at most INT32_MAX units.
std::optional<icu::UnicodeString> alias(const std::u16string& buffer)
{
    if (buffer.size() > static_cast<size_t>(INT32_MAX))
        return std::nullopt;
    return icu::UnicodeString(false, buffer.data(), static_cast<int32_t>(buffer.size()));
}

// Searches `text` within `range`, calling `found` for each match until it returns false.
template <typename Found>
void search(detail::RegexState& state, std::string_view text, Utf16Range range, Found found)
{
    std::u16string buffer = toUtf16(text);
    auto units = alias(buffer);
    if (!units)
        return;
    std::lock_guard lock(state.mutex);
    icu::RegexMatcher& matcher = prepare(state, *units);
    if (range.location > buffer.size())
        return;
    size_t limit = range.location + std::min(range.length, buffer.size() - range.location);
    UErrorCode status = U_ZERO_ERROR;
    matcher.region(static_cast<int64_t>(range.location), static_cast<int64_t>(limit), status);
    while (U_SUCCESS(status) && matcher.find(status) && U_SUCCESS(status)) {
        if (!found(currentMatch(matcher)))
            break;
    }
}

} // namespace

std::string RegexMatch::text(std::string_view source, size_t group) const
{
    Utf16Range r = range(group);
    if (r.location == kNotFound)
        return {};
    return utf16Substring(source, r);
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dotAll)
        flags |= UREGEX_DOTALL;
    if (options.multiline)
        flags |= UREGEX_MULTILINE;
    std::u16string units = toUtf16(pattern);
    UParseError parseError;
    UErrorCode status = U_ZERO_ERROR;
    auto source = alias(units);
    if (!source)
        return std::nullopt;
    auto state = std::make_shared<detail::RegexState>();
    state->pattern.reset(icu::RegexPattern::compile(*source, flags, parseError, status));
    if (U_FAILURE(status) || !state->pattern)
        return std::nullopt;
    state->matcher.reset(state->pattern->matcher(status));
    if (U_FAILURE(status) || !state->matcher)
        return std::nullopt;
    state->groups = static_cast<size_t>(state->matcher->groupCount());
    return Regex(std::move(state));
}

size_t Regex::numberOfCaptureGroups() const
{
    return state_->groups;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, Utf16Range searchRange) const
{
    std::optional<RegexMatch> first;
    search(*state_, text, searchRange, [&](RegexMatch match) {
        first = std::move(match);
        return false;
    });
    return first;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text, Utf16Range searchRange) const
{
    std::vector<RegexMatch> all;
    search(*state_, text, searchRange, [&](RegexMatch match) {
        all.push_back(std::move(match));
        return true;
    });
    return all;
}

bool Regex::matches(std::string_view text) const
{
    std::u16string buffer = toUtf16(text);
    auto units = alias(buffer);
    if (!units)
        return false;
    std::lock_guard lock(state_->mutex);
    UErrorCode status = U_ZERO_ERROR;
    return prepare(*state_, *units).matches(status) && U_SUCCESS(status);
}

std::string Regex::replaceAll(std::string_view text, std::string_view templ) const
{
    std::u16string buffer = toUtf16(text);
    std::u16string replacement = toUtf16(templ);
    auto units = alias(buffer);
    auto replacementUnits = alias(replacement);
    if (!units || !replacementUnits)
        return std::string(text);
    std::lock_guard lock(state_->mutex);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = prepare(*state_, *units).replaceAll(*replacementUnits, status);
    if (U_FAILURE(status))
        return std::string(text);
    return fromUtf16(std::u16string_view(result.getBuffer(), static_cast<size_t>(result.length())));
}

} // namespace base
