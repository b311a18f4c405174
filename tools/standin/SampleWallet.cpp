/*
 * Keeps the members' points and money in memory and answers the requests that create, pay and list
 * wallet orders. payment() pays an entry of orders_ from the balance; payOrders_ holds orders
 * waiting for outside money; charges_ holds top-ups that settle() credits and may spend at once.
 * Each step returns an order number that the next one looks up. One mutex guards this state:
 * answer() and alipayPaid() take it, and handlers such as payment() and settle() expect it held.
 * Password and receipt callbacks run before it is taken.
 */
#include "standin/SampleWallet.h"

#include "standin/Answers.h"
#include "standin/EncipheredField.h"

#include "core/crypto/HNPUseDes.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace standin {

namespace {

const char* const kPrefix = "/wallet/";
// These go out as "currency_id"; requests choose a currency by "currency_type", where "1" is
// points and "2" is money.
const char* const kPointsId = "3";
const char* const kMoneyId = "4";
constexpr long kRate = 10;
// A charge credited to a balance that still falls short of the order it was to pay.
const char* const kChargedNotPaid = "充值已到账,余额不足以支付订单";

// Actions on a post: the payee has to be a member, and createOrder() also asks for a post id.
bool isPostAction(const std::string& action)
{
    return action == "post_pay" || action == "post_reward";
}

// Shop actions still need a payee, but it need not be a member and the post id may be empty.
bool isShopAction(const std::string& action)
{
    return action == "krv_pay" || action == "integral_mall_pay" || action == "sign_pay";
}

} // namespace

void SampleWallet::load(const base::Json& members)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const base::Json* list = base::find(members, "members");
    // Without a member list nothing is changed, and the entries below are not seeded either.
    if (!list || !list->is_array())
        return;
    for (const auto& member : *list) {
        const std::string uid = base::stringValue(member, "phone_uid");
        if (uid.empty())
            continue;
        faces_[uid] = {base::stringValue(member, "user_name"), base::stringValue(member, "img_id")};
        members_.insert(uid);
        // A member without a "wallet" gets no purse here; a default one stands in until a payment
        // or charge creates it. A balance that cannot be read also falls back to the default.
        if (const base::Json* wallet = base::find(member, "wallet")) {
            Purse& purse = purses_[uid];
            purse.points = Points::fromJson(*wallet, "points").value_or(Points());
            purse.money = Money::fromJson(*wallet, "money").value_or(Money());
            bindings_[uid] = {base::optionalString(*wallet, "bound_phone").value_or(""),
                base::optionalString(*wallet, "bound_alipay").value_or("")};
        }
    }
    // Once every member's name is known: the entries name the other party.
    for (const auto& held : purses_)
        seedEntries(held.first);
    // Runs with mutex_ held, as seedEntries() does, so neither may call a method that locks, such
    // as detailsOf() or trade().
    seedNoticeTrades();
}

bool SampleWallet::isMember(const std::string& uid) const
{
    // Once memberExists_ is set, it alone decides and the loaded members are not consulted. No
    // lock is taken here because createOrder() and others call this with mutex_ held; for the same
    // reason the callback must not call back into a wallet method that locks.
    return memberExists_ ? memberExists_(uid) : members_.count(uid) > 0;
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
        // A face already known is kept, so a reward's own name and picture serve only people not
        // seen before. Without a name the uid is shown.
        if (!faces_.count(uid))
            faces_[uid] = {base::optionalString(reward, "user_name").value_or(uid),
                base::optionalString(reward, "img_id").value_or("")};
        // Added once for each reward, repeats included, because rewardList() counts them all.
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
    // Purchases are appended as they are paid, so walking backwards gives the newest first. A
    // buyer with no known face is listed under the uid.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
        auto face = faces_.find(it->first);
        out.push_back({it->first, face == faces_.end() ? it->first : face->second.name,
            face == faces_.end() ? "" : face->second.imgId, it->second});
    }
    return out;
}

