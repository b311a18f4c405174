/*
 * Carries a publish request from the progress display to its outcome on screen. postWithProgress
 * shows the display and sends; an answer goes to the caller's block, which can use hideProgress
 * and then openPublishedOrRefuse to open the new post or explain the refusal. A request that ends
 * without an answer shows the busy message and hands control back to the screen.
 */
#include "composer/publish/PublishReply.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"

namespace publish_reply {

namespace {

constexpr const char* kSessionExpired = "session_error";

} // namespace

void showBusy()
{
    BrintUtil::showMsg(QLLocalizable::localizedString("网络繁忙"), localized("提示"));
}

// `failureTitle` is a localisation key, while the reason is shown as it came. With no reason the
// busy message appears under its own title and `failureTitle` goes unused.
void showRefusal(const PublishAnswer& answer, const std::string& failureTitle)
{
    if (!answer.reason.empty())
        BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + answer.reason,
            QLLocalizable::localizedString(failureTitle));
    else
        showBusy();
}

void showPictureRefusal(const PublishAnswer& answer)
{
    // Reads `textReason`, not the `reason` that showRefusal uses. The text "null" counts as no
    // reason, so it leads to the busy message just as an empty one does.
    const std::string& msg = answer.textReason;
    if (msg == kSessionExpired)
        BrintUtil::showMsg(QLLocalizable::localizedString("会话超时！请重试."),
            QLLocalizable::localizedString("发表新话题失败"));
    else if (!msg.empty() && msg != "null")
        BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + msg,
            QLLocalizable::localizedString("发表新话题失败"));
    else
        showBusy();
}

std::shared_ptr<ui::ViewController> openPostPage(const std::shared_ptr<ui::NavigationController>& navigation,
    const std::string& postId, PostPageFlags flags)
{
    if (!navigation)
        return nullptr;
    base::Json parameters = {{"post_id", postId}, {"show_share_view", true}};
    // The flags are added only when true, so an ordinary post's parameters lack these keys instead
    // of holding false.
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
    const PublishAnswer& answer, PostPageFlags flags)
{
    if (!navigation)
        return;
    // The page may come back null; the success message still follows, because it hangs on the
    // navigation's view and not on the page.
    openPostPage(navigation, postId, flags);
    Praise::hudShowMessege(localized("发帖成功"), answer.point, answer.exp, navigation->view());
}

bool openPublishedOrRefuse(const std::shared_ptr<ui::NavigationController>& navigation,
    const PublishAnswer& answer, PostPageFlags flags)
{
    if (answer.postId) {
        openPublishedPost(navigation, *answer.postId, answer, flags);
        return true;
    }
    showRefusal(answer, "发表新话题失败");
    return false;
}

// Hides the display on the same navigation view that postWithProgress put it on, and returns that
// navigation for the next step, or null when the screen has none.
std::shared_ptr<ui::NavigationController> hideProgress(ui::ViewController& screen)
{
    auto navigation = screen.navigationController();
    if (navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
    return navigation;
}

// Without a navigation controller the request still goes out, only with no progress display.
// `onAnswer` has to hide the display itself, since only the path without an answer does it here.
void postWithProgress(ui::ViewController& screen, const std::string& action, const base::Json& parameters,
    std::function<void(ui::ViewController&, const PublishAnswer&)> onAnswer,
    std::function<void(ui::ViewController&)> giveBack)
{
    if (auto navigation = screen.navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    // The screen's scope keeps it alive while either block runs.
    screen.requestScope().add(publish_requests::send(
        action, parameters,
        [&screen, onAnswer = std::move(onAnswer)](const PublishAnswer& answer) { onAnswer(screen, answer); },
        [&screen, giveBack = std::move(giveBack)] {
            // The display goes first, so `giveBack` runs on a screen no longer covered by it.
            hideProgress(screen);
            showBusy();
            giveBack(screen);
        }));
}

} // namespace publish_reply
