#pragma once

#include "support/ServiceTest.h"

#include "base/Bundle.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/QuilTools.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// A reply to a publish and the alert it should bring ("title:message").
struct HostileReply {
    const char* name;
    standin::Reply reply;
    std::string alert;
    // Seconds of the virtual clock to let pass after the request arrived.
    double wait = 0;
};

// A refusal with `reason`, then replies that only look like success or are no reply at all: each one an
// alert, never a post opened.
inline std::vector<HostileReply> hostilePublishReplies(const std::string& reason)
{
    // Held for good: only the time-out ends it.
    auto slow = standin::Reply::json({{"ret", 1}, {"post_id", 9002}});
    slow.hold = std::make_shared<standin::Hold>();
    return {
        {"a reason", standin::Reply::json({{"ret", 0}, {"msg", reason}}), "发表新话题失败:原因:" + reason},
        {"the reason null", standin::Reply::json({{"ret", 0}, {"msg", "null"}}), "提示:网络繁忙"},
        {"ret as text", standin::Reply::json({{"ret", "成功"}, {"post_id", 9001}}), "提示:网络繁忙"},
        {"no post id", standin::Reply::json({{"ret", 1}, {"point", 5}}), "提示:网络繁忙"},
        {"an HTML page", standin::Reply::text("<html><body>502 Bad Gateway</body></html>", "text/html"),
            "提示:网络繁忙"},
        {"the connection dropped", standin::Reply::dropped(), "提示:网络繁忙"},
        {"a time-out", slow, "提示:网络繁忙", KRVNetRequest::kTimeout + 1},
    };
}

using RequestParams = std::vector<std::pair<std::string, std::string>>;

// Each of `expected` is in `request` with its value.
inline void expectParams(const standin::Request& request, const RequestParams& expected)
{
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(request.hasParam(key));
        EXPECT_EQ(request.param(key), value);
    }
}

// What a new topic of member `uid` sends: its own fields, then the place of the device and the client's
// marks.
inline RequestParams newTopicParams(const std::string& uid, const std::string& subject,
    const std::string& kindId, const std::string& content, const std::string& addr, const std::string& nmPost)
{
    const LastPosition& setting = LastPosition::shared();
    const auto& bundle = base::Bundle::main();
    return {
        {"subject", subject},
        {"kind_id", kindId},
        {"content", content},
        {"xid", ""},
        {"xkind", ""},
        {"xlen", ""},
        {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()},
        {"addr", addr},
        {"img_id", "0"},
        {"nm_post", nmPost},
        {"phone_uid", uid},
        {"secret_key", QuilTools::getSecretKeyStr()},
        {"action", "lbbs/new_post_plus"},
        {"s_tvx_kind", bundle.infoString("app_kind")},
        {"s_net_status", "wifi"},
        {"s_tvx_ver", bundle.infoString("app_ver")},
    };
}

} // namespace velmora::test
