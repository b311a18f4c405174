#pragma once

#include "web/payments/PaymentHandler.h"

#include "core/net/ActionRequest.h"
#include "core/util/Amount.h"

#include "base/Json.h"
#include "ui/AlertView.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The wallet records that shop pages pay with, and the sheets they open: pure functions of the page's
// purchase object and the wallet's replies, so the bridge and the browser write them alike.
namespace web {

inline constexpr std::string_view kPointsPayHead = "vaz://wy.pointsPay";
inline constexpr std::string_view kExchangeHead = "vaz://wy.exchange";
// The confirmation alerts of an exchange and of a points payment.
inline constexpr int kExchangeAlertTag = 188;
inline constexpr int kPointsPayAlertTag = 288;
// The seller of a purchase that names none.
inline constexpr const char* kDefaultSeller = "1075938";

// A record's members in the order the service reads them. A key may stand twice. Keys are this
// client's own literal names, so they are views of static text.
using OrderMembers = std::vector<std::pair<std::string_view, std::string>>;

// The record as JSON text: members in order, every value a JSON string written by the serializer.
std::string orderText(const OrderMembers& members);
// The enciphered "data" field of a record's text; nullopt when the cipher refuses.
std::optional<std::string> orderField(const std::string& jsonText);

// A value of the page's purchase as the page sent it (a number as its text); empty when missing or
// null.
std::string purchaseText(const base::Json& purchase, std::string_view key);
// A value of the first element of the purchase's "list".
std::string firstGoodsText(const base::Json& purchase, std::string_view key);
// "callback_url?param".
std::string returnAddress(const base::Json& purchase);
// The price as a whole number of units; nullopt for a price that does not read or is below zero.
std::optional<long long> wholePrice(const base::Json& purchase);

// The order a money payment creates (the bridge).
OrderMembers createOrderRecord(const base::Json& purchase);
// The order that charges and pays when the money balance is short: 21 members, "app_kind" twice.
OrderMembers payOrderRecord(const base::Json& purchase);

enum class PurchaseHead { PointsPay, Exchange };
// The order the browser creates for a confirmed purchase.
OrderMembers browserOrderRecord(const base::Json& purchase, PurchaseHead head);
// Pays a created order; the password is always empty.
OrderMembers paymentRecord(const std::string& orderSn, const std::string& money, const std::string& action);

// Pays a created order on the wallet's service (`fields`: the enciphered payment record as "data",
// the session and the member). Any reply is read, whatever its "ret": done carries whether the order
// was paid (a non-zero "ret") and the service's text.
struct PayShopOrder {
    struct Outcome {
        bool paid = false;
        std::string message;
    };
    using Data = Outcome;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    base::Json fields;
    ActionCall call() const;
    static std::optional<Outcome> read(const base::Json& reply);
};

// The member's account for a shop page's balance check ("user/account_info"): only a reply whose
// "ret" is 1 or more is an account.
struct FetchShopAccount {
    std::string currencyId;
    std::string currencyType;
    ActionCall call() const;
    // The account reply, or nullopt.
    static std::optional<base::Json> account(const base::Json& reply);
    // Sent as an action: done with the account reply; anything else is refused without text.
    using Data = base::Json;
    static ActionResult<base::Json> result(const base::Json& reply);
};

// The order a money payment creates ("transaction/create_order"; `fields`: the enciphered record as
// "data", the session, and the page's own member and token when it names them). Its reply reads
// with moneyOrderStep; sent as an action, any reply is done and carries the reply itself.
struct CreateShopOrder {
    using Data = base::Json;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    base::Json fields;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

struct MoneyOrderStep;
struct PayOrderStep;

// The order a money payment of a page creates: CreateShopOrder for `purchase`, every parsed reply
// read with moneyOrderStep.
struct CreateMoneyOrder {
    using Data = MoneyOrderStep;
    base::Json fields;
    base::Json purchase;
    ActionCall call() const;
    ActionResult<MoneyOrderStep> result(const base::Json& reply) const;
};

// The order that charges and pays when the money balance is short ("transaction/pay_order"; `field`:
// the enciphered record) for `purchase`. Every parsed reply reads with payOrderStep.
struct ShopPayOrder {
    using Data = PayOrderStep;
    std::string field;
    base::Json purchase;
    ActionCall call() const;
    ActionResult<PayOrderStep> result(const base::Json& reply) const;
};

// The charge sheet of a short points balance: exchange or a points payment.
ChargeSheetSettings pointsChargeSheet(const base::Json& purchase, Money balance, bool exchange);
// The charge sheet of a pay order under 10 yuan; `price` is the reply's "pay_money".
ChargeSheetSettings payOrderChargeSheet(const base::Json& purchase, const base::Json& reply, Money price);
// The trade sheet of a created shop order; nullopt when the reply names no order or no price.
std::optional<TradeSheetSettings> tradeSheet(const base::Json& purchase, const base::Json& reply);
// The Alipay order of a pay-order reply; nullopt when it names no order or its amount does not read.
std::optional<AlipayOrderValues> alipayOrder(const base::Json& purchase, const base::Json& reply);

// What a wallet reply leads to: each reply leads to one next step at most.
struct MoneyOrderStep {
    // The trade sheet of the created order; a refusal is taken as a short balance (the pay order
    // follows); a reply whose order cannot be shown fails.
    enum Kind { TradeSheet, ShortBalance, Failed } kind = Failed;
    TradeSheetSettings sheet;
};
MoneyOrderStep moneyOrderStep(const base::Json& purchase, const base::Json& reply);

struct PayOrderStep {
    enum Kind { Refused, ChargeSheet, Alipay, Failed } kind = Failed;
    // The refusal's "msg".
    std::string message;
    ChargeSheetSettings sheet;
    AlipayOrderValues order;
};
PayOrderStep payOrderStep(const base::Json& purchase, const base::Json& reply);

// The browser's created order: its payment, or the refusal's "msg".
struct PaymentStep {
    enum Kind { Refused, Pay, Failed } kind = Failed;
    std::string message;
    OrderMembers record;
    // The member the wallet names for the payment; none: the request's own.
    std::optional<std::string> uid;
};
PaymentStep paymentStep(const base::Json& reply, const std::string& action);

// What an Alipay outcome shows: "购买成功", "购买取消" or "购买失败".
std::string alipayResultText(AlipayOutcome outcome);

// The confirmation of a purchase. It keeps the address it confirms, so a later call of the page does
// not change what this alert pays.
class PurchaseAlert : public ui::AlertView {
public:
    PurchaseAlert(std::string message, std::weak_ptr<ui::AlertViewDelegate> delegate, int tag, std::string address);
    const std::string& address() const { return address_; }

private:
    std::string address_;
};

} // namespace web
