#include "standin/SampleWallet.h"

#include "standin/Answers.h"
#include "standin/EncipheredField.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace standin {

namespace {

const char* const kPrefix = "/wallet/";
const char* const kPointsId = "3";
const char* const kMoneyId = "4";
constexpr long kRate = 10;

bool isPostAction(const std::string& action)
{
    return action == "post_pay" || action == "post_reward";
}

bool isShopAction(const std::string& action)
{
    return action == "krv_pay" || action == "integral_mall_pay" || action == "sign_pay";
}

} // namespace

void SampleWallet::load(const base::Json& members)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const base::Json* list = base::find(members, "members");
    if (!list || !list->is_array())
        return;
    for (const auto& member : *list) {
        const std::string uid = base::stringValue(member, "phone_uid");
        if (uid.empty())
            continue;
        faces_[uid] = {base::stringValue(member, "user_name"), base::stringValue(member, "img_id")};
        if (const base::Json* wallet = base::find(member, "wallet")) {
            Purse& purse = purses_[uid];
            purse.points = Points::fromJson(*wallet, "points").value_or(Points());
            purse.money = Money::fromJson(*wallet, "money").value_or(Money());
            bindings_[uid] = {base::optionalString(*wallet, "bound_phone").value_or(""),
                base::optionalString(*wallet, "bound_alipay").value_or("")};
        }
    }
}

bool SampleWallet::hasBought(const std::string& uid, const std::string& postId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bought_.count({uid, postId}) > 0;
}

void SampleWallet::loadRewards(const base::Json& sample)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const base::Json* rewards = base::find(sample, "rewards");
    if (!rewards || !rewards->is_array())
        return;
    for (const auto& reward : *rewards) {
        const std::string uid = base::optionalString(reward, "uid").value_or("");
        const std::string postId = base::optionalString(reward, "post_id").value_or("");
        if (uid.empty() || postId.empty())
            continue;
        if (!faces_.count(uid))
            faces_[uid] = {base::optionalString(reward, "user_name").value_or(uid),
                base::optionalString(reward, "img_id").value_or("")};
        rewarders_[postId].push_back(uid);
    }
}

std::vector<SampleWallet::Purchase> SampleWallet::purchasesOf(const std::string& postId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Purchase> out;
    auto found = purchases_.find(postId);
    if (found == purchases_.end())
        return out;
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
        auto face = faces_.find(it->first);
        out.push_back({it->first, face == faces_.end() ? it->first : face->second.name,
            face == faces_.end() ? "" : face->second.imgId, it->second});
    }
    return out;
}

std::optional<Reply> SampleWallet::answer(const Request& request, const std::string& uid)
{
    if (!request.api && request.path == "/sms/code/drawal_sms.jsp") {
        std::lock_guard<std::mutex> lock(mutex_);
        return withdrawCode(request);
    }
    if (request.api || request.path.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    const std::string path = request.path.substr(std::string(kPrefix).size());
    // The password is the accounts' to check, before the wallet's lock is taken.
    std::optional<bool> passwordOk;
    if (path == "transaction/payment" && !uid.empty())
        if (auto record = decipheredField(request, "data")) {
            // The shops' payments carry an empty one: they asked for no password.
            const std::string pwd = base::optionalString(*record, "pwd").value_or("");
            if (!pwd.empty())
                passwordOk = checkPassword_ && checkPassword_(uid, pwd);
        }
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto reply = withdrawAnswer(path, request, uid))
        return reply;
    if (path == "reward/reward_list")
        return rewardList(request);
    const bool create = path == "transaction/create_order";
    const bool payOrderPath = path == "transaction/pay_order";
    if (path != "user/account_info" && !create && !payOrderPath && path != "transaction/payment")
        return std::nullopt;
    if (uid.empty())
        return Reply::json(refusal("请先登录"));
    if (path == "user/account_info")
        return accountInfo(request, uid);
    auto record = decipheredField(request, "data");
    if (!record)
        return Reply::json(refusal("参数错误"));
    if (payOrderPath)
        return payOrder(*record, uid);
    return create ? createOrder(*record, uid) : payment(*record, uid, passwordOk);
}

base::Json SampleWallet::balanceText(const std::string& uid, bool points) const
{
    auto found = purses_.find(uid);
    const Purse purse = found == purses_.end() ? Purse() : found->second;
    return points ? purse.points.text() : purse.money.text();
}

