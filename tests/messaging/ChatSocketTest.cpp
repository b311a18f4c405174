#include "messaging/socket/VLPushTool.h"
#include "messaging/socket/asyncSocketSingleton.h"

#include "core/store/SQLDataBase.h"
#include "kits/LocalNotifications.h"
#include "standin/ChatServer.h"
#include "support/RefusingPort.h"
#include "support/ServiceTest.h"
#include "ui/Application.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::ChatServer;

namespace {

class ChatSocketTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "30001"}, {"user_name", "林间"},
            {"phone", "13800000000"}, {"session_id", "S-1"}}));
        chat = std::make_unique<ChatServer>([](const std::string& session) { return session == "S-1"; });
        ASSERT_TRUE(chat->start());
        client().setSocketHost("127.0.0.1");
        client().setSocketPort(static_cast<uint16_t>(chat->port()));
    }
    void TearDown() override
    {
        client().cutOffSocket();
        chat->stop();
        ServiceTest::TearDown();
    }

    asyncSocketSingleton& client() { return asyncSocketSingleton::sharedInstance(); }
    // The steps of the application's connect operation.
    void connect()
    {
        client().setUserData(1);
        client().cutOffSocket();
        client().setUserData(0);
        client().socketConnectHost();
    }
    // Until the server has what `done` asks and every write of the client went out (a write not yet
    // confirmed would time out when the clock moves on).
    void settle(const std::function<bool()>& done)
    {
        ASSERT_TRUE(pumpUntil([&] { return done() && client().writesInFlight() == 0; }));
        waitUntilIdle();
    }
    // Sends bytes as one read, then a kind-1 message, and waits for its answer: what the bytes did
    // has happened by then.
    void sendThenSync(const std::string& bytes)
    {
        size_t logins = chat->logins().size();
        // Apart, so that they arrive as two reads.
        const unsigned long reads = client().readsTaken();
        chat->send(bytes);
        ASSERT_TRUE(pumpUntil([&] { return client().readsTaken() > reads; }));
        chat->send(ChatServer::group(1));
        settle([&] { return chat->logins().size() == logins + 1; });
    }
    size_t scheduledNotices() const
    {
        size_t count = 0;
        for (const auto& call : kits::LocalNotifications::shared().calls())
            count += call.name == "scheduleLocalNotification";
        return count;
    }

    // A server that pushes nothing after a login.
    static ChatServer::Script quiet()
    {
        ChatServer::Script script;
        script.push.clear();
        return script;
    }

    std::unique_ptr<ChatServer> chat;
};

TEST_F(ChatSocketTest, KeepAliveGoesAtOnceThenEveryMinuteAlsoAfterAReconnect)
{
    connect();
    settle([&] { return chat->keepAlives() == 1 && chat->logins().size() == 1; });
    EXPECT_TRUE(chat->received().starts_with("longConnect"));

    advance(59);
    waitUntilIdle();
    EXPECT_EQ(chat->keepAlives(), 1u);
    advance(1);
    settle([&] { return chat->keepAlives() == 2; });

    const unsigned long sockets = client().socketsMade();
    chat->dropAll();
    settle([&] { return chat->connections() == 2 && chat->keepAlives() == 3 && chat->logins().size() == 2; });
    EXPECT_EQ(client().socketsMade(), sockets + 1);
    advance(60);
    settle([&] { return chat->keepAlives() == 4; });
    advance(59);
    waitUntilIdle();
    EXPECT_EQ(chat->keepAlives(), 4u);
}

TEST_F(ChatSocketTest, EveryRequestToConnectIsAnsweredWithTheLoginDocumentOfThatMoment)
{
    connect();
    settle([&] { return chat->logins().size() == 1; });
    ASSERT_TRUE(SQLDataBase().save({{"session_id", "S-2"}}));
    chat->send(ChatServer::group(1));
    settle([&] { return chat->logins().size() == 2; });

    auto logins = chat->logins();
    ASSERT_EQ(logins.size(), 2u);
    const base::Json& first = logins[0]["Group"]["Login"];
    EXPECT_EQ(first.size(), 14u);
    EXPECT_EQ(first["phoneUid"], "30001");
    EXPECT_EQ(first["userName"], "林间");
    EXPECT_EQ(first["sessionId"], "S-1");
    EXPECT_EQ(first["deviceType"], "iOS");
    EXPECT_EQ(first["loginState"], 1);
    EXPECT_EQ(logins[0]["Group"]["User"], "");
    EXPECT_EQ(logins[0]["Group"]["MsgInfo"], "");
    EXPECT_EQ(logins[1]["Group"]["Login"]["sessionId"], "S-2");
    // The first was good, so the server pushed: one notice "推送的消息"; the second was not.
    ASSERT_TRUE(pumpUntil([&] { return scheduledNotices() == 1; }));
    EXPECT_EQ(chat->goodLogins(), 1u);
}

using ChatLoginDocumentTest = ServiceTest;

