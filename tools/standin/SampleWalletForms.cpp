// The wallet's form pages, as the sample community's wallet service answers them:
//   "plugIn/dedution"       an exchange or an order paid from the balance: "c_uid" must be the member
//                           and "app_kind" this app's; "integral" leaves the points ("currency_type" 1)
//                           or the money (2) once per "vlToken": the same token again answers the
//                           first answer
//   "reward/integral_reward" "integral" points from the member ("uid") to "to_uid", a member of the
//                           community; answers "msg", "point", "exp"
// Both spend only after a password check of the member's own session, one check a spending.
//   "manager/get_currency"  the points currency ("3", 10 a yuan) or the money currency ("4", 1 a yuan)
//   "order/recharge"        a charge order of "pay_money" yuan for "integral" units of the currency;
//                           the Alipay service pays it (alipayPaid) and the currency is credited once
#include "standin/SampleWallet.h"

#include "standin/Answers.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace standin {

namespace {

constexpr const char* kFormPointsId = "3";
constexpr const char* kFormMoneyId = "4";
constexpr long kFormPointsRate = 10;
constexpr const char* kPasswordUnchecked = "请先验证密码";

base::Json formCurrency(const std::string& id)
{
    if (id == kFormPointsId)
        return {{"ret", 1}, {"msg", "ok"}, {"currency_id", kFormPointsId}, {"currency_name", "积分"},
            {"currency_type", "1"}, {"rate", std::to_string(kFormPointsRate)}};
    if (id == kFormMoneyId)
        return {{"ret", 1}, {"msg", "ok"}, {"currency_id", kFormMoneyId}, {"currency_name", "余额"},
            {"currency_type", "2"}, {"rate", "1"}};
    return refusal("货币不存在");
}

} // namespace

std::optional<Reply> SampleWallet::formAnswer(
    const std::string& path, const Request& request, const std::string& uid, bool passwordChecked)
{
    if (path == "manager/get_currency")
        return Reply::json(formCurrency(request.param("currency_id")));
    if (path != "plugIn/dedution" && path != "reward/integral_reward" && path != "order/recharge")
        return std::nullopt;
    if (uid.empty())
        return Reply::json(refusal("请先登录"));

    if (path == "plugIn/dedution") {
        const std::string token = request.param("vlToken");
        if (token.empty())
            return Reply::json(refusal("参数错误"));
        if (request.param("c_uid") != uid || request.param("app_kind") != base::Bundle::main().infoString("app_kind"))
            return Reply::json(refusal("应用标识或用户标识不对等"));
        if (auto first = deductions_.find(token); first != deductions_.end())
            return Reply::json(first->second);
        if (!passwordChecked)
            return Reply::json(refusal(kPasswordUnchecked));
        Purse& purse = purses_[uid];
        base::Json answer;
        if (request.param("currency_type") == "2") {
            const std::optional<Money> price = Money::parse(request.param("integral"));
            const std::optional<Money> left = price ? purse.money.minus(*price) : std::nullopt;
            if (!price || price->isNegative() || price->isZero() || !left)
                return Reply::json(refusal("订单信息有误"));
            if (left->isNegative())
                return Reply::json(refusal("余额不足"));
            purse.money = *left;
            answer = {{"ret", 1}, {"msg", "支付成功"}};
        } else {
            const std::optional<Points> price = Points::parse(request.param("integral"));
            const std::optional<Points> left = price ? purse.points.minus(*price) : std::nullopt;
            if (!price || price->isNegative() || price->isZero() || !left)
                return Reply::json(refusal("订单信息有误"));
            if (left->isNegative())
                return Reply::json(refusal("积分不足"));
            purse.points = *left;
            answer = {{"ret", 1}, {"msg", "兑换成功"}};
        }
        deductions_[token] = answer;
        return Reply::json(answer);
    }

    if (path == "reward/integral_reward") {
        if (request.param("uid") != uid)
            return Reply::json(refusal("应用标识或用户标识不对等"));
        if (!passwordChecked)
            return Reply::json(refusal(kPasswordUnchecked));
        const std::string payee = request.param("to_uid");
        const std::optional<Points> amount = Points::parse(request.param("integral"));
        if (!amount || amount->isNegative() || amount->isZero() || payee.empty())
            return Reply::json(refusal("打赏信息有误"));
        if (payee == uid)
            return Reply::json(refusal("不能打赏自己"));
        if (!isMember(payee))
            return Reply::json(refusal("用户不存在"));
        Purse& payer = purses_[uid];
        const std::optional<Points> left = payer.points.minus(*amount);
        const std::optional<Points> gained = purses_[payee].points.plus(*amount);
        if (!left || !gained)
            return Reply::json(refusal("打赏信息有误"));
        if (left->isNegative())
            return Reply::json(refusal("积分不足"));
        payer.points = *left;
        purses_[payee].points = *gained;
        const std::string postId = request.param("post_id");
        if (!postId.empty())
            rewarders_[postId].push_back(uid);
        return Reply::json({{"ret", 1}, {"msg", "打赏成功"}, {"point", "1"}, {"exp", "2"}});
    }

    // "order/recharge"
    const std::string type = request.param("currency_type");
    const std::optional<Money> price = Money::parse(request.param("pay_money"));
    if (!price || price->isNegative() || price->isZero() || (type != "1" && type != "2"))
        return Reply::json(refusal("订单信息有误"));
    const std::string integral = request.param("integral");
    if (type == "1") {
        // A yuan buys the points rate.
        const std::optional<Points> points = Points::parse(integral);
        const std::optional<Money> worth
            = points ? Money::fromUnits(100 / kFormPointsRate).times(points->units()) : std::nullopt;
        if (!points || !worth || *worth != *price)
            return Reply::json(refusal("订单信息有误"));
    }
    Charge charge;
    charge.payer = uid;
    charge.plain = true;
    charge.points = type == "1";
    charge.charged = *price;
    const std::string orderSn = "SQ" + std::to_string(nextOrder_++);
    charges_[orderSn] = charge;
    std::string name = request.param("order_name");
    if (name.empty())
        name = type == "1" ? "积分充值" : "余额充值";
    const std::string detail = name + "：充值" + price->text() + "元";
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", orderSn}, {"order_name", name},
        {"order_detail", detail}, {"order_detial", detail}, {"pay_money", price->text()}, {"integral", integral}});
}

} // namespace standin