std::optional<Reply> SampleWallet::answer(const Request& request, const std::string& uid)
{
    // This path lies outside the "/wallet/" prefix, so it has to be handled before the prefix test
    // turns it away.
    if (!request.api && request.path == "/sms/code/drawal_sms.jsp") {
        std::lock_guard<std::mutex> lock(mutex_);
        return withdrawCode(request);
    }
    if (request.api || request.path.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    const std::string path = request.path.substr(std::string(kPrefix).size());
    // The password is the accounts' to check, before the wallet's lock is taken.
    std::optional<bool> passwordOk;
    if ((path == "transaction/payment" || path == "bound/bound_phone") && !uid.empty())
        if (auto record = decipheredField(request, "data")) {
            // The shops' payments carry an empty one: they asked for no password.
            const std::string pwd = base::optionalString(*record, "pwd").value_or("");
            // Three outcomes matter to payment(): no value when no password was sent, false for a
            // wrong one and true for the right one. With no checkPassword_ set, a password that
            // was sent counts as wrong.
            if (!pwd.empty())
                passwordOk = checkPassword_ && checkPassword_(uid, pwd);
        }
    // Fetched here and passed down as a flag, because withdrawAnswer() and formAnswer() run under
    // the lock.
    bool passwordChecked = false;
    if ((path == "plugIn/dedution" || path == "reward/integral_reward" || path == "carry/user_withdraw")
        && !uid.empty())
        passwordChecked = takePasswordCheck_ && takePasswordCheck_(uid);
    // The App Store answers before the wallet's lock is taken.
    if ((path == "transaction/ios_handle" || path == "transaction/ios_handle_pay_order") && !uid.empty())
        return inAppHandle(request, uid, path == "transaction/ios_handle_pay_order");
    // inAppHandle() above locks this mutex itself, so its paths have to return before this line;
    // otherwise the thread would block on its own lock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto reply = withdrawAnswer(path, request, uid, passwordOk, passwordChecked))
        return reply;
    if (auto reply = formAnswer(path, request, uid, passwordChecked))
        return reply;
    if (path == "reward/reward_list")
        return rewardList(request);
    if (path == "transaction/ios_recharge")
        return uid.empty() ? Reply::json(refusal("请先登录")) : inAppRecharge(request, uid);
    if (path == "transaction/ios_pay_order") {
        if (uid.empty())
            return Reply::json(refusal("请先登录"));
        // The App Store order may come under either cipher.
        std::optional<base::Json> record = decipheredField(request, "data");
        if (!record) {
            const std::optional<std::string> text = HNPUseDes::decryptStrUseDES(request.param("data"));
            // The second cipher's result counts only if it parses as a JSON object, so text
            // deciphered the wrong way ends in a refusal and not in an order with blank fields.
            std::optional<base::Json> parsed = text ? base::parseJson(*text) : std::nullopt;
            if (parsed && parsed->is_object())
                record = std::move(parsed);
        }
        if (!record)
            return Reply::json(refusal("参数错误"));
        return chargeOrder(*record, uid, "SI");
    }
    const bool create = path == "transaction/create_order";
    const bool payOrderPath = path == "transaction/pay_order";
    const bool accountPage = path == "user/account_list" || path == "user/currency_detailed_list"
        || path == "order/order_detailed";
    // Paths unknown to the wallet leave here before the sign-in check, so they get nullopt and not
    // a request to log in.
    if (path != "user/account_info" && !create && !payOrderPath && path != "transaction/payment"
        && !accountPage)
        return std::nullopt;
    if (uid.empty())
        return Reply::json(refusal("请先登录"));
    if (path == "user/account_info")
        return accountInfo(request, uid);
    if (path == "user/account_list")
        return accountList(uid);
    if (path == "user/currency_detailed_list")
        return detailList(request, uid);
    if (path == "order/order_detailed")
        return orderDetail(request, uid);
    auto record = decipheredField(request, "data");
    if (!record)
        return Reply::json(refusal("参数错误"));
    // One path serves two requests. With "pay_order_name" the record is a charge, numbered "SC",
    // that settle() will credit; without it, it is an order to be paid whole, numbered "SP".
    if (payOrderPath && base::has(*record, "pay_order_name"))
        return chargeOrder(*record, uid, "SC");
    if (payOrderPath)
        return payOrder(*record, uid);
    return create ? createOrder(*record, uid) : payment(*record, uid, passwordOk);
}

base::Json SampleWallet::balanceText(const std::string& uid, bool points) const
{
    // Looked up with find() and not [], so reading a balance does not create a purse.
    auto found = purses_.find(uid);
    const Purse purse = found == purses_.end() ? Purse() : found->second;
    return points ? purse.points.text() : purse.money.text();
}

Reply SampleWallet::accountInfo(const Request& request, const std::string& uid)
{
    // Any "currency_type" other than "2" is answered as points.
    const bool points = request.param("currency_type") != "2";
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"currency_id", points ? kPointsId : kMoneyId},
        {"currency_name", points ? "积分" : "余额"}, {"currency_type", points ? "1" : "2"},
        {"sum", balanceText(uid, points)}, {"history", 0}, {"ret_signIn", 0},
        {"is_bound_phone", bindings_[uid].phone.empty() ? 0 : 1},
        {"is_bound_alipay", bindings_[uid].alipay.empty() ? 0 : 1},
        {"bound_phone", std::strtoll(bindings_[uid].phone.c_str(), nullptr, 10)},
        {"bound_alipay", bindings_[uid].alipay}});
}

