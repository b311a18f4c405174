#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/app/CommunitySite.h"

#include "base/Regex.h"
#include "base/Utf16.h"
#include "base/WholeNumber.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <string>

namespace {

constexpr std::string_view kPicture = "\\[img:[0-9]{1,15}\\]";
constexpr std::string_view kVoice = "\\[yy:[0-9]{1,15}:[0-9]{1,15}\\]";
// "[0-9.-Ee]" is the digits, the range "." to "E" and "e", as the writers' readers have always taken it.
constexpr std::string_view kFile = "\\[file:[0-9]{1,15}:[0-9.-Ee]{1,25}\\]";
// A short code is the whole rest of its link: one that goes on ("/site/guide.html", "/abc?x=1", a
// longer code) is another address, not a short link. Sentence marks after it are not the link's own
// unless more of the link follows them.
constexpr std::string_view kLinkCode = "/[a-zA-Z0-9]{1,15}"
                                       "(?![a-zA-Z0-9/#%&=+@_~\\-]|[.,:;!?]+[a-zA-Z0-9/#%&=+@_~\\-])";

constexpr base::RegexOptions kOptions{.caseInsensitive = true};

// The host of the community site, as its base names it: "http://<host>/".
std::string siteHost()
{
    std::string base = CommunitySite::communitySiteBase();
    constexpr std::string_view scheme = "http://";
    base.erase(0, scheme.size());
    if (!base.empty())
        base.pop_back();
    return base;
}

// The host is matched as it stands: a dot in it is a dot, not any character, so a look-alike host is
// never taken for the community site (its links are posted the member's session).
std::string literal(const std::string& text)
{
    std::string out = "\\Q";
    size_t from = 0;
    for (size_t end; (end = text.find("\\E", from)) != std::string::npos; from = end + 2)
        out += text.substr(from, end - from) + "\\E\\\\E\\Q";
    return out + text.substr(from) + "\\E";
}

std::optional<base::Regex> anchored(std::string_view pattern)
{
    // "$" also matches before one line break that ends the text: a tag followed by its line feed is
    // still that tag.
    return base::Regex::compile("^" + std::string(pattern) + "$", kOptions);
}

// The patterns that name the site host, compiled once per host (tests replace the bundle, and with it
// the host, between cases).
struct HostPatterns {
    std::string host;
    // The host holds no blank, control or non-ASCII character, so none of those is in a match.
    bool plainHost = false;
    std::optional<base::Regex> split;
    std::optional<base::Regex> shortLink;
};

std::shared_ptr<const HostPatterns> hostPatterns()
{
    static std::mutex mutex;
    static std::shared_ptr<const HostPatterns> current;
    std::string host = siteHost();
    std::lock_guard lock(mutex);
    if (!current || current->host != host) {
        auto patterns = std::make_shared<HostPatterns>();
        std::string link = "http://" + literal(host) + std::string(kLinkCode);
        // The group number of each alternative is its kind.
        patterns->split = base::Regex::compile("(" + std::string(kPicture) + ")|(" + std::string(kVoice)
                + ")|(" + link + ")|(" + std::string(kFile) + ")",
            kOptions);
        patterns->shortLink = anchored(link);
        patterns->plainHost = std::all_of(host.begin(), host.end(), [](char c) {
            return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80;
        });
        patterns->host = std::move(host);
        current = std::move(patterns);
    }
    return current;
}

const base::Regex* fixedPattern(int kind)
{
    static const std::optional<base::Regex> patterns[]
        = {anchored(kPicture), anchored(kVoice), anchored(kFile)};
    const auto& pattern = patterns[kind == KRCoreTextRegularMatch::File ? 2 : kind - 1];
    return pattern ? &*pattern : nullptr;
}

// Characters no tag or site link holds, nor the marks a link's end looks at: blanks, controls, Han
// ideographs, kana and CJK marks, and the full-width marks that are no digit.
bool outsideTags(std::string_view, size_t, char32_t c)
{
    return c <= 0x20 || (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF0F)
        || (c >= 0xFF1A && c <= 0xFF20);
}

// Every tag starts with "[", every site link holds "://".
bool mayHoldTag(std::string_view stretch)
{
    return stretch.find('[') != std::string_view::npos || stretch.find("://") != std::string_view::npos;
}

std::shared_ptr<KRCoreText> element(std::string string, int kind, int tag)
{
    auto text = std::make_shared<KRCoreText>();
    text->string = std::move(string);
    text->kind = kind;
    text->tag = tag;
    return text;
}

} // namespace

