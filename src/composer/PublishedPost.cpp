/*
 * Reads the reply to a new-post request and shows its outcome. publishedPostId separates success
 * from failure; its id goes to openPublishedPost, while showPublishFailure turns a reply without
 * one into an alert. No state is kept between the calls.
 */
#include "composer/PublishedPost.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"

namespace published {

std::optional<std::string> publishedPostId(const base::Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const long long ret = base::longLongValue(reply, "ret");
    const long long postId = base::longLongValue(reply, "post_id");
    if (ret == 0 || postId <= 0)
        return std::nullopt;
    return std::to_string(postId);
}

void showPublishFailure(const base::Json& reply)
{
    // The msg is read only from an object whose ret is 0. Any other reply, including the default
    // argument, leaves it empty and so gets the busy alert.
    const bool refused = reply.is_object() && base::longLongValue(reply, "ret") == 0;
    const std::string msg = refused ? base::stringOr(reply, "msg", "") : "";
    if (!msg.empty() && msg != "null")
        BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + msg,
            QLLocalizable::localizedString("发表新话题失败"));
    else
        BrintUtil::showMsg(QLLocalizable::localizedString("网络繁忙"), "提示");
}

void openPublishedPost(ui::NavigationController& navigation, const std::string& postId, const base::Json& reply)
{
    // The page's own back item closes the whole presented stack when it shows its share view.
    auto page = ScreenRouter::shared().make(routes::kPost, {{"post_id", postId}, {"show_share_view", true}});
    if (page) {
        page->hidesBottomBarWhenPushed = true;
        navigation.pushViewController(page, true);
    }
    // Shown over the navigation's view, so it appears even when the router made no page.
    Praise::hudShowMessege(
        "发帖成功", base::stringOr(reply, "point", "0"), base::stringOr(reply, "exp", "0"), navigation.view());
}

} // namespace published
