/*
 * Builds the account pages' requests and reads their replies. call() gives the path, the fields
 * and the base address, read() turns JSON into a model, and result() first decides whether the
 * reply counts. For the account list and the single account, a reply without "ret" is refused
 * before read() sees it; otherwise the action's own kAcceptance decides. Wallet links go through
 * linkResult instead.
 */
#include "wallet/accounts/AccountActions.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

namespace accountactions {

namespace {

// The account pages tell the "msg" of a reply that lacks "ret" too.
template <class Action> ActionResult<typename Action::Data> withUnmarkedRefused(const base::Json& reply)
{
    // Only the presence of the key counts here: a reply with "ret" 0 passes on to the action's
    // acceptance, while one holding just a "msg" is refused with that text.
    if (!base::find(reply, "ret"))
        return ActionResult<typename Action::Data>::refused(ActionOutcome::Refused, replyMessage(reply));
    return ActionRequest::read<Action>(reply);
}

} // namespace

ActionCall FetchTradeDetail::call() const
{
    return {ApiUrl::getOrderSnStr(), {{"order_sn", orderSn}}, ApiUrl::getQMTestBaseUrl()};
}

std::optional<HNPTradeDetailModel> FetchTradeDetail::read(const base::Json& reply)
{
    return HNPTradeDetailModel::modelWithDic(reply);
}

FetchAccounts FetchAccounts::now()
{
    return {base::Json{{"s_id", BrintUtil::getSessionIdStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"s_udid", BrintUtil::getUdidStr()}}};
}

net::HttpTask FetchAccounts::send(
    std::function<void(const ActionResult<std::vector<QMAccount>>&)> completion) const
{
    // The body is empty because the identifying fields go in through `identity`. After a failed
    // transfer the completion is not called, so a caller must not count on it to end a loading
    // state.
    return KRVNetRequest(ApiUrl::getQMTestBaseUrl(), identity)
        .postJSONWithUrlStr(
            ApiUrl::getQMAccountList(), base::Json::object(),
            [completion = std::move(completion)](const base::Json& reply) { completion(result(reply)); },
            [](const net::HttpError&) {});
}

std::optional<std::vector<QMAccount>> FetchAccounts::read(const base::Json& reply)
{
    std::vector<QMAccount> accounts;
    // Entries that are not objects are skipped: an object, a null and another object give two
    // accounts. The result is a value even when the list is empty.
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object())
                accounts.push_back(QMAccount::modelWithDic(item));
    return accounts;
}

ActionResult<std::vector<QMAccount>> FetchAccounts::result(const base::Json& reply)
{
    return withUnmarkedRefused<FetchAccounts>(reply);
}

ActionCall FetchAccountInfo::call() const
{
    return {ApiUrl::getQMAccountInfo(), {{"currency_id", currencyId}, {"currency_type", currencyType}},
        ApiUrl::getQMTestBaseUrl()};
}

ActionResult<AccountInfoReply> FetchAccountInfo::result(const base::Json& reply)
{
    return withUnmarkedRefused<FetchAccountInfo>(reply);
}

ActionResult<AccountInfoReply> FetchAccountInfo::linkResult(const base::Json& reply)
{
    // Asks for "ret" of 1 or more itself instead of leaving it to kAcceptance, so 0 and negative
    // values are refused here.
    if (retOf(reply) < 1)
        return ActionResult<AccountInfoReply>::refused(ActionOutcome::Refused, replyMessage(reply));
    // Dereferenced without a test because read() returns a value on every path; if it ever
    // returned nullopt, this line would have to change.
    return ActionResult<AccountInfoReply>::done(*read(reply));
}

std::optional<AccountInfoReply> FetchAccountInfo::read(const base::Json& reply)
{
    AccountInfoReply info;
    info.account = QMAccountInfo::modelWithDic(reply);
    // The same key is read twice, as a number here and as text below: the text "2" gives type 2
    // and currencyType "2".
    info.type = base::longLongValue(reply, "currency_type");
    info.sum = base::stringOr(reply, "sum", "");
    info.currencyId = base::stringOr(reply, "currency_id", "");
    info.currencyType = base::stringOr(reply, "currency_type", "");
    info.boundAlipay = base::stringOr(reply, "bound_alipay", "");
    info.boundPhone = base::longLongValue(reply, "bound_phone");
    // Only numbers above zero count as bound; 0 and -1 do not.
    info.phoneBound = base::longLongValue(reply, "is_bound_phone") > 0;
    info.alipayBound = base::longLongValue(reply, "is_bound_alipay") > 0;
    return info;
}

std::optional<std::string> unmarkedPageText(const base::Json& reply)
{
    // NSUnderlyingError is a Cocoa error key: it marks a lost page, which is kept quiet, apart
    // from a service reply that merely lacks "ret".
    if (base::find(reply, "ret") || base::find(reply, "NSUnderlyingError"))
        return std::nullopt;
    return replyMessage(reply);
}

} // namespace accountactions
