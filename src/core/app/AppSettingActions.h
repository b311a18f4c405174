#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "net/HttpClient.h"

#include <functional>
#include <optional>
#include <string>

// The requests that feed the settings: the refresh of the settings document and the channel-category
// switch; a channel's record for a link into the site; the readers of the archived settings replies.
namespace appsettingactions {

// The settings document; a done reply is the document itself.
struct FetchAppSetting {
    using Data = base::Json;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply);
};

// The channel categories ("lbbs/class_api" "class_list"): any reply with a "ret" counts; its "ret"
// says whether the community has categories.
struct FetchPindaoKinds {
    struct Data {
        bool open = false;
        base::Json reply;
    };
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyRet;
    ActionCall call() const;
    static std::optional<Data> read(const base::Json& reply);
};

// A channel's record ("ret" non-zero): done carries the reply, which the reply cache keeps.
struct FetchChannelRecord {
    using Data = base::Json;
    std::string channelId;
    ActionCall call() const;
    static std::optional<base::Json> read(const base::Json& reply) { return reply; }
};

// The currency's name ("currency_name", text or a number; "" for anything else) and rate from the
// archived currency reply; none unless its "ret" reads non-zero.
struct CurrencyInfo {
    std::string name;
    long rate = 0;
};
std::optional<CurrencyInfo> readCurrencyInfo(const base::Json& reply);
// Whether the archived web-login reply allows a login on the web: its "ret" reads non-zero.
bool readAllowLoginWithWeb(const base::Json& reply);

using Completion = std::function<void(bool success)>;

// Refreshes the document from the service; on success archives it and runs the run-time parse, which
// swaps the current settings whole. A failure keeps them.
void requestJsonCompletion(Completion completion);
// Makes sure the device has an identity and a session, then refreshes the document as
// requestJsonCompletion does (a device left without an identity asks nothing more); `then` runs after
// either, whatever came of them.
void requestJsonAfterIdentity(std::function<void()> then);
// The refresh, then updateRunData on success.
void requestJson();

// The channel-category switch: set from the category reply in the reply cache (on when its "ret" is
// not 0), then from a fresh reply, which is cached. A failure or a reply without "ret" changes
// nothing. Keep the task in a request scope.
net::HttpTask requestPindaoKinds();

} // namespace appsettingactions