KRCoreTextArray KRCoreTextRegularMatch::arrayFromString(std::string_view text)
{
    KRCoreTextArray array;
    std::shared_ptr<const HostPatterns> patterns = hostPatterns();
    if (!patterns->split)
        return array;
    size_t cursor = 0; // UTF-16
    size_t cursorByte = 0;
    int tag = 0;
    const std::vector<base::RegexMatch> matches = patterns->plainHost
        ? patterns->split->allMatchesBetween(text, outsideTags, mayHoldTag)
        : patterns->split->allMatches(text);
    for (const base::RegexMatch& match : matches) {
        const base::Utf16Range whole = match.range();
        const size_t startByte
            = cursorByte + base::utf8OffsetForUtf16(text.substr(cursorByte), whole.location - cursor);
        // Not always ASCII: without case, a link code's "k" also matches the Kelvin sign.
        const size_t endByte = startByte + base::utf8OffsetForUtf16(text.substr(startByte), whole.length);
        if (whole.location != cursor)
            array.push_back(
                element(std::string(text.substr(cursorByte, startByte - cursorByte)), Text, tag++));
        int kind = Text;
        for (size_t group = 1; group <= 4; ++group) {
            if (match.range(group).location != base::kNotFound) {
                kind = static_cast<int>(group);
                break;
            }
        }
        array.push_back(element(std::string(text.substr(startByte, endByte - startByte)), kind, tag++));
        cursor = whole.end();
        cursorByte = endByte;
    }
    if (cursorByte < text.size())
        array.push_back(element(std::string(text.substr(cursorByte)), Text, tag));
    return array;
}

std::optional<KRCoreTextArray> KRCoreTextRegularMatch::arrayFromString(const base::Json* text)
{
    if (!text || !text->is_string())
        return std::nullopt;
    return arrayFromString(std::string_view(text->get_ref<const std::string&>()));
}

int KRCoreTextRegularMatch::coreTextKindFromString(std::string_view text)
{
    if (text.empty())
        return Text;
    std::shared_ptr<const HostPatterns> patterns;
    for (int kind : {Picture, Voice, ShortLink, File}) {
        const base::Regex* pattern = nullptr;
        if (kind == ShortLink) {
            patterns = hostPatterns();
            pattern = patterns->shortLink ? &*patterns->shortLink : nullptr;
        } else {
            pattern = fixedPattern(kind);
        }
        if (pattern && pattern->firstMatch(text))
            return kind;
    }
    return Text;
}

std::optional<long long> KRCoreTextRegularMatch::pictureIdFromTag(std::string_view tag)
{
    constexpr std::string_view kOpen = "[img:";
    constexpr size_t kMostDigits = 15;
    if (!tag.starts_with(kOpen) || !tag.ends_with(']'))
        return std::nullopt;
    const std::string_view digits = tag.substr(kOpen.size(), tag.size() - kOpen.size() - 1);
    if (digits.empty() || digits.size() > kMostDigits || !base::onlyDigits(digits))
        return std::nullopt;
    long long id = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return id > 0 ? std::optional<long long>(id) : std::nullopt;
}

bool KRCoreTextRegularMatch::isExistRegularMatchFromString(
    std::string_view text, std::string_view regularString)
{
    std::optional<base::Regex> pattern = base::Regex::compile(regularString, kOptions);
    return pattern && pattern->firstMatch(text).has_value();
}