Reply SampleWallet::accountInfo(const Request& request, const std::string& uid)
{
    const bool points = request.param("currency_type") != "2";
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"currency_id", points ? kPointsId : kMoneyId},
        {"currency_name", points ? "积分" : "元"}, {"currency_type", points ? "1" : "2"},
        {"sum", balanceText(uid, points)}, {"history", 0}, {"ret_signIn", 0},
        {"is_bound_phone", bindings_[uid].phone.empty() ? 0 : 1},
        {"is_bound_alipay", bindings_[uid].alipay.empty() ? 0 : 1},
        {"bound_phone", std::strtoll(bindings_[uid].phone.c_str(), nullptr, 10)},
        {"bound_alipay", bindings_[uid].alipay}});
}

Reply SampleWallet::createOrder(const base::Json& record, const std::string& uid)
{
    Order order;
    order.payer = uid;
    order.payee = base::stringValue(record, "to_uid");
    order.postId = base::stringValue(record, "post_id");
    order.action = base::stringValue(record, "action");
    const std::string currency = base::stringValue(record, "currency_type");
    order.points = currency == "1";
    const std::string money = base::stringValue(record, "money");
    bool amountReads = false;
    if (order.points) {
        auto amount = Points::parse(money);
        amountReads = amount && !amount->isNegative() && !amount->isZero();
        order.pointsAmount = amount.value_or(Points());
    } else {
        auto amount = Money::parse(money);
        amountReads = amount && !amount->isNegative() && !amount->isZero();
        order.moneyAmount = amount.value_or(Money());
    }
    const bool shop = isShopAction(order.action);
    if ((!isPostAction(order.action) && !shop) || (currency != "1" && currency != "2") || !amountReads
        || order.payee.empty() || (!shop && order.postId.empty()))
        return Reply::json(refusal("订单信息有误"));
    if (order.payee == uid)
        return Reply::json(refusal("不能与自己交易"));
    if (order.action == "post_pay" && bought_.count({uid, order.postId}))
        return Reply::json(refusal("您已购买过该帖子"));

    const Purse purse = purses_[uid];
    const bool covered = order.points ? purse.points >= order.pointsAmount : purse.money >= order.moneyAmount;
    const std::string amountText = order.points ? order.pointsAmount.text() : order.moneyAmount.text();
    base::Json body = {{"currency_type", currency}, {"currency_id", order.points ? kPointsId : kMoneyId},
        {"currency_money", balanceText(uid, order.points)}, {"pay_money", amountText}, {"rate", kRate}};
    if (!covered) {
        body["ret"] = 0;
        body["not_money"] = 1;
        body["msg"] = order.points ? "积分不足" : "余额不足";
        return Reply::json(body);
    }
    const std::string orderSn = "SW" + std::to_string(nextOrder_++);
    orders_[orderSn] = order;
    body["ret"] = 1;
    body["msg"] = "ok";
    body["order_sn"] = orderSn;
    body["uid"] = uid;
    return Reply::json(body);
}

Reply SampleWallet::payOrder(const base::Json& record, const std::string& uid)
{
    Order order;
    order.payer = uid;
    order.payee = base::stringValue(record, "to_uid");
    order.postId = base::stringValue(record, "post_id");
    order.action = base::stringValue(record, "action");
    order.points = false;
    auto amount = Money::parse(base::stringValue(record, "pay_money"));
    if (!amount || amount->isNegative() || amount->isZero() || order.payee.empty()
        || (!isPostAction(order.action) && !isShopAction(order.action)))
        return Reply::json(refusal("订单信息有误"));
    order.moneyAmount = *amount;
    const std::string orderSn = "SP" + std::to_string(nextOrder_++);
    payOrders_[orderSn] = order;
    std::string name = base::stringValue(record, "post_subject");
    if (name.empty())
        name = base::stringValue(record, "order_name");
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", orderSn}, {"pay_money", amount->text()},
        {"order_detial", "购买【" + name + "】支付" + amount->text() + "元"},
        {"currency_money", balanceText(uid, false)}, {"currency_type", "2"}, {"currency_id", kMoneyId}});
}