TEST_F(ChatLoginDocumentTest, AnEmptySessionStoreSendsZeros)
{
    auto document = base::Json::parse(asyncSocketSingleton::loginDocument());
    const base::Json& login = document["Group"]["Login"];
    for (const char* key : {"phoneUid", "userName", "phone", "sessionId"})
        EXPECT_EQ(login[key], "0") << key;
    EXPECT_EQ(login["loginState"], 1);
    EXPECT_TRUE(asyncSocketSingleton::loginDocument().find('\n') != std::string::npos);
}

TEST_F(ChatSocketTest, ReadsThatAreNotAskedForChangeNothing)
{
    chat->setScript(quiet());
    connect();
    settle([&] { return chat->logins().size() == 1; });
    const std::string pushed = ChatServer::group(6, "x");
    struct Case {
        const char* what;
        std::string bytes;
        size_t notices;
    };
    const std::vector<Case> cases = {
        {"kind 2", ChatServer::group(2), 0},
        {"kind 3", ChatServer::group(3), 0},
        {"kind 4", ChatServer::group(4), 0},
        {"kind 5", ChatServer::group(5), 0},
        {"kind 7", ChatServer::group(7), 0},
        {"garbage", std::string("\0\xff\x12\x99", 4), 0},
        {"half a frame", pushed.substr(0, pushed.size() / 2), 0},
        // One read is one message: the second's kind replaces the first's.
        {"a push then a login request in one read", pushed + ChatServer::group(2), 0},
        {"a login request then a push in one read", ChatServer::group(2) + pushed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t notices = scheduledNotices();
        const size_t sockets = client().socketsMade();
        sendThenSync(c.bytes);
        EXPECT_EQ(scheduledNotices(), notices + c.notices);
        EXPECT_TRUE(client().isConnectedForTesting());
        EXPECT_TRUE(client().isReadQueued());
        EXPECT_EQ(client().socketsMade(), sockets);
    }
}

TEST_F(ChatSocketTest, TwoMessagesInOneReadAreParsedAsOne)
{
    chat->setScript(quiet());
    connect();
    settle([&] { return chat->logins().size() == 1; });
    // A kind-6 message followed by a kind-1 one reads as kind 1: a login document, no notice.
    const size_t notices = scheduledNotices();
    chat->send(ChatServer::group(6, "x") + ChatServer::group(1));
    settle([&] { return chat->logins().size() == 2; });
    EXPECT_EQ(scheduledNotices(), notices);
}

TEST_F(ChatSocketTest, ACutOffConnectionStaysClosed)
{
    connect();
    settle([&] { return chat->keepAlives() == 1 && chat->logins().size() == 1; });
    client().cutOffSocket();
    ASSERT_TRUE(pumpUntil([&] { return chat->openConnections() == 0; }));
    waitUntilIdle();
    advance(300);
    waitUntilIdle();
    EXPECT_EQ(chat->connections(), 1u);
    EXPECT_EQ(chat->keepAlives(), 1u);
    EXPECT_FALSE(client().isKeepAliveRunning());
    EXPECT_FALSE(client().isReconnectPending());
}

TEST_F(ChatSocketTest, TheConnectOperationLeavesExactlyOneConnection)
{
    connect();
    settle([&] { return chat->keepAlives() == 1; });
    // The new connection's greeting is answered before the clock moves: a login write still
    // unconfirmed would time out on the way and drop the connection.
    const unsigned long answered = client().loginRequestsAnswered();
    connect();
    settle([&] {
        return chat->connections() == 2 && chat->keepAlives() == 2 && chat->openConnections() == 1
            && client().loginRequestsAnswered() == answered + 1;
    });
    advance(60);
    settle([&] { return chat->keepAlives() == 3; });
    advance(59);
    waitUntilIdle();
    EXPECT_EQ(chat->keepAlives(), 3u);
    EXPECT_EQ(chat->openConnections(), 1u);
}

TEST_F(ChatSocketTest, ServersThatMisbehaveAreDialledAgain)
{
    struct Case {
        const char* what;
        ChatServer::Script script;
    };
    ChatServer::Script closing;
    closing.closeAtOnce = true;
    ChatServer::Script afterKeepAlive;
    afterKeepAlive.closeAfterBytes = 5;
    ChatServer::Script silent;
    silent.greeting = {};
    ChatServer::Script twice;
    twice.greeting = {ChatServer::group(1), ChatServer::group(1)};
    for (const Case& c :
        std::vector<Case>{{"accept and close", closing}, {"close after 5 bytes", afterKeepAlive}}) {
        SCOPED_TRACE(c.what);
        chat->setScript(c.script);
        const size_t connections = chat->connections();
        connect();
        // Dropped at once, dialled again at once.
        ASSERT_TRUE(pumpUntil([&] { return chat->connections() >= connections + 2; }));
        client().cutOffSocket();
        waitUntilIdle();
    }
    // The cases above may each have taken a login before their close, which the server reads on its
    // own thread: count from once it has read their connections to the end.
    ASSERT_TRUE(pumpUntil([&] { return chat->openConnections() == 0; }));
    chat->setScript(silent);
    const size_t loginsBeforeSilence = chat->logins().size();
    const size_t keepAlives = chat->keepAlives();
    connect();
    settle([&] { return chat->keepAlives() >= keepAlives + 1; });
    EXPECT_EQ(chat->logins().size(), loginsBeforeSilence);
    client().cutOffSocket();

    chat->setScript(twice);
    const size_t logins = chat->logins().size();
    connect();
    // The two may arrive as one read, which is one message.
    settle([&] { return chat->logins().size() >= logins + 1; });
    EXPECT_LE(chat->logins().size(), logins + 2);
}

// A connection that ends before it has proved itself counts as a failed connect: a server that takes
// every connection and drops it at once is dialled no more often than a port that refuses.
TEST_F(ChatSocketTest, ServersThatNeverKeepAConnectionAreDialledLessAndLessOften)
{
    ChatServer::Script closing;
    closing.closeAtOnce = true;
    ChatServer::Script afterLogin;
    afterLogin.closeAfterBytes = std::string("longConnect").size() + 1;
    struct Case {
        const char* what;
        std::optional<ChatServer::Script> script;
    };
    const std::vector<Case> cases = {
        {"a refused port", std::nullopt},
        {"a server that accepts and closes at once", closing},
        {"a server that greets, reads the login and closes", afterLogin},
    };
    RefusingPort refusing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script) {
            chat->setScript(*c.script);
            client().setSocketPort(static_cast<uint16_t>(chat->port()));
        } else {
            client().setSocketPort(refusing.port());
        }
        connect();
        const unsigned long first = client().socketsMade();
        // At once, at once again, then 1, 2, 4 … s apart, then a minute.
        ASSERT_TRUE(
            pumpUntil([&] { return client().socketsMade() > first && client().isReconnectPending(); }));
        ASSERT_EQ(client().socketsMade(), first + 1);
        for (double wait : {1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
            SCOPED_TRACE(wait);
            const unsigned long made = client().socketsMade();
            ASSERT_TRUE(pumpUntil([&] { return client().isReconnectPending(); }));
            advance(wait - 0.5);
            EXPECT_EQ(client().socketsMade(), made);
            advance(0.5);
            EXPECT_EQ(client().socketsMade(), made + 1);
        }
        client().cutOffSocket();
        EXPECT_FALSE(client().isReconnectPending());
        ASSERT_TRUE(pumpUntil([&] { return chat->openConnections() == 0; }));
        waitUntilIdle();
    }
}

