/*
 * Compiles patterns through the ICU layer and runs them on UTF-16 copies of the UTF-8 text. The
 * searches go through one helper, which converts the text, clamps the range and hands each match
 * to a callback whose result decides whether to go on. Copies of a Regex share one compiled
 * pattern.
 */
#include "base/Regex.h"

#include "base/icu/IcuText.h"

#include <algorithm>

namespace base {

namespace detail {

struct RegexState {
    std::unique_ptr<IcuPattern> pattern;
};

} // namespace detail

std::string RegexMatch::text(std::string_view source, size_t group) const
{
    Utf16Range r = range(group);
    if (r.location == kNotFound)
        return {};
    return utf16Substring(source, r);
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options)
{
    detail::IcuText* icu = detail::icuText();
    if (!icu)
        return std::nullopt;
    auto state = std::make_shared<detail::RegexState>();
    state->pattern = icu->compile(toUtf16(pattern), options);
    // No Regex is made without a pattern, so the other methods use state_->pattern unchecked.
    if (!state->pattern)
        return std::nullopt;
    return Regex(std::move(state));
}

size_t Regex::numberOfCaptureGroups() const
{
    return state_->pattern->groups();
}

namespace {

// Searches `text` within `range` (clamped to it), calling `found` for each match until it returns
// false.
void search(detail::IcuPattern& pattern, std::string_view text, Utf16Range range,
    const std::function<bool(RegexMatch)>& found)
{
    std::u16string units = toUtf16(text);
    // A location equal to the size goes on, so a pattern that accepts empty text can still match
    // at the end.
    if (range.location > units.size())
        return;
    // Comparing with what remains, instead of adding location and length, keeps a huge length from
    // wrapping: 10 units, location 4 and length 100 end at 10.
    size_t end = range.location + std::min(range.length, units.size() - range.location);
    pattern.search(units, range.location, end, found);
}

} // namespace

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, Utf16Range searchRange) const
{
    std::optional<RegexMatch> first;
    search(*state_->pattern, text, searchRange, [&](RegexMatch match) {
        first = std::move(match);
        return false;
    });
    return first;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text, Utf16Range searchRange) const
{
    std::vector<RegexMatch> all;
    search(*state_->pattern, text, searchRange, [&](RegexMatch match) {
        all.push_back(std::move(match));
        return true;
    });
    return all;
}

void Regex::searchStretch(std::string_view stretch, size_t index, std::vector<RegexMatch>& all) const
{
    search(*state_->pattern, stretch, {0, kNotFound}, [&](RegexMatch match) {
        for (Utf16Range& range : match.ranges) {
            // A match at 2 in a stretch starting at 5 becomes 7; kNotFound must stay unshifted to
            // keep its meaning.
            if (range.location != kNotFound)
                range.location += index;
        }
        all.push_back(std::move(match));
        return true;
    });
}

bool Regex::matches(std::string_view text) const
{
    return state_->pattern->matches(toUtf16(text));
}

std::string Regex::replaceAll(std::string_view text, std::string_view templ) const
{
    std::optional<std::u16string> result = state_->pattern->replaceAll(toUtf16(text), toUtf16(templ));
    return result ? fromUtf16(*result) : std::string(text);
}

} // namespace base
