#pragma once

#include "base/Json.h"

#include <functional>

// The requests behind the per-app configuration: the web-login permission and the community's
// currency. Completions run on the main loop and show nothing.
class NetRequestAll {
public:
    using Completion = std::function<void(const base::Json& reply)>;

    // GET "cbm/get_app_cb_info": the reply, or the transport failure's user info (which has no "ret").
    static void requestAllowLoginWithWeb(Completion completion);
    // POST "currency/currency_info" to the wallet service: the reply; nothing on a failure.
    static void requestCurrencyInfoWithWeb(Completion completion);
};
