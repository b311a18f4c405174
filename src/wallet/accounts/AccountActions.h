#pragma once

#include "wallet/accounts/HNPTradeDetailModel.h"
#include "wallet/public/QMAccountInfo.h"
#include "wallet/records/QMWalletRecords.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The account pages' requests, each reading its own reply.
namespace accountactions {

// A trade by its number. The service fills the detail whatever its "ret" says; a reply without one is
// no trade.
struct FetchTradeDetail {
    using Data = HNPTradeDetailModel;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    std::string orderSn;
    ActionCall call() const;
    static std::optional<HNPTradeDetailModel> read(const base::Json& reply);
};

// The member's currency accounts, the cards: the objects of "list", whatever "ret" says (a list
// that is missing or no array is none). The card package sends it with its own fields.
struct FetchAccounts {
    using Data = std::vector<QMAccount>;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    // The fields sent in place of the common POST ones: the session, the app kind and the device as
    // they stood when the value was made by now(). The card package makes it once and asks with it on
    // every appearance.
    base::Json identity;
    static FetchAccounts now();
    // POSTs the list request: `completion` hears every reply as result() reads it, nothing of a failed
    // transfer. The caller keeps the task.
    net::HttpTask send(std::function<void(const ActionResult<std::vector<QMAccount>>&)> completion) const;
    static std::optional<std::vector<QMAccount>> read(const base::Json& reply);
    // The reply as the card package takes it: a reply without "ret" is refused with its "msg".
    static ActionResult<std::vector<QMAccount>> result(const base::Json& reply);
};

// One account's balance and what the withdraw button needs, as the reply writes them.
struct AccountInfoReply {
    QMAccountInfo account;
    // "currency_type" read as a number: 2 is money.
    long long type = 0;
    // The texts the withdraw pages take on ("" where the reply has no text).
    std::string sum;
    std::string currencyId;
    std::string currencyType;
    std::string boundAlipay;
    // "bound_phone" as a number: a text of digits reads, anything else is 0.
    long long boundPhone = 0;
    bool phoneBound = false;
    bool alipayBound = false;
};

// One currency account ("user/account_info"), done on "ret" 1 or more.
struct FetchAccountInfo {
    using Data = AccountInfoReply;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string currencyId;
    std::string currencyType;
    ActionCall call() const;
    static std::optional<AccountInfoReply> read(const base::Json& reply);
    // The reply as the account page takes it: a reply without "ret" is refused with its "msg".
    static ActionResult<AccountInfoReply> result(const base::Json& reply);
    // The reply as a wallet link takes it: done only on "ret" 1 or more; anything else, a body that is
    // no reply too, is refused with its "msg" or the network text.
    static ActionResult<AccountInfoReply> linkResult(const base::Json& reply);
};

// The same request sent by a wallet link, read by linkResult.
struct FetchLinkAccountInfo : FetchAccountInfo {
    static ActionResult<AccountInfoReply> result(const base::Json& reply) { return linkResult(reply); }
};

// An account's detail list pages through the one page loader. A page that came back without "ret"
// (not a lost one) is told with its "msg": that text, or nullopt when there is nothing to tell.
std::optional<std::string> unmarkedPageText(const base::Json& reply);

} // namespace accountactions