// Checks an order and files it under a new number; no balance moves until payment() is called with
// that number. The checks run from the record's form to the payee and earlier purchases, so a
// malformed order is refused before anything is looked up.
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
        // An amount that is missing, zero or negative clears this flag. The default stored in its
        // place is never used, because the order is refused below.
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
    if (!shop && !isMember(order.payee))
        return Reply::json(refusal("用户不存在"));
    if (order.action == "post_pay" && bought_.count({uid, order.postId}))
        return Reply::json(refusal("您已购买过该帖子"));

    const Purse purse = purses_[uid];
    // A look at the balance, not a reservation: two orders can each be covered and together exceed
    // it, which is why payment() tests again.
    const bool covered = order.points ? purse.points >= order.pointsAmount : purse.money >= order.moneyAmount;
    const std::string amountText = order.points ? order.pointsAmount.text() : order.moneyAmount.text();
    base::Json body = {{"currency_type", currency}, {"currency_id", order.points ? kPointsId : kMoneyId},
        {"currency_money", balanceText(uid, order.points)}, {"pay_money", amountText}, {"rate", kRate}};
    // No number is issued here: the reply carries the balance, the price and "not_money", and
    // nothing is stored.
    if (!covered) {
        body["ret"] = 0;
        body["not_money"] = 1;
        body["msg"] = order.points ? "积分不足" : "余额不足";
        return Reply::json(body);
    }
    // All the prefixes share one counter, so an "SW7" may be followed by an "SP8" and numbers stay
    // unique across the maps.
    const std::string orderSn = "SW" + std::to_string(nextOrder_++);
    orders_[orderSn] = order;
    body["ret"] = 1;
    body["msg"] = "ok";
    body["order_sn"] = orderSn;
    body["uid"] = uid;
    return Reply::json(body);
}

