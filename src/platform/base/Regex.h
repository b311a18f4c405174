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
    // The matches allMatches finds in the whole text, found by searching only the stretches between
    // characters that no match can hold (`outside(text, byte, codePoint)`), and of those only the
    // ones `mayHold(stretch)` lets through. The pattern must match no empty string, and what it
    // looks at past a match must read the same on any character outside as at the end of the text:
    // then no match spans such a character, and a long text costs a fraction of a whole search.
    // Text that is not well-formed UTF-8 is searched whole.
    template <typename Outside, typename MayHold>
    std::vector<RegexMatch> allMatchesBetween(std::string_view text, Outside outside, MayHold mayHold) const
    {
        std::vector<RegexMatch> all;
        size_t start = 0, startIndex = 0, index = 0;
        for (size_t at = 0; at < text.size();) {
            const auto byte = static_cast<unsigned char>(text[at]);
            utf8::Sequence sequence{byte, 1};
            if (byte >= 0xE1 && byte <= 0xEF && byte != 0xED && at + 2 < text.size()
                && (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80
                && (static_cast<unsigned char>(text[at + 2]) & 0xC0) == 0x80) {
                // Three bytes, the most of a Chinese text: well-formed for these leads.
                sequence = {static_cast<char32_t>((byte & 0x0Fu) << 12
                                | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6
                                | (static_cast<unsigned char>(text[at + 2]) & 0x3Fu)),
                    3};
            } else if (byte >= 0x80) {
                sequence = utf8::read(text, at);
                if (sequence.length == 0)
                    return allMatches(text);
            }
            const size_t units = sequence.codePoint > 0xFFFF ? 2 : 1;
            if (outside(text, at, sequence.codePoint)) {
                if (at > start && mayHold(text.substr(start, at - start)))
                    searchStretch(text.substr(start, at - start), startIndex, all);
                start = at + sequence.length;
                startIndex = index + units;
            }
            at += sequence.length;
            index += units;
        }
        if (start < text.size() && mayHold(text.substr(start)))
            searchStretch(text.substr(start), startIndex, all);
        return all;
    }
    // Whether the whole text matches.
    bool matches(std::string_view text) const;
    // Replaces every match with `templ` ($0, $1 … refer to groups; \ escapes). On a bad template the
    // text is returned unchanged.
    std::string replaceAll(std::string_view text, std::string_view templ) const;

private:
    // Adds the matches in `stretch`, which starts at UTF-16 index `index` of the whole text.
    void searchStretch(std::string_view stretch, size_t index, std::vector<RegexMatch>& all) const;
    explicit Regex(std::shared_ptr<detail::RegexState> state)
        : state_(std::move(state))
    {
    }
    std::shared_ptr<detail::RegexState> state_;
};

} // namespace base
