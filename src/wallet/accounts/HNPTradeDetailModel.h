#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// One order of the member's wallet as "order/order_detailed" answers it. Numbers and texts are read
// either way; a missing integer is 0.
struct HNPTradeDetailModel {
    std::string order_id;
    std::string order_sn;
    long long order_from = 0; // 0 received, any other value paid
    std::optional<std::string> order_name;
    std::string pay_money; // decimal text
    long long recharge_type = 0; // 1 Alipay, 2 online bank, 3 balance, 4 in-app purchase
    std::string currency_id;
    std::string currency_type; // "1" points, "2" money
    long long integral = 0;
    std::string create_time;
    std::string create_time_i;
    std::string detail_url;
    std::string payment_person;
    std::string transaction_person;
    long long order_state = 0; // 0 not processed, 1 succeeded
    std::string user_name;
    std::string person_url;

    static HNPTradeDetailModel modelWithDic(const base::Json& dic);

    // The signed amount; nullopt leaves the amount as it was (an unknown currency).
    // `currencyName` is the community's points currency.
    std::optional<std::string> amountText(const std::string& currencyName) const;
    // The localised keys of the state and the pay way; nullopt leaves the row as it was.
    std::optional<std::string> stateKey() const;
    // `currencyName` for a balance payment in points; "余额" (a key) for one in money.
    struct PayWay {
        std::string text;
        bool localised = false;
    };
    std::optional<PayWay> payWay(const std::string& currencyName) const;
};

// The community site's post and chat links of the wallet, with the app kind whole or without its
// prefix.
namespace tradelinks {

// The site's base address, ending in "/", and the two spellings of the app kind.
struct Site {
    std::string base;
    std::string appKind;
    std::string appId;
};
Site currentSite();

// The post id right after "<site>app/<kind>/post/"; nullopt when the link is not one or the id is
// empty.
std::optional<std::string> postIdOf(const std::string& link, const Site& site);
// The member id and name after "<site>app/<kind>/chat/"; nullopt when the link is not one or either
// piece is missing or empty.
struct ChatPeer {
    std::string uid;
    std::string name;
};
std::optional<ChatPeer> chatPeerOf(const std::string& link, const Site& site);

} // namespace tradelinks