// Opens a money order that outside money will complete. alipayPaid() can find it by its number, or
// settle() can find it by payer, post and action when a separate charge arrives.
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
    if (isPostAction(order.action) && !isMember(order.payee))
        return Reply::json(refusal("用户不存在"));
    order.moneyAmount = *amount;
    const std::string orderSn = "SP" + std::to_string(nextOrder_++);
    // Stored with the full price; only the "pay_money" of the reply is reduced below.
    payOrders_[orderSn] = order;
    // A post's money balance that falls short is charged by what is missing.
    Money due = *amount;
    // With a price of 8 yuan and a balance of 3, the member is asked for 5. A balance of zero, or
    // one that already covers the price, leaves the full 8 due, as does any action other than
    // "post_pay".
    if (order.action == "post_pay") {
        const Money balance = purses_[uid].money;
        if (!balance.isNegative() && !balance.isZero() && balance < *amount)
            due = amount->minus(balance).value_or(*amount);
    }
    std::string name = base::stringValue(record, "post_subject");
    if (name.empty())
        name = base::stringValue(record, "order_name");
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", orderSn}, {"pay_money", due.text()},
        {"order_detial", "购买【" + name + "】支付" + amount->text() + "元"},
        {"currency_money", balanceText(uid, false)}, {"currency_type", "2"}, {"currency_id", kMoneyId}});
}

// Pays an order of createOrder() from the balance. A wrong password stops either currency, while a
// missing one stops money alone, since an empty passwordOk equals neither false nor true. All
// checks come before the first change, so a refusal leaves balances and order as they were.
Reply SampleWallet::payment(const base::Json& record, const std::string& uid, std::optional<bool> passwordOk)
{
    auto found = orders_.find(base::stringValue(record, "order_sn"));
    // Another member's order gets the same answer as one that does not exist.
    if (found == orders_.end() || found->second.payer != uid)
        return Reply::json(refusal("订单不存在"));
    Order& order = found->second;
    // Money leaves only with the member's password; points as the client pays them, without one.
    if (passwordOk == false || (!order.points && passwordOk != true))
        return Reply::json(refusal("支付密码错误"));
    if (order.paid)
        return Reply::json(refusal("订单已支付"));
    const std::string money = base::stringValue(record, "money");
    // The client has to repeat the amount and the action of the order. Text that does not parse
    // gives an empty optional, which never equals the stored amount.
    const bool amountMatches = order.points ? Points::parse(money) == order.pointsAmount
                                            : Money::parse(money) == order.moneyAmount;
    if (!amountMatches || base::stringValue(record, "action") != order.action)
        return Reply::json(refusal("订单信息有误"));
    // Checked again here because several orders for one post can be opened before the first is
    // paid.
    if (order.action == "post_pay" && bought_.count({uid, order.postId}))
        return Reply::json(refusal("您已购买过该帖子"));

    Purse& payer = purses_[uid];
    Purse& payee = purses_[order.payee];
    if (order.points) {
        // Both new balances are worked out before either is written, so if one cannot be computed
        // neither side changes.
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
        // The set answers whether a member bought a post; the list below keeps who paid and when,
        // for purchasesOf().
        bought_.insert({uid, order.postId});
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        purchases_[order.postId].emplace_back(
            uid, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    } else
        rewarders_[order.postId].push_back(uid);
    return Reply::json({{"ret", 1}, {"msg", "支付成功"}});
}

// Writes one payment as two account entries, spending for the payer and income for the payee, plus
// one trade under the order number. The callers have already moved the balances; nothing here can
// refuse.
void SampleWallet::recordPayment(const std::string& orderSn, const Order& order)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const std::string time = std::to_string(seconds);
    const std::string amount = order.points ? order.pointsAmount.text() : order.moneyAmount.text();
    const bool reward = order.action == "post_reward";
    const std::string currency = order.points ? "1" : "2";
    Entry entry;
    entry.points = order.points;
    entry.orderSn = orderSn;
    entry.amount = amount;
    entry.time = seconds;
    entry.detailUrl = order.postId.empty() ? "" : "http://{{host}}/site/app/10001/post/" + order.postId;
    entry.spending = true;
    entry.name = reward ? "打赏支出" : "话题支出";
    entry.peer = order.payee;
    addEntry(order.payer, entry);
    // The same entry is reused for the other side: only the direction, the name and the peer
    // change, so amount, time and order number agree in both accounts.
    entry.spending = false;
    entry.name = reward ? "被打赏收入" : "话题收入";
    entry.peer = order.payer;
    addEntry(order.payee, entry);
    trades_[orderSn] = {{"order_sn", orderSn}, {"payer", order.payer}, {"payee", order.payee},
        {"post_id", order.postId}, {"action", order.action}, {"currency_type", currency}, {"money", amount},
        {"pay_time", time}, {"state", "1"}};
}