Reply SampleWallet::payment(const base::Json& record, const std::string& uid, std::optional<bool> passwordOk)
{
    auto found = orders_.find(base::stringValue(record, "order_sn"));
    if (found == orders_.end() || found->second.payer != uid)
        return Reply::json(refusal("订单不存在"));
    Order& order = found->second;
    if (order.paid)
        return Reply::json(refusal("订单已支付"));
    if (passwordOk == false)
        return Reply::json(refusal("支付密码错误"));
    const std::string money = base::stringValue(record, "money");
    const bool amountMatches = order.points ? Points::parse(money) == order.pointsAmount
                                            : Money::parse(money) == order.moneyAmount;
    if (!amountMatches || base::stringValue(record, "action") != order.action)
        return Reply::json(refusal("订单信息有误"));
    if (order.action == "post_pay" && bought_.count({uid, order.postId}))
        return Reply::json(refusal("您已购买过该帖子"));

    Purse& payer = purses_[uid];
    Purse& payee = purses_[order.payee];
    if (order.points) {
        auto left = payer.points.minus(order.pointsAmount);
        auto gained = payee.points.plus(order.pointsAmount);
        if (!left || left->isNegative() || !gained)
            return Reply::json(refusal("积分不足"));
        payer.points = *left;
        payee.points = *gained;
    } else {
        auto left = payer.money.minus(order.moneyAmount);
        auto gained = payee.money.plus(order.moneyAmount);
        if (!left || left->isNegative() || !gained)
            return Reply::json(refusal("余额不足"));
        payer.money = *left;
        payee.money = *gained;
    }
    order.paid = true;
    recordPayment(found->first, order);
    if (order.action == "post_pay") {
        bought_.insert({uid, order.postId});
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        purchases_[order.postId].emplace_back(
            uid, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    } else
        rewarders_[order.postId].push_back(uid);
    return Reply::json({{"ret", 1}, {"msg", "支付成功"}});
}

void SampleWallet::recordPayment(const std::string& orderSn, const Order& order)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string time = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    const std::string amount = order.points ? order.pointsAmount.text() : order.moneyAmount.text();
    const bool reward = order.action == "post_reward";
    const std::string currency = order.points ? "1" : "2";
    const std::string currencyId = order.points ? kPointsId : kMoneyId;
    auto line = [&](const char* from, const char* name) {
        return base::Json{{"order_from", from}, {"order_way", "1"}, {"order_name", name},
            {"order_sn", orderSn}, {"integral", amount}, {"create_time_i", time}, {"currency_type", currency},
            {"recharge_type", "0"}, {"order_id", orderSn}, {"detail_url", ""}, {"currency_id", currencyId},
            {"order_alipay_from", ""}};
    };
    auto add = [this](const std::string& uid, base::Json entry) {
        base::Json& list = details_[uid];
        if (!list.is_array())
            list = base::Json::array();
        list.push_back(std::move(entry));
    };
    add(order.payer, line("1", reward ? "打赏支出" : "话题支出"));
    add(order.payee, line("2", reward ? "被打赏收入" : "话题收入"));
    trades_[orderSn] = {{"order_sn", orderSn}, {"payer", order.payer}, {"payee", order.payee},
        {"post_id", order.postId}, {"action", order.action}, {"currency_type", currency}, {"money", amount},
        {"pay_time", time}, {"state", "1"}};
}

base::Json SampleWallet::detailsOf(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = details_.find(uid);
    return found == details_.end() ? base::Json::array() : found->second;
}

std::optional<base::Json> SampleWallet::trade(const std::string& orderSn) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = trades_.find(orderSn);
    if (found == trades_.end())
        return std::nullopt;
    return found->second;
}

Reply SampleWallet::rewardList(const Request& request) const
{
    base::Json list = base::Json::array();
    long long count = 0;
    if (auto found = rewarders_.find(request.param("post_id")); found != rewarders_.end()) {
        count = static_cast<long long>(found->second.size());
        std::vector<std::string> seen;
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
            if (std::find(seen.begin(), seen.end(), *it) != seen.end())
                continue;
            seen.push_back(*it);
            auto face = faces_.find(*it);
            const std::string imgId = face == faces_.end() ? "" : face->second.imgId;
            // The client reads a member's picture from "tx_id", as in every post record.
            list.push_back({{"uid", *it}, {"user_name", face == faces_.end() ? *it : face->second.name},
                {"img_id", imgId}, {"tx_id", imgId}});
        }
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"count", count}, {"list", list}});
}

} // namespace standin
