#include "messaging/socket/asyncSocketSingleton.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/Localized.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "core/location/LastPosition.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "messaging/public/Info.h"
#include "messaging/socket/VLPushTool.h"
#include "net/TcpSocket.h"

#include <algorithm>

namespace {

constexpr const char* kKeepAlive = "longConnect";
constexpr const char* kPushedNotice = wire("推送的消息"); // a notification's name
constexpr long kReadTag = 0;
constexpr long kWriteTag = 1;

} // namespace

asyncSocketSingleton& asyncSocketSingleton::sharedInstance()
{
    return base::Singleton<asyncSocketSingleton>::instance();
}

asyncSocketSingleton::asyncSocketSingleton() = default;

asyncSocketSingleton::~asyncSocketSingleton()
{
    connectTimer.invalidate();
    reconnectTimer_.invalidate();
    if (socket) {
        socket->onConnect = nullptr;
        socket->onRead = nullptr;
        socket->onWrite = nullptr;
        socket->onDisconnect = nullptr;
    }
}

void asyncSocketSingleton::socketConnectHost()
{
    reconnectTimer_.invalidate();
    // The old socket goes with its call-backs: a late report of it reaches nobody.
    socket = std::make_unique<net::TcpSocket>();
    const unsigned long serial = ++serial_;
    userData_ = 0;
    cutOff_ = false;
    writesInFlight_ = 0;
    connectedAt_ = -1;
    socket->onConnect = [this, serial] { socketDidConnect(serial); };
    socket->onRead = [this, serial](const std::string& bytes) { socketDidRead(serial, bytes, kReadTag); };
    socket->onWrite = [this, serial](long) {
        if (serial == serial_ && writesInFlight_ > 0)
            --writesInFlight_;
    };
    socket->onDisconnect = [this, serial](const std::optional<net::SocketError>& error) {
        socketDidDisconnect(serial, error);
    };
    // A refused start leaves the socket closed without a report: no retry.
    socket->connect(socketHost_, socketPort_, kConnectTimeout);
    readQueued_ = true;
}

void asyncSocketSingleton::cutOffSocket()
{
    reconnectTimer_.invalidate();
    if (!socket)
        return;
    userData_ = 1;
    cutOff_ = true;
    // The client's next connect starts afresh.
    failedConnects_ = 0;
    connectTimer.invalidate();
    socket->disconnect();
}

void asyncSocketSingleton::longConnectToSocket()
{
    write(kKeepAlive, kKeepAliveTimeout, kWriteTag);
}

void asyncSocketSingleton::setUserData(long value)
{
    if (socket)
        userData_ = value;
}

bool asyncSocketSingleton::isConnectedForTesting() const
{
    return socket && socket->isConnected();
}

void asyncSocketSingleton::write(std::string bytes, double timeout, long tag)
{
    if (!socket || !socket->isConnected())
        return;
    ++writesInFlight_;
    socket->write(std::move(bytes), timeout, tag);
}

void asyncSocketSingleton::socketDidConnect(unsigned long serial)
{
    if (serial != serial_)
        return;
    base::log(base::LogLevel::Info, wire("socket连接成功")); // the console's wording
    // Being accepted proves nothing yet: a server may take every connection and drop it at once.
    connectedAt_ = base::RunLoop::main().now();
    connectTimer
        = base::RunLoop::main().schedule(kKeepAliveInterval, true, [this] { longConnectToSocket(); });
    connectTimer.fire();
}

void asyncSocketSingleton::socketDidRead(unsigned long serial, const std::string& bytes, long)
{
    if (serial != serial_)
        return;
    readQueued_ = false;
    ++readsTaken_;
    // One read is taken for one message: the server frames nothing.
    if (auto group = Group::parseFromData(bytes)) {
        switch (group->msgEnum()) {
        case MsgEnumPushOneToOne:
            VLPushTool::registerLocalNotification(kPushedNotice);
            break;
        case MsgEnumReuqestToConnect:
            ++loginRequestsAnswered_;
            write(loginDocument(), kLoginTimeout, kWriteTag);
            break;
        default:
            break;
        }
    } else {
        base::log(base::LogLevel::Warning, "chat socket: a read of ", bytes.size(), " bytes did not parse");
    }
    readQueued_ = true;
}

void asyncSocketSingleton::socketDidDisconnect(
    unsigned long serial, const std::optional<net::SocketError>& error)
{
    if (serial != serial_)
        return;
    base::log(base::LogLevel::Info, "sorry the connect is failure ", userData_,
        error ? " (" + error->message + ")" : std::string());
    connectTimer.invalidate();
    readQueued_ = false;
    writesInFlight_ = 0;
    if (connectedAt_ >= 0 && base::RunLoop::main().now() - connectedAt_ >= kSettledAfter)
        failedConnects_ = 0;
    connectedAt_ = -1;
    if (userData_ == 0 && !cutOff_)
        scheduleReconnect();
}

// The first reconnect after a drop goes at once; while connects keep failing, or their connections
// end before they proved themselves, each waits twice as long as the one before, up to a minute, so a
// server that is down, or that drops every connection, is not dialled in a tight loop.
void asyncSocketSingleton::scheduleReconnect()
{
    double wait = 0;
    if (failedConnects_ > 0)
        wait = std::min(kLongestReconnectWait, static_cast<double>(1u << std::min(failedConnects_ - 1, 6u)));
    ++failedConnects_;
    reconnectTimer_ = base::RunLoop::main().schedule(wait, false, [this] { socketConnectHost(); });
}

std::string asyncSocketSingleton::loginDocument()
{
    const LastPosition& setting = LastPosition::shared();
    base::Json login = {
        {"phoneUid", QuilTools::getUidStr()},
        {"userName", QuilTools::getUserNameStr()},
        {"userPwd", ""},
        {"phone", BrintUtil::getPhoneStr()},
        {"appKind", QuilTools::getApp_kind()},
        {"sessionId", BrintUtil::getSessionIdStr()},
        {"deviceId", QuilTools::getApp_Imei()},
        {"deviceType", "iOS"},
        {"appVersion", base::Bundle::main().infoString("app_ver")},
        {"gpsLng", setting.longitudeStr()},
        {"gpsLat", setting.latitudeStr()},
        {"locAddr", ""},
        {"loginState", static_cast<int>(LoginLoinEnumRequest)},
        {"feedBackInfo", ""},
    };
    base::Json document = {{"Group", {{"Login", std::move(login)}, {"User", ""}, {"MsgInfo", ""}}}};
    return base::toPrettyJsonString(document);
}
