#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>

// The payment pages' one-off requests, each reading its own reply.
namespace walletactions {

// The member's password checked by the community service ("c/verification_pwd"). Every page that
// asks for the password sends this one.
struct VerifyPassword {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string pwd;
    ActionCall call() const;
};

// Pays a created order; `fields` are the payment record's enciphered fields. Paid only on "ret" 1
// or more: a negative one is a refusal too.
struct PayOrder {
    using Data = ActionNone;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    base::Json fields;
    ActionCall call() const;
    // nullopt when the record cannot be enciphered (too long): nothing is sent then.
    static std::optional<PayOrder> of(const base::Json& record);
    // Whether the order is paid: a done reply, or the refusal the service gives a payment of an order
    // it has paid already, which is what a retry after a lost reply hears.
    static bool paid(const ActionResult<ActionNone>& result);
};

// An order the wallet made for a charge: its number, its detail and the money to pay, as texts.
struct ChargeOrder {
    std::string orderSn;
    std::string orderDetail;
    std::string payMoney;

    static ChargeOrder of(const base::Json& reply);
};

// The charge-and-pay order ("transaction/pay_order", `field`: the enciphered order record), done on
// "ret" 1 or more; a reply without "ret" is refused with its "msg" too. The order may still lack its
// number.
struct ChargeAndPay {
    using Data = ChargeOrder;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    std::string field;
    ActionCall call() const;
    static std::optional<ChargeOrder> read(const base::Json& reply);
    static ActionResult<ChargeOrder> result(const base::Json& reply);
};

// The App Store charge ("transaction/ios_recharge", the charge's fields) and the App Store
// charge-and-pay order ("transaction/ios_pay_order", the enciphered record as "data"): done only on
// "ret" 1 with the order's number; anything else is refused with the reply's "msg".
struct InAppOrder {
    using Data = ChargeOrder;
    std::string action;
    base::Json fields;
    static InAppOrder charge(base::Json fields);
    static InAppOrder payOrder(const std::string& field);
    ActionCall call() const;
    static ActionResult<ChargeOrder> result(const base::Json& reply);
};

// The wallet's answer about a purchase: credited only on "ret" 1 or more (until then the purchase
// stays queued); the reply's "msg" when it is a text, else empty.
struct PurchaseCredit {
    bool credited = false;
    std::string message;
    static PurchaseCredit of(const base::Json& reply);
};

// An App Store purchase told to the wallet with its receipt ("transaction/ios_handle" for a plain
// charge, "transaction/ios_handle_pay_order" for one that pays an order). Every parsed reply reads
// as a PurchaseCredit.
struct TellPurchase {
    using Data = PurchaseCredit;
    std::string action;
    base::Json fields;
    ActionCall call() const;
    static ActionResult<PurchaseCredit> result(const base::Json& reply);
};

// What a money refusal shows: the service's "msg" when it says something, else `own`, the client's
// own failure words (a language key), in the member's language. Never an alert with nothing in it.
std::string refusalText(const std::string& said, const char* own);

} // namespace walletactions
