#pragma once

#include "support/ServiceTest.h"

#include "core/net/KRVNetRequest.h"

#include <string>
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
    auto slow = standin::Reply::json({{"ret", 1}, {"post_id", 9002}});
    slow.delay = 5;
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

} // namespace velmora::test
