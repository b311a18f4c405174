/*
 * Sorts a notice's url into a link kind and cuts out the parts that kind needs. Prefixes are tried
 * in a fixed order and the first match decides; a url that matches none comes back as a link with
 * its default values. The result depends on the url and the context alone, and a separate function
 * gathers that context from the running app.
 */
#include "messaging/notices/NoticeLinks.h"

#include "core/app/CommunitySite.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include <charconv>
#include <vector>

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The first two "/"-separated segments after a family's prefix.
std::pair<std::string_view, std::string_view> twoSegments(std::string_view tail)
{
    // "15/1/x" gives "15" and "1"; "15" alone gives an empty second part. Both are views into the
    // url, so callers copy what they keep.
    const size_t slash = tail.find('/');
    if (slash == std::string_view::npos)
        return {tail, {}};
    std::string_view second = tail.substr(slash + 1);
    return {tail.substr(0, slash), second.substr(0, second.find('/'))};
}

std::string_view lastComponent(std::string_view url)
{
    const size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

} // namespace

NoticeLink noticeLinkFor(std::string_view url, const NoticeLinkContext& context)
{
    NoticeLink link;
    // Joined without a separator, so the site must bring its own closing slash.
    const std::string app = context.site + "app/";
    const std::string& id = startsWith(url, app + context.appKind + "/") ? context.appKind : context.appId;
    const std::string family = app + id + "/";

    // The empty check matters: an empty page would be a prefix of every url.
    if (!context.shopOrderPage.empty() && startsWith(url, context.shopOrderPage)) {
        link.kind = NoticeLink::Kind::Web;
        link.first = context.shopOrderPage + "?uid=" + context.uid + "&app_kind=tolvex_" + id;
        return link;
    }
    if (startsWith(url, family + "post/")) {
        // The 5 is the length of "post/".
        const auto [segment, unused] = twoSegments(url.substr(family.size() + 5));
        if (segment.empty())
            return link;
        long long postId = 0;
        // Reads leading digits only: "88abc" gives 88, and no digits or a number too large leaves
        // 0.
        std::from_chars(segment.data(), segment.data() + segment.size(), postId);
        link.kind = NoticeLink::Kind::Post;
        link.first = std::string(segment);
        link.postId = postId;
        return link;
    }
    for (const auto& [word, kind] :
        {std::pair{"points/", NoticeLink::Kind::Points}, std::pair{"chat/", NoticeLink::Kind::Chat}}) {
        const std::string prefix = family + word;
        if (!startsWith(url, prefix))
            continue;
        const auto [first, second] = twoSegments(url.substr(prefix.size()));
        // Returns at once when a part is missing, so such a url does not fall through to the web
        // case.
        if (first.empty() || second.empty())
            return link;
        link.kind = kind;
        link.first = std::string(first);
        link.second = std::string(second);
        return link;
    }
    if (startsWith(url, family + "withdraw/")) {
        link.kind = NoticeLink::Kind::Withdraw;
        // Takes what follows the last slash, however deep: "withdraw/a/55" gives "55".
        link.first = std::string(lastComponent(url));
        return link;
    }
    if (startsWith(url, family + "trade/")) {
        link.kind = NoticeLink::Kind::Trade;
        link.first = std::string(lastComponent(url));
        return link;
    }
    // Must stay last, as the app's own links may begin with "http" too.
    if (startsWith(url, "http")) {
        link.kind = NoticeLink::Kind::Web;
        link.first = std::string(url);
    }
    return link;
}

NoticeLinkContext currentNoticeLinkContext()
{
    // Filled by position, so the order must follow the fields of NoticeLinkContext.
    return {CommunitySite::communitySiteBase(), ApiUrl::getShopOrderPage(), QuilTools::getApp_kindNoTolvex(),
        QuilTools::getApp_kind(), BrintUtil::getUdidStr()};
}