// Takes the lock and returns a copy, so it must not be called from code that already holds mutex_.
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
        // "count" is the number of rewards, while the list names each person once, latest reward
        // first: rewards by A, B and A give a count of 3 and the list A, B.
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

// Opens a charge holding two amounts: "money" is what the member pays in, "pay_money" the price of
// what it should then buy. Nothing is credited until settle(). The prefix in head is kept in the
// number, and settle() reads it for the entry's recharge type.
Reply SampleWallet::chargeOrder(const base::Json& record, const std::string& uid, const char* head)
{
    Charge charge;
    charge.payer = uid;
    charge.payee = base::stringValue(record, "to_uid");
    charge.postId = base::stringValue(record, "post_id");
    charge.action = base::stringValue(record, "action");
    charge.points = base::stringValue(record, "currency_type") != "2";
    const std::optional<Money> charged = Money::parse(base::stringValue(record, "money"));
    const std::optional<Money> need = Money::parse(base::stringValue(record, "pay_money"));
    // Without an action the charge only tops up the balance, so no payee is needed.
    charge.plain = charge.action.empty();
    // The price may be zero but the charged amount may not.
    if (!charged || charged->isNegative() || charged->isZero() || !need || need->isNegative()
        || (!charge.plain && (charge.payee.empty() || charge.payee == uid)))
        return Reply::json(refusal("订单信息有误"));
    if (isPostAction(charge.action) && !isMember(charge.payee))
        return Reply::json(refusal("用户不存在"));
    charge.charged = *charged;
    charge.need = *need;
    const std::string orderSn = head + std::to_string(nextOrder_++);
    charges_[orderSn] = charge;
    const std::string name = base::stringValue(record, "order_name");
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", orderSn}, {"pay_money", charged->text()},
        {"order_detial", name + "：充值" + charged->text() + "元"}});
}

Reply SampleWallet::inAppRecharge(const Request& request, const std::string& uid)
{
    const std::optional<Money> charged = Money::parse(request.param("pay_money"));
    if (!charged || charged->isNegative() || charged->isZero() || request.param("apple_money").empty())
        return Reply::json(refusal("订单信息有误"));
    // A plain charge: it has no payee, post or price, and settle() stops once it is credited.
    Charge charge;
    charge.payer = uid;
    charge.plain = true;
    charge.points = request.param("currency_type") != "2";
    charge.charged = *charged;
    const std::string orderSn = "SR" + std::to_string(nextOrder_++);
    charges_[orderSn] = charge;
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"order_sn", orderSn}, {"pay_money", charged->text()}});
}

