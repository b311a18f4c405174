/*
 * Opens the screen a link stands for: a channel, a post or else a web page, tried in that order.
 * The result says whether the link was recognised and handed on.
 */
#include "posts/KRPostJumpTool.h"

#include "core/app/KRAppSetting.h"
#include "web/KRHtmlToApp.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <optional>

namespace {

// The rest of `url` after `prefix` when it is at least two characters long.
std::optional<std::string> idAfter(const std::string& url, const std::string& prefix)
{
    // The prefix test must come first, or the unsigned subtraction could wrap around. After
    // ".../post/", "42" is taken as an id and "7" is not.
    if (!base::startsWith(url, prefix) || url.size() - prefix.size() < 2)
        return std::nullopt;
    return url.substr(prefix.size());
}

} // namespace

bool KRPostJumpTool::intoAdPageWithUrlStr(
    const std::string& url, const std::shared_ptr<ui::ViewController>& vc)
{
    if (!vc)
        return false;
    const std::string bbs
        = KRAppSetting::communitySiteBase() + "bbs/" + base::Bundle::main().infoString("app_kind");
    if (auto id = idAfter(url, bbs + "/channel/")) {
        KRHtmlToApp::toPindaoVCWithPindaoId(base::longLongValue(base::Json(*id)), vc);
        return true;
    }
    if (auto id = idAfter(url, bbs + "/post/")) {
        KRHtmlToApp::toPostVCWithPostId(base::longLongValue(base::Json(*id)), vc);
        return true;
    }
    // Tested last because community links may begin with "http" too; one whose id was too short
    // also ends up here as a web page.
    if (base::startsWith(url, "http")) {
        KRHtmlToApp::toWebVCWithUrlStr(url, vc);
        return true;
    }
    return false;
}
