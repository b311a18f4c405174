// The link router's rules over addresses it does not handle (every page navigation of a browser asks
// them) against the same split, search and prefix work written inline with the site's base and
// service prefix at hand: the rules must add little to a navigation.
#include "web/KRHtmlToApp.h"

#include "richtext/core/KRCoreTextRegularMatch.h"

#include "core/app/CommunitySite.h"

#include "ui/WebView.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace link_rules_bench {

namespace {

const std::vector<std::string>& addresses()
{
    static const std::vector<std::string> list = [] {
        const char* const hosts[] = {"http://news.example.org/", "https://shop.example.com/item/",
            "http://127.0.0.1:8790/site/", "http://blog.example.net/2024/04/"};
        std::vector<std::string> out;
        for (int i = 0; i < 10000; ++i) {
            std::string url = hosts[i % 4] + std::string("page") + std::to_string(i)
                + ".html?from=list&n=" + std::to_string(i * 7);
            if (i % 10 == 0)
                url += "&next=http://elsewhere.example/";
            out.push_back(std::move(url));
        }
        return out;
    }();
    return list;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// What the rules do with an address none of them takes.
bool inlineRules(const std::string& url, const std::string& base, const std::string& kind)
{
    size_t first = url.find("http:");
    if (first != std::string::npos) {
        size_t start = first + 5;
        size_t second = url.find("http:", start);
        const std::string examined
            = "http:" + url.substr(start, second == std::string::npos ? std::string::npos : second - start);
        for (const std::string& pattern : {base + "bbs/" + kind, base + "app/" + kind,
                 base + "bbs/tolvex_" + kind, base + "app/tolvex_" + kind})
            if (examined.find(pattern) != std::string::npos)
                return true;
    }
    if (startsWith(url, "newtab:"))
        return true;
    return startsWith(url, base)
        && KRCoreTextRegularMatch::coreTextKindFromString(url) == KRCoreTextRegularMatch::ShortLink;
}

const bench::Pair kLinkRules("link-rules", [] {
    return bench::Sides{
        [] {
            for (const std::string& url : addresses())
                if (KRHtmlToApp::isSupPVRuleWithUrlStr(url, nullptr, nullptr, ui::WebFrame::mainFrame()))
                    return false;
            return true;
        },
        [] {
            const std::string base = CommunitySite::communitySiteBase();
            const std::string kind = KRHtmlToApp::servicePrefix();
            for (const std::string& url : addresses())
                if (inlineRules(url, base, kind))
                    return false;
            return true;
        }};
});

} // namespace

} // namespace link_rules_bench
