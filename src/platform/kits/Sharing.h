#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kits {

// Answers of the WeChat app that come back through an open-URL call-back.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    // The call-back's query parameters (text values), and the whole address under "url".
    virtual void onResp(const base::Json& /*resp*/) { }
};

// The social-sharing client: the app key, the connected services with their ids and secrets, and
// the open-URL call-backs of the services' apps. Sharing itself belongs to the share screens.
class Sharing {
public:
    enum class Service { SinaWeibo, QZone, WeChatSession, WeChatTimeline, QQ };
    struct Connection {
        Service service = Service::SinaWeibo;
        std::string appId; // Weibo: the app key
        std::string appKey; // QZone and QQ
        std::string appSecret; // Weibo
        std::string redirectUri;
    };

    static Sharing& shared();
    // The service's name in the call log and the console ("WeChatSession").
    static const char* serviceName(Service service);
    // The client's numeric service types (1 Weibo, 6 QZone, 22 WeChat chat, 23 WeChat moments,
    // 24 QQ); none for any other number.
    static std::optional<Service> serviceFromType(long type);

    void registerApp(const std::string& appKey);
    bool isRegistered() const { return !appKey_.empty(); }
    void connectSinaWeibo(
        const std::string& appKey, const std::string& appSecret, const std::string& redirectUri);
    void connectQZone(const std::string& appId, const std::string& appKey);
    void connectWeChatSession(const std::string& appId);
    void connectWeChatTimeline(const std::string& appId);
    void connectQQ(const std::string& appId, const std::string& appKey);
    // In the order connected; connecting a service again replaces its entry.
    const std::vector<Connection>& connectedServices() const { return connections_; }

    // True when the URL's scheme (any case) belongs to a connected service: "wb" + Weibo key,
    // the WeChat id itself, "tencent" + QQ id, or "QQ" + the QQ id in eight hex digits. A WeChat
    // call-back also goes to `wxDelegate`.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {},
        const base::Json& annotation = base::Json(),
        const std::shared_ptr<WXApiDelegate>& wxDelegate = nullptr);

    std::vector<Call> calls() const { return CallLog::of("Sharing"); }

private:
    void connect(Connection connection);

    std::string appKey_;
    std::vector<Connection> connections_;
};

} // namespace kits
