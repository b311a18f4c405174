#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>

namespace web {

// The order a page's purchase creates on the wallet's service (`fields`: "data", "s_id" and the
// page's "uid" and "token"). Any reply is read: done carries it, which web::paymentStep reads.
struct CreateShopOrder {
    using Data = base::Json;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    base::Json fields;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

} // namespace web
