#pragma once

#include "postpage/public/PostPageActions.h"

#include "base/Json.h"
#include "core/net/ActionRequest.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/QMAccountInfo.h"

#include "ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

class KRPostView;
class PostPageHost;
namespace ui {
class Button;
}

// The post page's money: the rewarders in the header, the reward sheet, the buy button's order,
// paying a held order from the balance, and the post's buyers and visitors. The purchase tool finds
// it through its page: a bought post loads again, the rewarders load again after a reward.
class PostMoney : public ui::AlertViewDelegate, public GZPurchaseToolPage {
public:
    // The balance payment of a held order is confirmed by the alert of this tag.
    static constexpr long kBuyGiftPostAlertTag = 188;

    explicit PostMoney(PostPageHost& host);
    PostMoney(const PostMoney&) = delete;
    PostMoney& operator=(const PostMoney&) = delete;

    // An order ("order_sn" and "pay_money") handed to the page, paid from the balance once confirmed.
    void holdOrder(base::Json order) { responseObject_ = std::move(order); }

    void requestReward();
    void beginPullDownRefresh() override;
    void postViewControllerUpdatePrizeUser() override { requestReward(); }
    // The rewarders' reply: the header's list, count and label; a failed reply changes nothing.
    void handleRewardListReply(const ActionResult<postactions::Rewarders>& result);
    // A reward tap for that author: the account first, then the reward sheet.
    void prizeTapped(const std::string& userName, const std::string& uid);
    // The account reply of a reward tap for that author: the reward sheet, or nothing for a refusal.
    void handleAccountInfoReply(
        const ActionResult<QMAccountInfo>& result, const std::string& userName, const std::string& uid);
    // The order the buy button hands to the purchase tool.
    base::Json buyOrderParameters() const;
    void buyTapped(ui::Button& button);
    // Pays the held order from the balance.
    void buyGIftPostYes();
    void handleBalancePaymentReply(const ActionResult<ActionNone>& result);
    // The balance payment's confirmation.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    // The post's buyers (type 1) or visitors (type 0), pushed.
    void intoRecentlyVisitTableVCWithPostId(const std::string& postId, long type);

private:
    PostPageHost& host_;
    base::Json responseObject_;
};
