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
};

} // namespace walletactions
