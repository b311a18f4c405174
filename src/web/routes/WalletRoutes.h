#pragma once

#include "core/util/Amount.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>
#include <string>

namespace wallet {

// The reward sheet: the member's balance, preset amounts and "确认打赏", which rewards `toUid` for the
// post through the purchase tool. Its maker shows it in the trade window (HNPTradeWindow::showWithVc).
struct RewardSheetParams {
    long rate = 0; // the gift rate
    Money balance;
    std::string currencyId;
    std::string toUid;
    std::string toName;
    std::string kindId;
    std::string postId;
    std::string postTitle;
    std::string orderName;
    // Where the order and its payment come from, as the wallet service names them.
    std::string orderAlipayFrom;
    std::string payOrderAlipayFrom;
    // The page the reward is for, told when it is paid.
    std::weak_ptr<ui::ViewController> from;
};
inline constexpr Route<RewardSheetParams> kRewardSheetRoute{routes::kRewardSheet};

} // namespace wallet
