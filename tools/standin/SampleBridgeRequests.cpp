/*
 * Echoes a page's own request back to it so the page can check what arrived. API requests are
 * answered for one route, with the common parameters filtered out by bridgeSent; plain paths
 * report method and parameters unfiltered. Nothing is stored between requests.
 */
#include "standin/SampleBridgeRequests.h"

#include "base/Json.h"

#include <set>
#include <string>

namespace standin {

namespace {

// The parameters every API request carries, so the echo shows only the page's own.
bool bridgeIsCommonParameter(const std::string& key)
{
    static const std::set<std::string> kCommon = {"action", "secret_key", "phone_uid"};
    // The prefix counts only at the start: "s_id" is dropped, "is_new" stays.
    return kCommon.count(key) || key.rfind("s_", 0) == 0;
}

base::Json bridgeSent(const std::vector<std::pair<std::string, std::string>>& fields, bool api)
{
    base::Json sent = base::Json::object();
    for (const auto& [key, value] : fields)
        if (!api || !bridgeIsCommonParameter(key))
            sent[key] = value;
    return sent;
}

} // namespace

std::optional<Reply> bridgeRequestsAnswer(const Request& request)
{
    if (request.api) {
        if (request.route() != "lbbs/bridge_echo")
            return std::nullopt;
        base::Json echo = bridgeSent(request.query, true);
        const base::Json form = bridgeSent(request.form, true);
        // Form values are written over the query's, so a key sent in both shows the form's value.
        for (const auto& [key, value] : form.items())
            echo[key] = value;
        return Reply::json({{"ret", 1}, {"msg", "收到了"}, {"echo", std::move(echo)}});
    }
    const std::string& path = request.path;
    if (path == "/bridge/ajax/text")
        return Reply::text("<html><body><p>这一页不是 JSON</p></body></html>", "text/html");
    if (path != "/bridge/ajax/html" && path != "/bridge/ajax/json")
        return std::nullopt;
    // Any method other than POST is reported as GET and answered from the query.
    const bool post = request.method == "POST";
    const base::Json body = {{"ret", 1}, {"msg", "页面请求已收到"}, {"method", post ? "POST" : "GET"},
        {"value", bridgeSent(post ? request.form : request.query, false)}};
    if (path == "/bridge/ajax/json")
        return Reply::json(body);
    return Reply::text(body.dump(), "text/html; charset=utf-8");
}

} // namespace standin
