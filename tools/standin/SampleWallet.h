#pragma once

#include "standin/StandinServer.h"

#include "core/util/Amount.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// The sample community's wallet service (paths under "/wallet/"): the members' points and money
// balances, orders, post purchases and rewards, all kept for the life of the stand-in.
//   "user/account_info"        the member's account of "currency_type" (1 points, 2 money)
//   "transaction/create_order" the enciphered order record of a post or a shop purchase ("krv_pay",
//                              "integral_mall_pay", "sign_pay"); refuses a short balance with
//                              "not_money" 1; answers the payer's "uid" for the payment that follows
//   "transaction/payment"      pays a created order of the member once: the balance moves to the other
//                              party; a record with a "pwd" pays only when the member's password matches
//   "transaction/pay_order"    an order paid outside the balance (Alipay or a charge): kept unpaid,
//                              answered with its number, amount, description and the money balance
//   "reward/reward_list"       who rewarded "post_id", newest first, and how often it was rewarded
// Charging a short balance:
//   "transaction/pay_order"    in its charge-and-pay form (with "pay_order_name"): an order that
//                              charges "money" yuan and pays "pay_money" to "to_uid"; kept unpaid
//                              until the Alipay service pays it (alipayPaid)
//   "transaction/ios_pay_order" the same for an App Store charge ("data" under either cipher key)
//   "transaction/ios_recharge" a plain charge of "integral" points for "pay_money" yuan
//   "transaction/ios_handle", "transaction/ios_handle_pay_order"  a purchase of the App Store: the
//                              receipt is verified with the store, each transaction credits once and
//                              the pending order is paid once, when the credited balance covers it
//                              (a charge that falls short stays credited; the order stays unpaid)
// The account pages (SampleWalletAccounts.cpp):
//   "user/account_list"        the member's points and money accounts with their "sum"
//   "user/currency_detailed_list" the entries of the account of "currency_type", newest first, "size"
//                              from "index": every payment, charge and withdrawal writes one, and
//                              each member with a wallet starts with 45 in each account
//   "order/order_detailed"     one order of "order_sn" as the member saw it ("ret" 0 for none)
// and the withdrawals (SampleWithdrawals.cpp):
//   "/sms/code/drawal_sms.jsp" a 6-digit code to the enciphered "phone" when "secret_key" matches
//                              (valid 5 minutes, used once), printed to the log
//   "bound/bound_phone"        binds the phone to the member's wallet by its code; moving a bound
//                              phone to another also takes the bound phone's code ("old_code") or
//                              the member's login password ("pwd")
//   "bound/bound_alipay"       binds the Alipay account by a code sent to the bound phone, or once by
//                              the code the phone was just bound with; an empty or "(null)" code is none
//   "carry/user_withdraw"      a withdrawal by the bound phone's code after the member's password
//                              check, at most the money balance, debited at once; the same code again
//                              answers the first answer
//   "carry/user_withdraw_list" the member's withdrawals newest first from "begin", "plen" a page;
//                              "ret" 0 with "no_have" 1 past the end, "ret" 0 for a member with none
//   "carry/get_withdraw"       one of the member's withdrawals with its "audit_list"
// and the form pages' paths (SampleWalletForms.cpp): "plugIn/dedution", "reward/integral_reward",
// "manager/get_currency" and "order/recharge".
// The member is the one whose session the request carries; a request without one is refused.
class SampleWallet {
public:
    // The members of members.json; a member's "wallet": {"points": 500, "money": "88.00"} is its
    // starting balance (none: nothing).
    void load(const base::Json& members);
    // Withdrawals made before the stand-in started: {"withdrawals": [{"draw_id", "uid", "alipay",
    // "status", "draw_money", "create_time", "estimate_time", "reason", "order_sn", "audit_list"}]},
    // oldest first.
    void loadWithdrawals(const base::Json& sample);
    // The shared secret the SMS-code service expects (the client's configuration carries it).
    static constexpr const char* kSmsSecret = "sms-sample-secret-23chr";

