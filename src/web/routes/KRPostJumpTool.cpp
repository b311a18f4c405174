/*
 * Decides by the address what a tapped entry opens. One that begins with "http" goes to the site
 * page; otherwise the ids, row index and flags are gathered into a JSON object from which the post
 * page is made and pushed. The post-page variants differ only in the keys they add before that
 * shared push. Advertisement addresses take their own path, matched first against the site's
 * channel and post prefixes.
 */
#include "web/routes/KRPostJumpTool.h"

#include "core/app/CommunitySite.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

base::Json postParameters(const std::string& postId, long index)
{
    return {{"post_id", postId}, {"index", index}};
}

} // namespace

bool KRPostJumpTool::isWebAddress(const std::string& url)
{
    return base::startsWith(url, "http");
}

void KRPostJumpTool::openPostPage(base::Json parameters, Delegate delegate, const Screen& vc)
{
    // With no screen, or one outside a navigation stack, there is nothing to push on, so the call
    // ends quietly before a page is made.
    auto navigation = vc ? vc->navigationController() : nullptr;
    if (!navigation)
        return;
    // The braces fill PostPageParams in declaration order, parameters and then delegate;
    // opproveModel stays null, so a new field there belongs after these two.
    auto page
        = ScreenRouter::shared().make(postpage::kPostRoute, {std::move(parameters), std::move(delegate)});
    if (!page)
        return;
    navigation->pushViewController(page, true);
}

void KRPostJumpTool::intoPostPage(const std::string& postId, long index, Delegate delegate, const Screen& vc)
{
    openPostPage(postParameters(postId, index), std::move(delegate), vc);
}

void KRPostJumpTool::intoPostPage(
    const std::string& postId, const std::string& kindId, long index, Delegate delegate, const Screen& vc)
{
    auto parameters = postParameters(postId, index);
    parameters["kind_id"] = kindId;
    openPostPage(std::move(parameters), std::move(delegate), vc);
}

void KRPostJumpTool::intoWebPage(const std::string& url, const Screen& vc)
{
    ScreenRouter::shared().open(routes::kSiteListPage, {{"url", url}}, vc);
}

void KRPostJumpTool::intoPage(
    const std::string& postId, long index, Delegate delegate, const Screen& vc, const std::string& urlStr)
{
    if (isWebAddress(urlStr))
        intoWebPage(urlStr, vc);
    else
        intoPostPage(postId, index, std::move(delegate), vc);
}

void KRPostJumpTool::intoPage(const std::string& postId, const std::string& kindId, long index,
    Delegate delegate, const Screen& vc, const std::string& urlStr)
{
    if (isWebAddress(urlStr))
        intoWebPage(urlStr, vc);
    else
        intoPostPage(postId, kindId, index, std::move(delegate), vc);
}

void KRPostJumpTool::intoPage(const std::string& postId, const std::string& kindId, long index,
    Delegate delegate, const Screen& vc, const std::string& urlStr, bool buyMoneyPost, bool buyGiftPost)
{
    // The web page takes the address alone: the index, delegate and channel flags are dropped on
    // this branch.
    if (isWebAddress(urlStr))
        return intoWebPage(urlStr, vc);
    auto parameters = postParameters(postId, index);
    parameters["kind_id"] = kindId;
    parameters["buy_money_post"] = buyMoneyPost;
    parameters["buy_gift_post"] = buyGiftPost;
    openPostPage(std::move(parameters), std::move(delegate), vc);
}

void KRPostJumpTool::intoPageFMPost(const std::string& postId, const std::string& kindId, long index,
    Delegate delegate, const Screen& vc, const std::string& urlStr, bool FMPost)
{
    if (isWebAddress(urlStr))
        return intoWebPage(urlStr, vc);
    auto parameters = postParameters(postId, index);
    parameters["kind_id"] = kindId;
    parameters["fm_post"] = FMPost;
    openPostPage(std::move(parameters), std::move(delegate), vc);
}

bool KRPostJumpTool::intoAdPageWithUrlStr(const std::string& url, const Screen& vc)
{
    if (!vc)
        return false;
    const std::string bbs
        = CommunitySite::communitySiteBase() + "bbs/" + base::Bundle::main().infoString("app_kind");
    // An address of a site channel or post names its id after the prefix; a short one names nothing.
    for (const bool channel : {true, false}) {
        // The pieces are joined as they are, so the site base has to end in its own slash. With an
        // app kind of "x", the channel prefix ends in "bbs/x/channel/".
        const std::string prefix = bbs + (channel ? "/channel/" : "/post/");
        if (!base::startsWith(url, prefix))
            continue;
        const std::string rest = url.substr(prefix.size());
        // Returning, rather than going on with the loop, keeps a site address with a short id from
        // reaching the browser branch below. A rest of "7" stops here; "12" passes.
        if (rest.size() < 2)
            return false;
        // The id is still text, so it is wrapped as a JSON string for the numeric reader: "123"
        // becomes 123.
        const long long id = base::longLongValue(base::Json(rest));
        if (channel)
            KRHtmlToApp::toPindaoVCWithPindaoId(id, vc);
        else
            KRHtmlToApp::toPostVCWithPostId(id, vc);
        return true;
    }
    // Reached only when neither site prefix matched.
    if (!isWebAddress(url))
        return false;
    KRHtmlToApp::toWebVCWithUrlStr(url, vc);
    return true;
}
