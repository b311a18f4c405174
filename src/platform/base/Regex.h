#pragma once

#include "base/Utf16.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

namespace detail {
struct RegexState;
}

// One match: the whole match and every capture group, as UTF-16 ranges of the searched text.
struct RegexMatch {
    // ranges[0] is the whole match, ranges[i] group i; a group that took no part has location
    // kNotFound and length 0.
    std::vector<Utf16Range> ranges;

    Utf16Range range(size_t group = 0) const
    {
        return group < ranges.size() ? ranges[group] : Utf16Range{kNotFound, 0};
    }
    // The text of `group` in `text` (the text that was searched); "" for a group that took no part.
    std::string text(std::string_view text, size_t group = 0) const;
};

struct RegexOptions {
    bool caseInsensitive = false;
    bool dotAll = false; // "." also matches line breaks
    bool multiline = false; // ^ and $ match at every line
};

// A compiled ICU regular expression (ICU syntax, as the client's patterns were written for).
// Text is searched as UTF-16, so ranges agree with base/Utf16.h; invalid UTF-8 reads as U+FFFD.
class Regex {
public:
    using Options = RegexOptions;

    // nullopt for a pattern that does not compile.
    static std::optional<Regex> compile(std::string_view pattern, Options options = {});

    size_t numberOfCaptureGroups() const;

    // The first match inside `searchRange` (clamped to the text); ^ and $ match at its edges.
    std::optional<RegexMatch> firstMatch(
        std::string_view text, Utf16Range searchRange = {0, kNotFound}) const;
    std::vector<RegexMatch> allMatches(std::string_view text, Utf16Range searchRange = {0, kNotFound}) const;
    // Whether the whole text matches.
    bool matches(std::string_view text) const;
    // Replaces every match with `templ` ($0, $1 … refer to groups; \ escapes). On a bad template the
    // text is returned unchanged.
    std::string replaceAll(std::string_view text, std::string_view templ) const;

private:
    explicit Regex(std::shared_ptr<detail::RegexState> state)
        : state_(std::move(state))
    {
    }
    std::shared_ptr<detail::RegexState> state_;
};

} // namespace base
