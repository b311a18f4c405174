#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <string>

// The requests of a post bought or rewarded from the balance, and how their replies read.
namespace walletactions {

struct TradeReply;
struct PaymentAnswer;

// A reply of the post's order or of its pay order, sorted by "ret" read the one way: 1 made the
// order; 0 refused it, as does a "ret" that is missing or no whole number (a short balance when
// "not_money" is 1); any other number (negative, 2 or more) did neither.
struct TradeReply {
    enum Kind { Made, Short, Refused, Other } kind = Other;
    // The reply when it is an object, else an empty one: the order's fields for the next step.
    base::Json reply = base::Json::object();
    // Its "msg" as text; empty when it has none.
    std::string message;
    static TradeReply of(const base::Json& reply);
};

// The payment of a confirmed order: paid on "ret" 1 or more; the service's "msg" either way (empty
// when it has none).
struct PaymentAnswer {
    bool paid = false;
    std::string message;
    static PaymentAnswer of(const base::Json& reply);
};

// A post bought or rewarded from the balance: the order ("transaction/create_order", `fields` the
// enciphered record). Every parsed reply reads as a TradeReply.
struct CreatePostOrder {
    using Data = TradeReply;
    base::Json fields;
    ActionCall call() const;
    static ActionResult<TradeReply> result(const base::Json& reply);
};

// The pay order of a money post whose balance is short ("transaction/pay_order", `field` the
// enciphered record), read as a TradeReply.
struct CreatePostPayOrder {
    using Data = TradeReply;
    std::string field;
    ActionCall call() const;
    static ActionResult<TradeReply> result(const base::Json& reply);
};

// The payment of a confirmed post order (`fields` the enciphered payment), read as a PaymentAnswer.
struct PayPostOrder {
    using Data = PaymentAnswer;
    base::Json fields;
    ActionCall call() const;
    static ActionResult<PaymentAnswer> result(const base::Json& reply);
};

} // namespace walletactions
