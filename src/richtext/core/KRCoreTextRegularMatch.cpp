#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/app/KRAppSetting.h"

#include "base/Regex.h"

#include <optional>
#include <string>

namespace {

// The host of the community site, as the base names it: "http://<host>/".
std::string siteHost()
{
    std::string base = KRAppSetting::communitySiteBase();
    constexpr std::string_view scheme = "http://";
    base.erase(0, scheme.size());
    if (!base.empty())
        base.pop_back();
    return base;
}

// The host is matched as it stands: a dot in it is a dot, not any character.
std::string literal(const std::string& text)
{
    std::string out = "\\Q";
    size_t from = 0;
    for (size_t end; (end = text.find("\\E", from)) != std::string::npos; from = end + 2)
        out += text.substr(from, end - from) + "\\E\\\\E\\Q";
    return out + text.substr(from) + "\\E";
}

const base::Regex* shortLinkPattern()
{
    // The bundle (and with it the host) is replaced between tests, so the pattern follows it.
    static std::string host;
    static std::optional<base::Regex> pattern;
    std::string current = siteHost();
    if (!pattern || current != host) {
        host = current;
        pattern = base::Regex::compile(
            "^http://" + literal(host) + "/[a-zA-Z0-9]{1,15}\\z", {.caseInsensitive = true});
    }
    return pattern ? &*pattern : nullptr;
}

const base::Regex* fixedPattern(int kind)
{
    static const std::optional<base::Regex> patterns[] = {
        base::Regex::compile("^\\[img:[0-9]{1,15}\\]\\z", {.caseInsensitive = true}),
        base::Regex::compile("^\\[yy:[0-9]{1,15}:[0-9]{1,15}\\]\\z", {.caseInsensitive = true}),
        base::Regex::compile("^\\[file:[0-9]{1,15}:[0-9.-Ee]{1,25}\\]\\z", {.caseInsensitive = true}),
    };
    const auto& pattern = patterns[kind == KRCoreTextRegularMatch::File ? 2 : kind - 1];
    return pattern ? &*pattern : nullptr;
}

} // namespace

int KRCoreTextRegularMatch::coreTextKindFromString(std::string_view text)
{
    if (text.empty())
        return Text;
    for (int kind : {Picture, Voice, ShortLink, File}) {
        const base::Regex* pattern = kind == ShortLink ? shortLinkPattern() : fixedPattern(kind);
        if (pattern && pattern->firstMatch(text))
            return kind;
    }
    return Text;
}