// Credits a charge and, unless it is plain, pays its order from the new balance. Returns an empty
// string when all went well, else the reason. The two stages fail differently: before the credit
// nothing has changed, while kChargedNotPaid means the money has arrived, the charge counts as
// paid and the order stays open. The caller holds mutex_.
std::string SampleWallet::settle(const std::string& orderSn)
{
    auto found = charges_.find(orderSn);
    if (found == charges_.end())
        return "订单不存在";
    Charge& charge = found->second;
    // Keeps a repeated notice from crediting the same charge twice.
    if (charge.paid)
        return "订单已支付";
    // The pending order of the same post, kept unpaid, is what the charge pays.
    Order* pending = nullptr;
    // There is no early exit, so if several unpaid orders match, the last one in the map's order
    // is taken. A plain charge matches none.
    for (auto& [number, kept] : payOrders_) {
        if (!kept.paid && kept.payer == charge.payer && kept.postId == charge.postId
            && kept.action == charge.action && !charge.plain)
            pending = &kept;
    }
    // For money the price stored with the order replaces the one sent with the charge. A points
    // charge keeps its own.
    if (pending && !charge.points)
        charge.need = pending->moneyAmount;
    // The charge is credited whatever it pays: the member has paid for it.
    Purse& payer = purses_[charge.payer];
    // A yuan buys kRate points.
    const std::optional<Money> gained = charge.points ? charge.charged.times(kRate) : charge.charged;
    if (!gained)
        return "订单信息有误";
    if (charge.points) {
        // The points are reckoned as Money first: a charge of 500 units times a kRate of 10 is
        // 5000, and 5000 / 100 credits 50 points units.
        auto sum = payer.points.plus(Points::fromUnits(gained->units() / 100));
        if (!sum)
            return "订单信息有误";
        payer.points = *sum;
    } else {
        auto sum = payer.money.plus(*gained);
        if (!sum)
            return "订单信息有误";
        payer.money = *sum;
    }
    // Set before the order is tried, so a balance that falls short below cannot lead to a second
    // credit.
    charge.paid = true;
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        Entry entry;
        entry.points = charge.points;
        entry.name = "充值";
        entry.orderSn = orderSn;
        entry.amount = charge.points ? Points::fromUnits(gained->units() / 100).text() : gained->text();
        entry.time = std::chrono::duration_cast<std::chrono::seconds>(now).count();
        // "SC" numbers are type 1, those with any other prefix type 4.
        entry.rechargeType = orderSn.rfind("SC", 0) == 0 ? 1 : 4;
        // Recorded before the purchase, so the top-up appears in the account even when the order
        // stays unpaid.
        addEntry(charge.payer, entry);
    }
    if (charge.plain)
        return "";
    // The pending payment, from the balance just charged.
    Order order;
    order.payer = charge.payer;
    order.payee = charge.payee;
    order.postId = charge.postId;
    order.action = charge.action;
    order.points = charge.points;
    // The price is held as Money even when it is meant in points, so its units are divided by 100:
    // 800 gives 8. Both amounts are filled, and order.points says which one counts.
    order.pointsAmount = Points::fromUnits(charge.need.units() / 100);
    order.moneyAmount = charge.need;
    Purse& payerNow = purses_[charge.payer];
    Purse& payee = purses_[charge.payee];
    if (order.points) {
        // The whole balance pays, not just the charge: in money, a balance of 3 yuan and a charge
        // of 5 cover a price of 8.
        auto left = payerNow.points.minus(order.pointsAmount);
        auto plus = payee.points.plus(order.pointsAmount);
        if (!left || left->isNegative() || !plus)
            return kChargedNotPaid;
        payerNow.points = *left;
        payee.points = *plus;
    } else {
        auto left = payerNow.money.minus(order.moneyAmount);
        auto plus = payee.money.plus(order.moneyAmount);
        if (!left || left->isNegative() || !plus)
            return kChargedNotPaid;
        payerNow.money = *left;
        payee.money = *plus;
    }
    order.paid = true;
    // Closes the order that was waiting, so alipayPaid() refuses it and a later charge does not
    // pick it up again.
    if (pending && !charge.points)
        pending->paid = true;
    // Filed under the charge's number, not that of the order it paid.
    recordPayment(orderSn, order);
    if (order.action == "post_pay") {
        bought_.insert({order.payer, order.postId});
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        purchases_[order.postId].emplace_back(
            order.payer, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    } else if (order.action == "post_reward") {
        rewarders_[order.postId].push_back(order.payer);
    }
    return "";
}