    std::optional<Reply> answer(const Request& request, const std::string& uid);

    // Whether `uid` has paid for the post: the post store answers "is_purchase" by it.
    bool hasBought(const std::string& uid, const std::string& postId) const;

    // Rewards given before the stand-in started: {"rewards": [{"post_id", "uid", "user_name",
    // "img_id"}]}, oldest first.
    void loadRewards(const base::Json& sample);
    // Who paid for a post, newest first: the member with the name and picture the wallet knows.
    struct Purchase {
        std::string uid;
        std::string name;
        std::string imgId;
        long long time = 0;
    };
    std::vector<Purchase> purchasesOf(const std::string& postId) const;

    // Whether `pwd` is the member's login password; a payment with a password asks it.
    using PasswordCheck = std::function<bool(const std::string& uid, const std::string& pwd)>;
    void setPasswordCheck(PasswordCheck check) { checkPassword_ = std::move(check); }
    // Takes the member's password check, when the accounts passed one for the member's own session
    // since the last spending: the exchange, the balance payment and the reward carry no password of
    // their own, the client checks it just before.
    using PasswordChecked = std::function<bool(const std::string& uid)>;
    void setPasswordChecked(PasswordChecked taken) { takePasswordCheck_ = std::move(taken); }
    // Whether `uid` is a member of the community: points and money go to members only. Unset, the
    // members loaded are.
    using MemberExists = std::function<bool(const std::string& uid)>;
    void setMemberExists(MemberExists exists) { memberExists_ = std::move(exists); }

    // The transactions a receipt (Base64, as the device sends it) holds; nullopt when the App Store
    // does not know it.
    using ReceiptCheck = std::function<std::optional<std::vector<std::string>>(const std::string& receipt)>;
    void setReceiptCheck(ReceiptCheck check) { checkReceipt_ = std::move(check); }
    // The Alipay service paid `amount` yuan for the charge order `orderSn`: the charge goes in and the
    // pending payment is paid, once. Empty when paid, else the reason.
    std::string alipayPaid(const std::string& orderSn, const std::string& amount);

    // Every payment, charge and withdrawal leaves a line in each party's account detail and the order
    // as that party sees it, for the account pages.
    base::Json detailsOf(const std::string& uid) const;
    std::optional<base::Json> trade(const std::string& orderSn) const;

private:
    struct Purse {
        Points points;
        Money money;
    };
    struct Order {
        std::string payer;
        std::string payee;
        bool points = true;
        Points pointsAmount;
        Money moneyAmount;
        std::string postId;
        std::string action;
        bool paid = false;
    };
    struct Face {
        std::string name;
        std::string imgId;
    };

