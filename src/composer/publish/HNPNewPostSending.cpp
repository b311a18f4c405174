/*
 * Takes the paid step's input through its checks to a request. sendPost is the entry: it closes
 * the keyboard, checks channel flags, price and preview pictures, builds the parameters, then
 * branches on editingsubject_ and attachmentCount_. With no attachment left to upload the request
 * is posted at once and its answer comes back in publishEnded or editEnded; otherwise handOver
 * passes the same parameters to PostingBackgroundRecord. The send button is disabled once the
 * checks have passed, so a path added after that point has to enable it again when the member may
 * retry.
 */
#include "composer/publish/HNPNewPostViewController.h"

#include "composer/publish/PaidStepStyle.h"

#include "composer/composers/NewPostViewController.h"
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PublishReply.h"
#include "composer/replybox/ReplyBarTools.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/app/CommunityCurrency.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <charconv>
#include <limits>

// The paid step's send: a new post, an edit, or the hand-over to the background send.

namespace {

constexpr const char* kEditAction = "lbbs/edit_post_plus";

} // namespace

using namespace paid_step_style;

bool HNPNewPostViewController::isInputOK()
{
    // The currency name serves twice: it is the unit taken off a points price before the check,
    // and it fills the refusal text.
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    if (paid_price::isInputOK(chosenPriceText(), kind(), currency))
        return true;
    layout_->priceFieldFree->setBorderColor(kPaidRed);
    if (kind() == paid_price::Kind::Money) {
        Praise::hudShowTextOnly(localized("金额区间0.01元~10000元"), sharedController());
    } else {
        Praise::hudShowTextOnly(localizedFilled("区间为正整数1~1000000%@", {currency}), sharedController());
    }
    return false;
}

void HNPNewPostViewController::setSendEnabled(bool enabled)
{
    // The bar item and the button inside it are switched together, and each is tested first
    // because either may not exist yet.
    if (sendItem_)
        sendItem_->enabled = enabled;
    if (sendButton_)
        sendButton_->setEnabled(enabled);
}

void HNPNewPostViewController::sendPost()
{
    if (!layout_)
        return;
    // A second tap within kSendTapInterval of the last accepted one is dropped. The time is stored
    // before the checks run, so a tap that ends in a refusal starts the interval too.
    const double now = base::RunLoop::main().now();
    if (lastSendTap_ && now - *lastSendTap_ < kSendTapInterval)
        return;
    lastSendTap_ = now;
    // Ending an edit refreshes the price first, so the check reads what the field then shows.
    auto& layout = *layout_;
    // Read before endEditing, which would clear these states. Without it the code could not tell
    // whether a price still has to be refreshed.
    const bool wasEditing = layout.priceFieldFree->isEditing() || layout.inputNumTextField->isEditing()
        || layout.summaryTextView->isFirstResponder();
    view()->endEditing(true);
    if (wasEditing)
        setupKeyBoard();
    // Exactly one of the two channel flags has to be set. Both or neither leaves no way to tell
    // yuan from points, so nothing is sent.
    if (buyGiftPostChannel_ == buyMoneyPostChannel_) {
        Praise::hudShowExpOnly(localized("发帖状态异常"), view());
        return;
    }
    if (!isInputOK())
        return;
    // No value here means a preview picture has not finished uploading. The member is told and the
    // button stays enabled, so a later tap can try again.
    const auto tags = previewTags();
    if (!tags) {
        Praise::hudShowTextOnly(localized("图片还未上传完"), sharedController());
        return;
    }
    const std::string summary = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(summaryText()));
    // The price travels without its unit: a chosen "10元" is sent as "10".
    const std::string price
        = paid_price::number(chosenPriceText(), kind(), CommunityCurrency::getCurrencyInfo());
    // From here on the button is off, which stops a second send while the first is under way.
    // Every return above this line leaves it as it was.
    setSendEnabled(false);
    if (editingsubject_) {
        const base::Json parameters = editParameters(summary, price, *tags);
        // Below 1 no attachment is still uploading and the edit can go straight out. From 1 on,
        // the background send takes the parameters.
        if (attachmentCount_ < 1)
            editSendWithDic(parameters);
        else
            handOver(parameters);
        return;
    }
    const base::Json parameters = newPostParameters(summary, price, *tags);
    if (attachmentCount_ < 1) {
        sendNewPost(parameters);
        return;
    }
    // The HUD goes on the navigation's view rather than on this screen's own. handOver takes it
    // down from the same view.
    if (auto navigation = navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    handOver(parameters);
}

