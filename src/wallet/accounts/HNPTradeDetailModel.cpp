/*
 * Reads one wallet order from JSON and works out what its page writes: the signed amount, the
 * state and the pay way. A nullopt from these means that the caller should keep what it shows. The
 * second half takes the community site's own links apart: piecesAfter matches the prefix and
 * splits the rest, and postIdOf and chatPeerOf check that the pieces they need are there.
 */
#include "wallet/accounts/HNPTradeDetailModel.h"

#include "core/app/CommunitySite.h"
#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"
#include "base/Text.h"

#include <vector>

namespace {

std::string tradeField(const base::Json& dic, const char* key)
{
    return base::stringOr(dic, key, "");
}

// The decimal text as money with two places, read as a typed amount is (half up; unreadable is 0).
std::string tradeMoneyText(const std::string& value)
{
    return Money::typed(value).value_or(Money()).text();
}

// The pieces between "/" after the first prefix the link starts with; nullopt when it starts with
// none.
std::optional<std::vector<std::string>> piecesAfter(
    const std::string& link, const tradelinks::Site& site, const char* family)
{
    // Both spellings of the app kind are tried, the one without its prefix first. An empty one is
    // skipped, as it would build a prefix with "app//" in it.
    for (const std::string& kind : {site.appId, site.appKind}) {
        if (kind.empty())
            continue;
        const std::string prefix = site.base + "app/" + kind + "/" + family + "/";
        // rfind from position 0 can match only at the start, so this is a plain "starts with"
        // test.
        if (link.rfind(prefix, 0) != 0)
            continue;
        std::vector<std::string> pieces;
        std::string rest = link.substr(prefix.size());
        size_t start = 0;
        // Empty pieces are kept: "12/Ann" gives "12" and "Ann", "12/" gives "12" and "", and
        // nothing after the prefix gives one empty piece. The list therefore has at least one
        // entry, which lets postIdOf call front() without a size check.
        while (true) {
            const size_t slash = rest.find('/', start);
            pieces.push_back(
                rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return pieces;
    }
    return std::nullopt;
}

} // namespace

HNPTradeDetailModel HNPTradeDetailModel::modelWithDic(const base::Json& dic)
{
    HNPTradeDetailModel model;
    model.order_id = tradeField(dic, "order_id");
    model.order_sn = tradeField(dic, "order_sn");
    model.order_from = base::longLongValue(dic, "order_from");
    // Stays optional, unlike the other texts, because the page hides the name's caption when the
    // order has none.
    model.order_name = base::optionalString(dic, "order_name");
    model.pay_money = tradeField(dic, "pay_money");
    model.recharge_type = base::longLongValue(dic, "recharge_type");
    model.currency_id = tradeField(dic, "currency_id");
    model.currency_type = tradeField(dic, "currency_type");
    model.integral = base::longLongValue(dic, "integral");
    model.create_time = tradeField(dic, "create_time");
    model.create_time_i = tradeField(dic, "create_time_i");
    model.detail_url = tradeField(dic, "detail_url");
    model.payment_person = tradeField(dic, "payment_person");
    model.transaction_person = tradeField(dic, "transaction_person");
    model.order_state = base::longLongValue(dic, "order_state");
    model.user_name = tradeField(dic, "user_name");
    model.person_url = tradeField(dic, "person_url");
    return model;
}

std::optional<std::string> HNPTradeDetailModel::amountText(const std::string& currencyName) const
{
    // The type arrives as text and is compared as a number.
    const long long type = base::longLongValue(base::Json(currency_type));
    if (type != 1 && type != 2)
        return std::nullopt;
    // A payment in points writes pay_money just as it was sent, while points received come from
    // integral below. Money uses pay_money both ways: "5" paid gives "5.00" put into the localised
    // pattern after "- ".
    if (order_from != 0)
        return type == 1 ? "- " + pay_money + " " + currencyName
                         : "- " + base::replaceAll(localized("%@ 元"), "%@", tradeMoneyText(pay_money));
    return type == 1 ? "+ " + std::to_string(integral) + " " + currencyName
                     : "+ " + base::replaceAll(localized("%@ 元"), "%@", tradeMoneyText(pay_money));
}

std::optional<std::string> HNPTradeDetailModel::stateKey() const
{
    if (order_state == 0)
        return textKey("未处理");
    if (order_state == 1)
        return textKey("成功");
    // Any other state has no text of its own.
    return std::nullopt;
}

std::optional<HNPTradeDetailModel::PayWay> HNPTradeDetailModel::payWay(const std::string& currencyName) const
{
    switch (recharge_type) {
    case 1:
        return PayWay{textKey("支付宝"), true};
    case 2:
        return PayWay{textKey("网银"), true};
    case 4:
        return PayWay{textKey("内购"), true};
    // A balance payment depends on the currency: points show the community's own currency name,
    // which is not a key and so leaves localised false; money shows a key to be looked up.
    case 3: {
        const long long type = base::longLongValue(base::Json(currency_type));
        if (type == 1)
            return PayWay{currencyName};
        if (type == 2)
            return PayWay{textKey("余额"), true};
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace tradelinks {

Site currentSite()
{
    // The order follows Site's fields: base, whole kind, kind without prefix. All three are
    // strings, so a swap would still compile.
    return {CommunitySite::communitySiteBase(), QuilTools::getApp_kind(), QuilTools::getApp_kindNoTolvex()};
}

std::optional<std::string> postIdOf(const std::string& link, const Site& site)
{
    auto pieces = piecesAfter(link, site, "post");
    if (!pieces || pieces->front().empty())
        return std::nullopt;
    return pieces->front();
}

std::optional<ChatPeer> chatPeerOf(const std::string& link, const Site& site)
{
    auto pieces = piecesAfter(link, site, "chat");
    // The size is tested before the second piece is read; pieces after the name are ignored.
    if (!pieces || pieces->size() < 2 || (*pieces)[0].empty() || (*pieces)[1].empty())
        return std::nullopt;
    return ChatPeer{(*pieces)[0], (*pieces)[1]};
}

} // namespace tradelinks
