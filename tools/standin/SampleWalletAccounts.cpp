// The account pages of the sample wallet: the accounts, their entries and the orders behind them.
#include "standin/SampleWallet.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace standin {

namespace {

// The currency ids the pages show are separate from the "currency_type" codes: points are type 1
// with id "3", money is type 2 with id "4".
const char* const kAccountsPointsId = "3";
const char* const kAccountsMoneyId = "4";
// Each account starts with 45 entries: 43 apart and a charge with its payment in one second.
constexpr long kSeededEntries = 45;

// Formats epoch seconds in the machine's local time zone. The result has 19 characters, so it fits
// the buffer with its terminator.
std::string entryTimeText(long long seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Walks strings, objects and arrays recursively and replaces each placeholder in place. Callers
// pass a copy made for the reply, so the stored entries keep "{{host}}" and each request gets
// links to the host it asked for.
void fillEntryHost(base::Json& value, const std::string& host)
{
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (size_t at = text.find("{{host}}"); at != std::string::npos; at = text.find("{{host}}", at))
            text.replace(at, 8, host);
        value = text;
    } else if (value.is_object() || value.is_array()) {
        for (auto& item : value)
            fillEntryHost(item, host);
    }
}

long long entryNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Writes one event twice: as a line appended to the member's history, which detailList pages
// through, and as the order view orderDetail looks up. It takes no lock, so the caller must hold
// mutex_. Purses are not touched; moving the balance is the caller's part. Lines are never sorted,
// so entries of one currency must be added oldest first.
void SampleWallet::addEntry(const std::string& uid, const Entry& entry)
{
    const std::string currency = entry.points ? "1" : "2";
    const std::string currencyId = entry.points ? kAccountsPointsId : kAccountsMoneyId;
    base::Json& list = details_[uid];
    // A member's first entry finds a fresh null value here, which has to become an array before
    // lines are appended.
    if (!list.is_array())
        list = base::Json::array();
    // A charge and the payment it made can share an order number, so the suffix keeps "order_id"
    // distinct: "-1" for spending, "-2" for income.
    list.push_back({{"order_from", entry.spending ? "1" : "2"}, {"order_way", "1"},
        {"order_name", entry.name}, {"order_sn", entry.orderSn}, {"integral", entry.amount},
        {"create_time_i", std::to_string(entry.time)}, {"currency_type", currency},
        {"recharge_type", std::to_string(entry.rechargeType)},
        {"order_id", entry.orderSn + (entry.spending ? "-1" : "-2")}, {"detail_url", entry.detailUrl},
        {"currency_id", currencyId}, {"order_alipay_from", ""}});
    std::string userName;
    std::string personUrl;
    if (!entry.peer.empty()) {
        auto face = faces_.find(entry.peer);
        // The name is resolved now and stored as text. A peer without a known face is shown by its
        // id, and a face loaded later does not change views already written.
        userName = face == faces_.end() ? entry.peer : face->second.name;
        personUrl = "http://{{host}}/site/app/10001/chat/" + entry.peer;
        if (entry.peerNamed)
            personUrl += "/" + userName;
    }
    const std::string self = "http://{{host}}/site/app/10001/chat/" + uid;
    // The key is member and order number, so a later entry with the same number replaces the
    // earlier view while both lines stay in the history. The payer and receiver links swap with
    // the direction: when spending, the member is "payment_person" and the peer
    // "transaction_person".
    orderViews_[{uid, entry.orderSn}] = {{"ret", 1}, {"msg", "ok"}, {"order_id", entry.orderSn},
        {"order_sn", entry.orderSn}, {"order_from", entry.spending ? 1 : 0}, {"order_name", entry.name},
        {"pay_money", entry.amount}, {"recharge_type", entry.rechargeType}, {"currency_id", currencyId},
        {"currency_type", currency}, {"integral", entry.points ? entry.amount : "0"},
        {"create_time", entryTimeText(entry.time)}, {"create_time_i", std::to_string(entry.time)},
        {"detail_url", entry.detailUrl}, {"payment_person", entry.spending ? self : personUrl},
        {"transaction_person", entry.spending ? personUrl : self}, {"order_state", 1},
        {"user_name", userName}, {"person_url", personUrl}};
}

// Gives one member a made-up history in both currencies through addEntry; the balances in purses_
// stay as they are. Nothing checks for earlier entries, so a second call for the same member would
// append the whole history again.
void SampleWallet::seedEntries(const std::string& uid)
{
    struct Kind {
        const char* name;
        bool spending;
        int rechargeType;
        const char* url;
    };
    // What each account's history holds, in turn: posts bought and sold, rewards, charges, gifts.
    const Kind points[] = {{"话题收入", false, 3, "http://{{host}}/site/app/10001/post/900001"},
        {"打赏支出", true, 3, "http://{{host}}/site/app/tolvex_10001/post/900002"},
        {"签到奖励", false, 3, "http://{{host}}/site/app/10001/points/3/1"},
        {"积分换礼", true, 3, "http://{{host}}/site/Ev2024"}, {"充值", false, 4, ""}};
    const Kind money[] = {{"话题收入", false, 3, "http://{{host}}/site/app/10001/post/900003"},
        {"购买话题", true, 3, "http://{{host}}/site/app/10001/post/900004"}, {"充值", false, 1, ""},
        {"被打赏收入", false, 3, "http://{{host}}/site/app/10001/post/"}, {"提现", true, 1, ""}};
    const std::string others[] = {"20002", "20004", "20005", "20001"};
    // Oldest first, one every two hours back from an hour ago.
    const long long newest = entryNow() - 3600;
    for (bool isPoints : {true, false}) {
        // Counts down from 42 to 0, which makes 43 entries with the oldest first; the charge and
        // payment below bring each account to 45.
        for (long i = kSeededEntries - 3; i >= 0; --i) {
            const Kind& kind = isPoints ? points[i % 5] : money[i % 5];
            Entry entry;
            entry.points = isPoints;
            entry.spending = kind.spending;
            entry.name = kind.name;
            // The prefix differs by currency because both accounts' orders share one map: for
            // member 20001, i = 42 gives "SP20001-42" and "SM20001-42".
            entry.orderSn = std::string(isPoints ? "SP" : "SM") + uid + "-" + std::to_string(i);
            // The amounts vary but repeat on every run. For i = 42 points give 10 + 294 % 90 = 34,
            // and money gives 5 + 546 % 60 = 11 and 10 + 714 % 90 = 94, so "11.94". Starting the
            // decimals at 10 keeps them at two digits without padding.
            entry.amount = isPoints
                ? std::to_string(10 + (i * 7) % 90)
                : std::to_string(5 + (i * 13) % 60) + "." + std::to_string(10 + (i * 17) % 90);
            // i = 42 lies 84 hours before the newest, and i = 0 falls exactly on it.
            entry.time = newest - i * 7200;
            entry.rechargeType = kind.rechargeType;
            entry.detailUrl = kind.url;
            // Only entries linked to a post get another party; charges, withdrawals, sign-in
            // rewards and gift exchanges have none.
            if (kind.url[0] && std::string(kind.name) != "签到奖励" && std::string(kind.name) != "积分换礼") {
                // "20003" steps in when the pick is the member, so nobody trades with themselves:
                // for member 20001, i = 3 picks "20001" and becomes "20003".
                entry.peer = others[static_cast<size_t>(i) % 4] == uid ? "20003"
                                                                       : others[static_cast<size_t>(i) % 4];
                // Where i % 7 is 3, such as 3 or 10, the peer's link ends at the id, so both link
                // forms occur.
                entry.peerNamed = i % 7 != 3;
            }
            addEntry(uid, entry);
        }
        // A charge and the payment it made, in one second.
        Entry charge;
        // Ten minutes after the newest loop entry, still 50 minutes in the past, so the order by
        // time holds.
        charge.points = isPoints;
        charge.name = "充值";
        charge.orderSn = std::string(isPoints ? "SPC" : "SMC") + uid;
        charge.amount = isPoints ? "60" : "6.00";
        charge.time = newest + 600;
        charge.rechargeType = isPoints ? 4 : 1;
        addEntry(uid, charge);
        // The copy keeps order number, amount and time. Added second, the payment is listed above
        // its charge, and its view is the one orderDetail finds.
        Entry paid = charge;
        paid.spending = true;
        paid.name = "购买话题";
        paid.detailUrl = "http://{{host}}/site/app/10001/post/900005";
        paid.rechargeType = 3;
        addEntry(uid, paid);
    }
}

// Stores the orders under the empty member id, which orderDetail falls back to for any member.
void SampleWallet::seedNoticeTrades()
{
    // The orders the sample's trade notices link to, for whoever opens them.
    Entry income;
    income.name = "话题收入";
    income.orderSn = "T20261216001";
    income.amount = "66";
    income.time = entryNow() - 49200;
    income.detailUrl = "http://{{host}}/site/app/10001/post/900001";
    income.peer = "20002";
    addEntry("", income);
    Entry bought;
    bought.points = false;
    bought.spending = true;
    bought.name = "购买话题";
    bought.orderSn = "T20261215007";
    bought.amount = "12.50";
    bought.time = entryNow() - 114000;
    bought.rechargeType = 3;
    bought.detailUrl = "http://{{host}}/site/app/10001/post/900002";
    bought.peer = "20004";
    bought.peerNamed = false;
    addEntry("", bought);
    // Only the order views are wanted; addEntry also wrote history lines for the empty id, which
    // are dropped here.
    details_.erase("");
}

// A member without a purse gets a successful reply with an empty list, and no purse is created.
Reply SampleWallet::accountList(const std::string& uid) const
{
    base::Json list = base::Json::array();
    auto found = purses_.find(uid);
    if (found != purses_.end()) {
        list.push_back({{"account_id", "A" + uid + "1"}, {"currency_id", kAccountsPointsId},
            {"account_name", "积分账户"}, {"currency_name", "积分"}, {"currency_type", 1},
            {"sum", found->second.points.text()}, {"account_state", 1}});
        list.push_back({{"account_id", "A" + uid + "2"}, {"currency_id", kAccountsMoneyId},
            {"account_name", "余额账户"}, {"currency_name", "余额"}, {"currency_type", 2},
            {"sum", found->second.money.text()}, {"account_state", 1}});
    }
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
}

Reply SampleWallet::detailList(const Request& request, const std::string& uid) const
{
    const long long index = std::max(0LL, base::longLongValue(base::Json(request.param("index"))));
    long long size = base::longLongValue(base::Json(request.param("size")));
    // A size of zero or below means 20, and larger ones are capped at 100.
    size = size <= 0 ? 20 : std::min(size, 100LL);
    // Anything but "2" selects points.
    const std::string type = request.param("currency_type") == "2" ? "2" : "1";
    base::Json list = base::Json::array();
    auto found = details_.find(uid);
    if (found != details_.end()) {
        long long seen = 0;
        // Newest first; entries are kept oldest first.
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
            if (base::stringValue(*it, "currency_type") != type)
                continue;
            // Only entries of the chosen currency count towards the index. With 45 entries, index
            // 40 and size 20 skip the 40 newest and return the remaining 5.
            if (seen++ < index)
                continue;
            if (static_cast<long long>(list.size()) >= size)
                break;
            list.push_back(*it);
        }
    }
    base::Json reply = {{"ret", 1}, {"msg", "ok"}, {"list", list}};
    fillEntryHost(reply, request.header("Host"));
    return Reply::json(reply);
}

Reply SampleWallet::orderDetail(const Request& request, const std::string& uid) const
{
    const std::string orderSn = request.param("order_sn");
    // The member's own view comes first, since the two parties of an order see it differently; the
    // shared notice orders are tried only after that.
    auto found = orderViews_.find({uid, orderSn});
    if (found == orderViews_.end())
        found = orderViews_.find({"", orderSn});
    if (found == orderViews_.end())
        return Reply::json({{"ret", 0}, {"msg", "订单不存在"}});
    base::Json reply = found->second;
    fillEntryHost(reply, request.header("Host"));
    return Reply::json(reply);
}

} // namespace standin
