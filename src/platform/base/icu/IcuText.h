#pragma once

#include "base/Dates.h"
#include "base/Regex.h"
#include "base/Utf16.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::detail {

// A compiled ICU regular expression, searched as UTF-16. Thread-safe.
class IcuPattern {
public:
    virtual ~IcuPattern() = default;
    virtual size_t groups() const = 0;
    // Each match of `text` inside [begin, end) in turn, until `found` returns false.
    virtual void search(
        std::u16string_view text, size_t begin, size_t end, const std::function<bool(RegexMatch)>& found)
        = 0;
    // Whether the whole text matches.
    virtual bool matches(std::u16string_view text) = 0;
    // nullopt on a bad template.
    virtual std::optional<std::u16string> replaceAll(std::u16string_view text, std::u16string_view templ) = 0;
};

// What the client asks of ICU: base/Regex.h, base/Dates.h and the grapheme clusters of base/Utf16.h
// forward here, and each answers as its header says.
class IcuText {
public:
    virtual ~IcuText() = default;

    // Null for a pattern ICU rejects.
    virtual std::unique_ptr<IcuPattern> compile(std::u16string_view pattern, RegexOptions options) = 0;

    virtual bool setDefaultTimeZone(const std::string& id) = 0;
    virtual std::string defaultTimeZone() = 0;
    virtual std::string formatDate(double secondsSince1970, std::string_view pattern) = 0;
    virtual std::optional<double> parseDate(std::string_view text, std::string_view pattern) = 0;
    virtual DateComponents dateComponents(double secondsSince1970) = 0;
    virtual bool isToday(double secondsSince1970) = 0;
    virtual bool isYesterday(double secondsSince1970) = 0;
    virtual bool isThisYear(double secondsSince1970) = 0;

    // Empty when ICU has no break rules.
    virtual std::vector<Utf16Range> graphemeClusters(std::u16string_view text) = 0;
};

// ICU, from the text module (base/icu), opened on first use from any thread; null when it cannot be
// opened (said once).
IcuText* icuText();

} // namespace base::detail

// The entry of the text module: the one IcuText of the process.
extern "C" base::detail::IcuText* velmora_icu_text();
