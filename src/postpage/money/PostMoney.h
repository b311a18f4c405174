#pragma once

#include "postpage/public/PostPageActions.h"

#include "base/Json.h"
#include "core/net/ActionRequest.h"
#include "wallet/public/QMAccountInfo.h"

#include <memory>
#include <optional>
#include <string>

class KRPostView;
class PostPageHost;
namespace ui {
class Button;
}

// What the money part asks of its page beyond the common host.
class PostMoneyPage {
public:
    // The channel the post sells in, as the opener and the post-info reply told the page.
    struct Channel {
        std::string kindId;
        bool buyGiftPostChannel = false;
        bool buyMoneyPostChannel = false;
    };
    virtual Channel moneyChannel() const = 0;
    // The header, made on first need.
    virtual const std::shared_ptr<KRPostView>& moneyHeader() = 0;
    // The header's rewarders changed: the table takes it again.
    virtual void moneyHeaderChanged() = 0;
    // The caption the rewarders' label keeps instead of their count (a review's), given the label's
    // current text; none shows the count.
    virtual std::optional<std::string> moneyReviewCaption(const std::string& current) const = 0;
    // A reward tap that reviews instead: true when the page took it.
    virtual bool moneyPrizeTapReviews() = 0;
    virtual bool moneyAnonymousAuthor() const = 0;
    // A bought post loads again.
    virtual void moneyReload() = 0;

protected:
    ~PostMoneyPage() = default;
};

// The post page's money: the rewarders in the header, the reward sheet, the buy button's order,
// paying a held order from the balance, and the post's buyers and visitors.
class PostMoney {
public:
    PostMoney(PostPageHost& host, PostMoneyPage& page);
    PostMoney(const PostMoney&) = delete;
    PostMoney& operator=(const PostMoney&) = delete;

    // The order a balance payment pays: "order_sn" and "pay_money".
    base::Json responseObject;

    void requestReward();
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
    // The post's buyers (type 1) or visitors (type 0), pushed.
    void intoRecentlyVisitTableVCWithPostId(const std::string& postId, long type);

private:
    PostPageHost& host_;
    PostMoneyPage& page_;
};