// A connection that stayed up has proved itself: when the server drops it, the next one is made at
// once, however many drops came before.
TEST_F(ChatSocketTest, AConnectionThatStayedUpIsMadeAgainAtOnce)
{
    connect();
    for (int drop = 0; drop < 4; ++drop) {
        SCOPED_TRACE(drop);
        settle([&] { return chat->openConnections() == 1 && client().isConnectedForTesting(); });
        // A second at a time, each heartbeat written before the clock moves on: a step taken while
        // the real socket is still writing (a loaded machine) would time the write out and drop the
        // connection the test wants to have stayed up.
        for (double passed = 0; passed < asyncSocketSingleton::kSettledAfter; ++passed) {
            advance(1);
            settle([&] { return client().isConnectedForTesting(); });
        }
        const unsigned long made = client().socketsMade();
        chat->dropAll();
        ASSERT_TRUE(pumpUntil([&] { return client().socketsMade() == made + 1; }));
    }
}

class Deliveries : public ui::ApplicationDelegate {
public:
    void didReceiveLocalNotification(const ui::LocalNotification& notification) override
    {
        texts.push_back(notification.alertBody);
    }
    std::vector<std::string> texts;
};

TEST_F(ChatSocketTest, NoticesFireOnceAndCancelByKeyOneAtATime)
{
    auto deliveries = std::make_shared<Deliveries>();
    ui::Application::shared().setDelegate(deliveries);
    auto& notifications = kits::LocalNotifications::shared();
    auto texts = [&] {
        std::vector<std::string> list;
        for (const auto& n : notifications.scheduledLocalNotifications())
            list.push_back(n.userInfo.value("key", ""));
        return list;
    };
    VLPushTool::registerLocalNotification("a");
    VLPushTool::registerLocalNotification("b");
    VLPushTool::registerLocalNotification("b");
    VLPushTool::registerLocalNotification("c");
    EXPECT_EQ(notifications.registeredNotificationTypes(),
        unsigned{kits::LocalNotifications::Alert | kits::LocalNotifications::Badge
            | kits::LocalNotifications::Sound});
    const auto first = notifications.scheduledLocalNotifications().front();
    EXPECT_EQ(first.alertBody, "a");
    EXPECT_EQ(first.soundName, "UILocalNotificationDefaultSoundName");
    EXPECT_EQ(first.applicationIconBadgeNumber, 0);
    EXPECT_EQ(first.repeatInterval, 0);

    VLPushTool::cancelLocalNotificationWithKey("other");
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "b", "c"}));
    VLPushTool::cancelLocalNotificationWithKey("key");
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "b", "c"}));
    VLPushTool::cancelLocalNotificationWithKey("key");
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "c"}));

    waitUntilIdle();
    advance(10);
    waitUntilIdle();
    EXPECT_EQ(deliveries->texts, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(notifications.scheduledLocalNotifications().empty());
}

} // namespace