    // Caller holds mutex_.
    Reply accountInfo(const Request& request, const std::string& uid);
    Reply createOrder(const base::Json& record, const std::string& uid);
    // `passwordOk`: the record's "pwd" checked (nullopt when it carries none).
    Reply payment(const base::Json& record, const std::string& uid, std::optional<bool> passwordOk);
    void recordPayment(const std::string& orderSn, const Order& order);
    Reply payOrder(const base::Json& record, const std::string& uid);
    Reply rewardList(const Request& request) const;
    // The withdrawals' paths (SampleWithdrawals.cpp); nullopt for any other.
    // `passwordOk`: the record's "pwd" checked (nullopt when it carries none); `passwordChecked`: the
    // member's password check taken for this request.
    std::optional<Reply> withdrawAnswer(const std::string& path, const Request& request,
        const std::string& uid, std::optional<bool> passwordOk, bool passwordChecked);
    Reply withdrawCode(const Request& request);
    Reply bindPhone(const base::Json& record, const std::string& uid, std::optional<bool> passwordOk);
    Reply bindAlipay(const base::Json& record, const std::string& uid);
    Reply withdraw(const base::Json& record, const std::string& uid, bool passwordChecked);
    // Caller holds mutex_.
    bool isMember(const std::string& uid) const;
    Reply withdrawList(const Request& request, const std::string& uid) const;
    Reply withdrawDetail(const Request& request, const std::string& uid) const;
    // The form pages' paths (SampleWalletForms.cpp); nullopt for any other.
    std::optional<Reply> formAnswer(
        const std::string& path, const Request& request, const std::string& uid, bool passwordChecked);
    std::map<std::string, base::Json> deductions_; // "vlToken" → the answer of its deduction
    // Takes the code sent to `phone` when it is valid: true once per code.
    bool takeCode(const std::string& phone, const std::string& code);
    base::Json balanceText(const std::string& uid, bool points) const;
    // The account pages (SampleWalletAccounts.cpp).
    struct Entry {
        bool points = true;
        bool spending = false;
        std::string name;
        std::string orderSn;
        std::string amount; // the unit's text
        long long time = 0;
        int rechargeType = 3;
        std::string detailUrl; // "{{host}}" stands for the stand-in's own
        std::string peer; // the other party's id, "" for none
        bool peerNamed = true;
    };
    void addEntry(const std::string& uid, const Entry& entry);
    void seedEntries(const std::string& uid);
    void seedNoticeTrades();
    Reply accountList(const std::string& uid) const;
    Reply detailList(const Request& request, const std::string& uid) const;
    Reply orderDetail(const Request& request, const std::string& uid) const;
    std::map<std::pair<std::string, std::string>, base::Json> orderViews_; // (member, order number) → order

    struct Charge {
        std::string payer;
        std::string payee;
        std::string postId;
        std::string action;
        bool points = true; // the pending payment's unit
        Money charged; // yuan
        Money need; // in the payment's unit
        bool plain = false; // a charge without a payment
        bool paid = false;
    };
    Reply chargeOrder(const base::Json& record, const std::string& uid, const char* head);
    Reply inAppRecharge(const Request& request, const std::string& uid);
    Reply inAppHandle(const Request& request, const std::string& uid, bool paysOrder);
    // Caller holds mutex_: credits the charge, then pays its payment when the balance covers it;
    // empty when both are done. A charge short of its payment stays credited.
    std::string settle(const std::string& orderSn);

    mutable std::mutex mutex_;
    std::map<std::string, Charge> charges_;
    std::set<std::string> creditedTransactions_;
    ReceiptCheck checkReceipt_;
    std::map<std::string, Purse> purses_;
    std::map<std::string, Face> faces_;
    std::map<std::string, Order> orders_;
    std::map<std::string, Order> payOrders_;
    std::set<std::pair<std::string, std::string>> bought_;
    std::map<std::string, std::vector<std::string>> rewarders_; // post id → payers, oldest first
    // post id → (payer, time), oldest first
    std::map<std::string, std::vector<std::pair<std::string, long long>>> purchases_;
    long long nextOrder_ = 1;
    PasswordCheck checkPassword_;
    PasswordChecked takePasswordCheck_;
    MemberExists memberExists_;
    std::set<std::string> members_; // those of members.json
    std::map<std::string, base::Json> details_; // member → detail lines, oldest first
    std::map<std::string, base::Json> trades_; // order number → trade
    // The withdrawals' state.
    struct Bindings {
        std::string phone;
        std::string alipay;
        std::string phoneCode; // the code the phone was just bound with, until the Alipay binding takes it
    };
    struct SmsCode {
        std::string code;
        std::chrono::steady_clock::time_point expires;
    };
    std::map<std::string, Bindings> bindings_; // member → bound phone and account
    std::map<std::string, SmsCode> smsCodes_; // phone → the last code sent
    std::vector<base::Json> withdrawals_; // oldest first
    // (member, code) → the answer of the withdrawal it made
    std::map<std::pair<std::string, std::string>, base::Json> withdrawAnswers_;
    long long nextWithdrawal_ = 90001;
};

} // namespace standin
