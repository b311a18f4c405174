#include "composer/publish/PublishReply.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

namespace publish_reply {

namespace {

constexpr const char* kSessionExpired = "session_error";

} // namespace

std::optional<std::string> publishedPostId(const base::Json& reply)
{
    if (!reply.is_object() || retOf(reply) == 0)
        return std::nullopt;
    const long long postId = base::longLongValue(reply, "post_id");
    if (postId <= 0)
        return std::nullopt;
    return std::to_string(postId);
}

void showBusy()
{
    BrintUtil::showMsg(QLLocalizable::localizedString("网络繁忙"), localized("提示"));
}

void showRefusal(const base::Json& reply, const std::string& failureTitle)
{
    const long long ret = reply.is_object() ? retOf(reply) : 0;
    const std::string msg = reply.is_object() ? base::stringOr(reply, "msg", "") : "";
    if (ret == 0 && !msg.empty() && msg != "null")
        BrintUtil::showMsg(
            QLLocalizable::localizedString("原因") + ":" + msg, QLLocalizable::localizedString(failureTitle));
    else
        showBusy();
}

void showPictureRefusal(const base::Json& reply)
{
    const bool answered = reply.is_object() && reply.contains("ret");
    const long long ret = answered ? retOf(reply) : 0;
    const base::Json* reason = answered ? base::find(reply, "msg") : nullptr;
    const std::string msg = reason && reason->is_string() ? reason->get<std::string>() : std::string();
    if (ret == 0 && msg == kSessionExpired)
        BrintUtil::showMsg(QLLocalizable::localizedString("会话超时！请重试."),
            QLLocalizable::localizedString("发表新话题失败"));
    else if (ret == 0 && !msg.empty() && msg != "null")
        BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + msg,
            QLLocalizable::localizedString("发表新话题失败"));
    else
        showBusy();
}

bool editTaken(const base::Json& reply)
{
    return reply.is_object() && retOf(reply) != 0;
}

std::shared_ptr<ui::ViewController> openPostPage(const std::shared_ptr<ui::NavigationController>& navigation,
    const std::string& postId, PostPageFlags flags)
{
    if (!navigation)
        return nullptr;
    base::Json parameters = {{"post_id", postId}, {"show_share_view", true}};
    if (flags.buyMoneyPost)
        parameters["buy_money_post"] = true;
    if (flags.buyGiftPost)
        parameters["buy_gift_post"] = true;
    // The page's own back item closes the whole presented stack when it shows its share view.
    auto page = ScreenRouter::shared().make(routes::kPost, parameters);
    if (!page)
        return nullptr;
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
    return page;
}

void openPublishedPost(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId,
    const base::Json& reply, PostPageFlags flags)
{
    if (!navigation)
        return;
    openPostPage(navigation, postId, flags);
    Praise::hudShowMessege(localized("发帖成功"), base::stringOr(reply, "point", "0"),
        base::stringOr(reply, "exp", "0"), navigation->view());
}

bool openPublishedOrRefuse(
    const std::shared_ptr<ui::NavigationController>& navigation, const base::Json& reply, PostPageFlags flags)
{
    if (const auto postId = publishedPostId(reply)) {
        openPublishedPost(navigation, *postId, reply, flags);
        return true;
    }
    showRefusal(reply, "发表新话题失败");
    return false;
}

std::shared_ptr<ui::NavigationController> hideProgress(ui::ViewController& screen)
{
    auto navigation = screen.navigationController();
    if (navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
    return navigation;
}

void postWithProgress(ui::ViewController& screen, const std::string& action, const base::Json& parameters,
    std::function<void(ui::ViewController&, const base::Json&)> onReply,
    std::function<void(ui::ViewController&)> giveBack)
{
    if (auto navigation = screen.navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    // The screen's scope keeps it alive while either block runs.
    screen.requestScope().add(KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction(action), "", parameters,
        [&screen, onReply = std::move(onReply)](const base::Json& reply) { onReply(screen, reply); },
        [&screen, giveBack = std::move(giveBack)](const net::HttpError&) {
            hideProgress(screen);
            showBusy();
            giveBack(screen);
        }));
}

} // namespace publish_reply