base::Json HNPNewPostViewController::newPostParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    // The app_kind and app_ver values come from the bundle's info. The one device id is sent under
    // both "uid" and "phone_uid".
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters
        = {{"uid", uid}, {"subject", titleStr_}, {"kind_id", kindId_}, {"content", content_}, {"xid", ""},
            {"xkind", ""}, {"xlen", ""}, {"gps_lng", gpsLng_}, {"gps_lat", gpsLat_}, {"addr", addr_},
            {"img_id", "0"}, {"nm_post", "no"}, {"simple", summary}, {"pay_value", price}, {"img_ids", tags},
            {"phone_uid", uid}, {"secret_key", QuilTools::getSecretKeyStr()},
            {"action", ApiUrl::publishTopicUrlStr()}, {"s_tvx_kind", bundle.infoString("app_kind")},
            {"s_net_status", "wifi"}, {"s_tvx_ver", bundle.infoString("app_ver")}, {"post_num", count()}};
    return parameters;
}

base::Json HNPNewPostViewController::editParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    // Shares the text, place, price and preview fields with newPostParameters. It adds "post_id"
    // and "user_id" for the edited post and its author, and leaves out the key, action and app
    // fields that a new post carries.
    return {{"uid", BrintUtil::getUdidStr()}, {"subject", titleStr_}, {"post_id", editedPostId_},
        {"new_kind_id", ""}, {"content", content_}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
        {"gps_lng", gpsLng_}, {"gps_lat", gpsLat_}, {"addr", addr_}, {"img_id", "0"}, {"nm_post", "no"},
        {"simple", summary}, {"pay_value", price}, {"img_ids", tags}, {"user_id", editedAuthorId_},
        {"post_view", ""}, {"post_num", count()}};
}

void HNPNewPostViewController::sendNewPost(const base::Json& parameters)
{
    // The answer arrives later in publishEnded. setSendEnabled is passed along so that the helper
    // can switch the button as well.
    publish_reply::postWithProgress(*this, ApiUrl::publishTopicUrlStr(), parameters,
        &HNPNewPostViewController::publishEnded, &HNPNewPostViewController::setSendEnabled);
}

void HNPNewPostViewController::publishEnded(const publish_requests::PublishAnswer& answer)
{
    // The navigation is kept from this call because the next steps open the published post on it.
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    // The draft goes only when this returns true. After a refusal it stays, so the member's text
    // is not lost.
    if (publish_reply::openPublishedOrRefuse(navigation, answer, {buyMoneyPostChannel_, buyGiftPostChannel_}))
        removeOpenerDraft();
}

void HNPNewPostViewController::editSendWithDic(const base::Json& parameters)
{
    publish_reply::postWithProgress(*this, kEditAction, parameters, &HNPNewPostViewController::editEnded,
        &HNPNewPostViewController::setSendEnabled);
}

void HNPNewPostViewController::editEnded(const publish_requests::PublishAnswer& answer)
{
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    // A refused edit ends here with the button already enabled, so the member can change something
    // and send again.
    if (!answer.taken) {
        publish_reply::showRefusal(answer, "编辑话题失败");
        return;
    }
    if (!navigation)
        return;
    // The post's page gets the same two channel flags as this step, along with the id of the
    // edited post.
    auto page = ScreenRouter::shared().make(routes::kPost,
        {{"post_id", editedPostId_}, {"show_share_view", true}, {"buy_money_post", buyMoneyPostChannel_},
            {"buy_gift_post", buyGiftPostChannel_}});
    if (!page)
        return;
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
    // Shown on the new page's view, since the push has just covered this screen.
    Praise::hudShowExpOnly(localized("编辑话题成功"), page->view());
}

void HNPNewPostViewController::handOver(const base::Json& parameters)
{
    const JoinedPost& joined = joined_;
    const bool editing = editingsubject_;
    // Fetched before the hand-over, so the HUD can be removed from the same view whatever the call
    // does to this screen's place in the stack.
    auto navigation = navigationController();
    // A failed hand-over clears the HUD and enables the button for another try. After a success
    // the button stays disabled, because the background send now owns the post.
    if (!PostingBackgroundRecord::handOver(*this, joined, parameters, editing)) {
        if (navigation)
            kits::ProgressHUD::hideHUDForView(navigation->view(), true);
        setSendEnabled(true);
        return;
    }
    // sendPost puts up a HUD for a new post only, so an edit has none to take down here.
    if (!editing && navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
}

void HNPNewPostViewController::removeOpenerDraft()
{
    // Each composer keeps its draft in its own place, so the one that opened the step decides
    // which is removed.
    if (opener_ == Opener::NewTopic)
        NewPostViewController::removeDraft();
    else
        PostingTool::RemoveAllDraf();
}
