// The sample wallet's withdrawals: SMS codes, the phone and Alipay bindings, withdrawals and their

// audit steps.

#include "standin/SampleWallet.h"

#include "standin/Answers.h"
#include "standin/EncipheredField.h"

#include "base/JsonValue.h"
#include "base/Log.h"

#include <chrono>
#include <ctime>
#include <random>

namespace standin {

namespace {

// Counted from the moment withdrawCode stores the code; takeCode refuses the code once this time
// is past.
constexpr auto kWithdrawCodeLife = std::chrono::minutes(5);

// A missing field reads as the empty text, so the callers below test one case for both.
std::string recordText(const base::Json& record, const char* key)
{
    return base::optionalString(record, key).value_or("");
}

// An empty code, or the "(null)" a page without one sends, is no code at all.
bool isCode(const std::string& code)
{
    // takeCode and bindAlipay both ask this before comparing, so an unset phoneCode, which is
    // empty, can never match a request that carries no code.
    return !code.empty() && code != "(null)";
}

// "2026-12-16 09:30" in the service's time zone.
std::string withdrawNowText()
{
    // localtime_r fills the caller's own struct, where localtime would share one static buffer
    // between threads. The text is 16 characters and its terminator, well inside the 32 bytes.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

} // namespace

// Appends the sample's records to those already held, so loading the same sample twice would list
// each of them twice. An entry without a "draw_id" or a "uid" is left out, since withdrawList and
// withdrawDetail find records by these. It takes mutex_ itself, so the caller must not hold it
// already.
void SampleWallet::loadWithdrawals(const base::Json& sample)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const base::Json* list = base::find(sample, "withdrawals");
    if (!list || !list->is_array())
        return;
    for (const auto& item : *list)
        if (item.is_object() && !recordText(item, "draw_id").empty() && !recordText(item, "uid").empty())
            withdrawals_.push_back(item);
}

// Answers std::nullopt for a path that is not a withdrawal page, before anything else is looked
// at, so a foreign path never gets the login refusal. Of its own five paths, the two reading ones
// take plain parameters, while the other three carry their fields enciphered in "data" and are
// refused if it can't be read.
std::optional<Reply> SampleWallet::withdrawAnswer(const std::string& path, const Request& request,
    const std::string& uid, std::optional<bool> passwordOk, bool passwordChecked)
{
    const bool enciphered
        = path == "bound/bound_phone" || path == "bound/bound_alipay" || path == "carry/user_withdraw";
    if (!enciphered && path != "carry/user_withdraw_list" && path != "carry/get_withdraw")
        return std::nullopt;
    if (uid.empty())
        return Reply::json(refusal("请先登录"));
    if (path == "carry/user_withdraw_list")
        return withdrawList(request, uid);
    if (path == "carry/get_withdraw")
        return withdrawDetail(request, uid);
    auto record = decipheredField(request, "data");
    if (!record)
        return Reply::json(refusal("参数错误"));
    if (path == "bound/bound_phone")
        return bindPhone(*record, uid, passwordOk);
    if (path == "bound/bound_alipay")
        return bindAlipay(*record, uid);
    return withdraw(*record, uid, passwordChecked);
}

// Needs no member, only the key inside the enciphered record. The phone must be 11 digits
// beginning with 1.
Reply SampleWallet::withdrawCode(const Request& request)
{
    auto record = decipheredField(request, "data");
    if (!record || recordText(*record, "secret_key") != kSmsSecret)
        return Reply::json(refusal("参数错误"));
    const std::string phone = recordText(*record, "phone");
    if (phone.size() != 11 || phone[0] != '1' || phone.find_first_not_of("0123456789") != std::string::npos)
        return Reply::json(refusal("手机号码不正确"));
    std::random_device device;
    // The remainder is 0 to 899999, so the code runs from 100000 to 999999 and has six digits
    // without padding.
    const std::string code = std::to_string(100000 + device() % 900000);
    // One code a phone: a new one replaces the last, which stops working even if its five minutes
    // are not over. The steady clock keeps a change of the system time from stretching or cutting
    // that life.
    smsCodes_[phone] = {code, std::chrono::steady_clock::now() + kWithdrawCodeLife};
    // Printed for whoever tries the sample by hand; worded so the redacting logger leaves it.
    base::log(base::LogLevel::Info, "standin: the SMS for ", phone, " reads ", code);
    return Reply::json(done("短信已发送"));
}

// Checks a code and spends it in one step: a match is erased, so a second call with the same code
// fails. A wrong or expired code is left in place, and a wrong try does not use up the right code.
bool SampleWallet::takeCode(const std::string& phone, const std::string& code)
{
    auto found = smsCodes_.find(phone);
    if (found == smsCodes_.end() || !isCode(code) || found->second.code != code
        || std::chrono::steady_clock::now() > found->second.expires)
        return false;
    smsCodes_.erase(found);
    return true;
}

// A first binding, or binding the same phone again, needs just that phone's code. Moving to
// another phone also needs the login password or the old phone's code.
Reply SampleWallet::bindPhone(
    const base::Json& record, const std::string& uid, std::optional<bool> passwordOk)
{
    Bindings& bound = bindings_[uid];
    const std::string phone = recordText(record, "phone");
    // A session alone never moves the money's phone: the bound phone's own code or the login password
    // says the member agrees.
    const bool moving = !bound.phone.empty() && phone != bound.phone;
    // An absent password and a wrong one count alike, as passwordOk must hold true. With the right
    // password the old phone's code is not even looked at, so it stays unspent.
    if (moving && passwordOk != true && !takeCode(bound.phone, recordText(record, "old_code")))
        return Reply::json(refusal("请先验证原手机号"));
    if (!takeCode(phone, recordText(record, "code")))
        return Reply::json(refusal("验证码错误或已过期"));
    bound.phone = phone;
    // takeCode has just erased this code from smsCodes_; the copy kept here is what lets
    // bindAlipay accept it once more.
    bound.phoneCode = recordText(record, "code");
    return Reply::json(done("绑定成功"));
}

// Takes either the code that has just bound the phone or a fresh one sent to that phone. A phone
// must be bound first, and the request must name that same phone.
Reply SampleWallet::bindAlipay(const base::Json& record, const std::string& uid)
{
    Bindings& bound = bindings_[uid];
    const std::string phone = recordText(record, "phone");
    const std::string code = recordText(record, "code");
    // Straight after the phone's binding its code is spent: that code stands for it, once.
    const bool byBoundPhone
        = !bound.phone.empty() && phone == bound.phone && isCode(code) && code == bound.phoneCode;
    if (bound.phone.empty() || phone != bound.phone)
        return Reply::json(refusal("请先绑定手机号"));
    if (!byBoundPhone && !takeCode(phone, code))
        return Reply::json(refusal("验证码错误或已过期"));
    const std::string alipay = recordText(record, "alipay");
    if (alipay.empty())
        return Reply::json(refusal("请输入支付宝账号"));
    bound.alipay = alipay;
    // Cleared only on success, so a request refused for an empty account can be sent again with
    // the phone's binding code. After this, another change of the account needs a fresh SMS code.
    bound.phoneCode.clear();
    return Reply::json(done("绑定成功"));
}

// The order of the checks matters: the replay comes first because its code is already spent and
// takeCode would refuse it. Password and bindings come before takeCode, so a refusal there leaves
// the code usable.
Reply SampleWallet::withdraw(const base::Json& record, const std::string& uid, bool passwordChecked)
{
    const std::string code = recordText(record, "code");
    // A withdrawal sent again with its code answers as the first time, and makes no second.
    if (auto replay = withdrawAnswers_.find({uid, code}); replay != withdrawAnswers_.end())
        return Reply::json(replay->second);
    // Money leaves only after the member's own password, as every other spending.
    if (!passwordChecked)
        return Reply::json(refusal("请先验证密码"));
    const Bindings& bound = bindings_[uid];
    if (bound.phone.empty() || bound.alipay.empty())
        return Reply::json(refusal("请先绑定手机号和支付宝"));
    const std::string phone = recordText(record, "phone");
    // The phone is compared first, so a request naming another phone spends no code.
    if (phone != bound.phone || !takeCode(phone, code))
        return Reply::json(refusal("验证码错误或已过期"));
    auto amount = Money::parse(recordText(record, "withdraw_money"));
    if (!amount || amount->isNegative() || amount->isZero())
        return Reply::json(refusal("提现金额有误"));
    Purse& purse = purses_[uid];
    // The remainder is worked out before the purse is touched: 50 yuan less 20 leaves 30 to store,
    // while 50 less 60 is negative and is refused with the purse unchanged.
    auto left = purse.money.minus(*amount);
    if (!left || left->isNegative())
        return Reply::json(refusal("余额不足"));
    purse.money = *left;
    const std::string date = withdrawNowText();
    const std::string id = std::to_string(nextWithdrawal_++);
    // The same withdrawal goes into the member's entries, tied to the record by its number:
    // "draw_id" 7 has the order number "WD7".
    Entry entry;
    entry.points = false;
    entry.spending = true;
    entry.name = "提现";
    entry.orderSn = "WD" + id;
    entry.amount = amount->text();
    entry.time = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                     .count();
    entry.rechargeType = 1;
    addEntry(uid, entry);
    // Two steps from the start: the application, done and dated, and the audit, still without a
    // time.
    base::Json audit = base::Json::array();
    audit.push_back({{"title", "提交申请"}, {"time", date}, {"status", 1}, {"reason", "已提交，等待审核"},
        {"order_sn", ""}});
    audit.push_back(
        {{"title", "审核"}, {"time", ""}, {"status", 0}, {"reason", "预计 1-3 个工作日"}, {"order_sn", ""}});
    // Uses the same keys as the records loadWithdrawals takes from the sample, so the list and the
    // detail read both kinds alike. Appending keeps the newest last, which withdrawList relies on.
    withdrawals_.push_back({{"draw_id", id}, {"uid", uid}, {"alipay", bound.alipay}, {"status", 1},
        {"draw_money", amount->text()}, {"create_time", date}, {"estimate_time", "1-3 个工作日"},
        {"reason", ""}, {"order_sn", ""}, {"app_kind", recordText(record, "app_kind")},
        {"audit_list", audit}});
    base::Json answer = {{"ret", 1}, {"msg", "提现申请已提交"}, {"date", date}, {"draw_id", id}};
    // Kept only once the money has left the purse; refusals are not remembered, so a refused
    // request is judged afresh when it is sent again.
    withdrawAnswers_[{uid, code}] = answer;
    return Reply::json(answer);
}

// The member's own withdrawals, newest first, a page at a time. The pointers gathered here stay
// good because nothing is added to withdrawals_ during the call.
Reply SampleWallet::withdrawList(const Request& request, const std::string& uid) const
{
    std::vector<const base::Json*> mine;
    for (auto it = withdrawals_.rbegin(); it != withdrawals_.rend(); ++it)
        if (recordText(*it, "uid") == uid)
            mine.push_back(&*it);
    if (mine.empty())
        return Reply::json(refusal("暂无提现记录"));
    const long long begin = countParam(request.param("begin"), 0);
    const long long plen = countParam(request.param("plen"), 10, 50);
    if (begin >= static_cast<long long>(mine.size()) || plen == 0)
        return Reply::json({{"ret", 0}, {"msg", "没有更多了"}, {"no_have", 1}});
    base::Json list = base::Json::array();
    // The end is clipped to the list: with 12 records, begin 10 and plen 10 give the rows 10 and
    // 11.
    for (long long i = begin; i < std::min<long long>(begin + plen, static_cast<long long>(mine.size()));
         ++i) {
        base::Json row = *mine[static_cast<size_t>(i)];
        // Erased from a copy; the stored record keeps its audit steps for withdrawDetail.
        row.erase("audit_list");
        list.push_back(std::move(row));
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
}

// Both the number and the member must match, so asking for another member's withdrawal gets the
// same answer as a number that does not exist. The record's "status" goes out as "state", and a
// record without audit steps answers an empty list.
Reply SampleWallet::withdrawDetail(const Request& request, const std::string& uid) const
{
    const std::string id = request.param("withdraw_id");
    for (const auto& item : withdrawals_) {
        if (recordText(item, "draw_id") != id || recordText(item, "uid") != uid)
            continue;
        const base::Json* audit = base::find(item, "audit_list");
        return Reply::json(
            {{"ret", 1}, {"msg", "ok"}, {"draw_id", id}, {"draw_money", recordText(item, "draw_money")},
                {"alipay", recordText(item, "alipay")}, {"state", base::longLongValue(item, "status")},
                {"audit_list", audit && audit->is_array() ? *audit : base::Json::array()}});
    }
    return Reply::json({{"ret", 0}, {"msg", "提现记录不存在"}});
}

} // namespace standin
