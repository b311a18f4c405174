/*
 * Takes a written post on to the paid step, or turns the reply of a publish request into what the
 * user sees. publishedPostId yields the id that openPublishedPost needs; without one,
 * showPublishRefusal picks the alert and falls back on showPublishBusy. Nothing is kept between
 * calls: each function works from its arguments alone.
 */
#include "composer/PostingPublish.h"

#include "composer/HNPNewPostViewController.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"

std::shared_ptr<HNPNewPostViewController> pushPaidStep(ui::ViewController& composer, const PaidStepPost& post)
{
    auto step = std::make_shared<HNPNewPostViewController>();
    step->setAttachmentCount(post.attachmentCount);
    step->setTitleStr(post.title);
    step->setKind_id(post.kindId);
    step->setContent(post.content);
    step->setGps_lng(post.longitude);
    step->setGps_lat(post.latitude);
    step->setAddr(post.place);
    step->setChannelName(post.channelName);
    step->setBuyMoneyPostChannel(post.buyMoneyPostChannel);
    step->setBuyGiftPostChannel(post.buyGiftPostChannel);
    // Each slot has its own size check, so with two previews the third setter is never called.
    const auto& previews = post.previews;
    if (previews.size() > 0)
        step->setShowImage1(previews[0]);
    if (previews.size() > 1)
        step->setShowImage2(previews[1]);
    if (previews.size() > 2)
        step->setShowImage3(previews[2]);
    // A composer outside a navigation stack still gets its filled step back, so a returned step is
    // no proof that it was pushed.
    if (auto navigation = composer.navigationController())
        navigation->pushViewController(step, true);
    return step;
}

std::optional<std::string> publishedPostId(const base::Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const long long ret = base::longLongValue(reply, "ret");
    const long long postId = base::longLongValue(reply, "post_id");
    // Both values must hold: ret 1 with post_id 57 gives "57", while ret 1 with post_id 0 gives
    // none.
    if (ret == 0 || postId <= 0)
        return std::nullopt;
    return std::to_string(postId);
}

void openPublishedPost(
    const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId, const base::Json& reply)
{
    if (!navigation)
        return;
    // The page's own back item closes the whole presented stack when it shows its share view.
    if (auto page = ScreenRouter::shared().make(routes::kPost, {{"post_id", postId}, {"show_share_view", true}})) {
        page->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(page, true);
    }
    // Runs even when the router made no page, since the post is published either way.
    Praise::hudShowMessege(
        "发帖成功", base::stringOr(reply, "point", "0"), base::stringOr(reply, "exp", "0"), navigation->view());
}

void showPublishBusy()
{
    BrintUtil::showMsg(QLLocalizable::localizedString("网络繁忙"), "提示");
}

void showPublishRefusal(const base::Json& reply)
{
    // A reply that is no object counts as ret 0 with an empty msg, and the empty msg then leads to
    // the busy alert. A non-zero ret ends there too, whatever its msg says.
    const long long ret = reply.is_object() ? base::longLongValue(reply, "ret") : 0;
    const std::string msg = reply.is_object() ? base::stringOr(reply, "msg", "") : "";
    if (ret == 0 && !msg.empty() && msg != "null")
        BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + msg,
            QLLocalizable::localizedString("发表新话题失败"));
    else
        showPublishBusy();
}