// Credits a charge against an app store receipt. The receipt is checked through the callback
// before mutex_ is taken, and everything from the charge lookup on runs under it. With no callback
// set, every receipt is refused.
Reply SampleWallet::inAppHandle(const Request& request, const std::string& uid, bool paysOrder)
{
    const std::optional<base::Json> record = decipheredField(request, "data");
    // The two paths send the receipt under different names.
    const std::string receipt = request.param(paysOrder ? "key" : "receipt_data");
    const std::optional<std::vector<std::string>> transactions
        = checkReceipt_ ? checkReceipt_(receipt) : std::nullopt;
    if (!record)
        return Reply::json(refusal("参数错误"));
    if (!transactions || transactions->empty())
        return Reply::json(refusal("购买凭证无效"));
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string orderSn = base::stringValue(*record, "order_sn");
    auto found = charges_.find(orderSn);
    if (found == charges_.end() || found->second.payer != uid)
        return Reply::json(refusal("订单不存在"));
    // Has to come before the search for an unused transaction: a client that asks again sends one
    // that is already credited and would otherwise be told its receipt is used up.
    if (found->second.paid)
        return Reply::json({{"ret", 1}, {"msg", "已到账"}});
    // A receipt's transaction credits one charge only.
    std::string fresh;
    // A receipt can list earlier purchases too. The loop keeps the last one not yet credited: with
    // T1 used and T2 and T3 new, T3 is taken and T2 stays available for another charge.
    for (const std::string& transaction : *transactions) {
        if (!creditedTransactions_.contains(transaction))
            fresh = transaction;
    }
    if (fresh.empty())
        return Reply::json(refusal("购买凭证已使用"));
    // If settle() fails before crediting, the charge is still unpaid and the transaction is not
    // marked, so the same receipt can be tried again.
    const std::string refused = settle(orderSn);
    // A credited charge used its transaction, even when the order it was to pay stays unpaid; told
    // again, it answers that the money has arrived.
    if (found->second.paid)
        creditedTransactions_.insert(fresh);
    if (!refused.empty())
        return Reply::json(refusal(refused));
    return Reply::json({{"ret", 1}, {"msg", "充值成功"}});
}

// Takes the number of either a charge or a payment order and returns an empty string once it is
// settled, else the reason. Charges are looked up first.
std::string SampleWallet::alipayPaid(const std::string& orderSn, const std::string& amount)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = charges_.find(orderSn);
    const std::optional<Money> paid = Money::parse(amount);
    if (found == charges_.end()) {
        // A payment order paid through Alipay whole: what it charges makes up the price.
        auto order = payOrders_.find(orderSn);
        if (order == payOrders_.end())
            return "订单不存在";
        if (order->second.paid)
            return "订单已支付";
        Purse& payer = purses_[order->second.payer];
        // The payment and the balance together have to reach the price: for 8 yuan with 3 in the
        // purse, 5 is enough, while 4 makes 7 and is refused with the balance untouched.
        const std::optional<Money> after = paid ? payer.money.plus(*paid) : std::nullopt;
        if (!paid || paid->isNegative() || !after || *after < order->second.moneyAmount)
            return "金额不符";
        // The money is added here, so the charge built below carries an empty amount; passing the
        // paid sum on would credit it a second time in settle().
        payer.money = *after;
        Charge charge;
        charge.payer = order->second.payer;
        charge.payee = order->second.payee;
        charge.postId = order->second.postId;
        charge.action = order->second.action;
        charge.points = false;
        charge.charged = Money();
        charge.need = order->second.moneyAmount;
        const std::string number = "SA" + std::to_string(nextOrder_++);
        // settle() works from charges_ by number, so the charge has to be stored first. It then
        // finds the waiting order by payer, post and action and marks it paid.
        charges_[number] = charge;
        return settle(number);
    }
    // A charge must be paid to the exact amount; more, less or unreadable text credits nothing.
    if (!paid || *paid != found->second.charged)
        return "金额不符";
    return settle(orderSn);
}

} // namespace standin
