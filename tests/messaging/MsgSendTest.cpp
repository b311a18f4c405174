/*
 * Exercises the message-composing screen through a test server: how the recipient and text reach
 * its page, what a refused and an accepted send do, what appears when no member is stored, and
 * that a send in progress blocks another. Tests that need a member save one to SQLDataBase before
 * calling open(), which presents the framed page from root and hands back the page inside. A reply
 * has to be queued or held on server() before send(), because the request is answered from what
 * was prepared.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "account/public/AccountScreens.h"
#include "base/Bundle.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "messaging/conversations/MsgSendViewController.h"
#include "messaging/public/MessagingScreens.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;

namespace {

// Keeps the callbacks in the order they came, so an empty list shows that a refused send did not
// reach the delegate.
class Recorder : public MsgSendDelegate {
public:
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override
    {
        sent.emplace_back(msgId, msg);
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

class MsgSendTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        account::registerScreens();
        messaging::registerScreens();
        root = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Lets the window finish appearing, so that root is on screen before a test presents
        // something from it.
        ui.settle();
    }
    // By name, or framed with the delegate to hear a sent message.
    std::shared_ptr<MsgSendViewController> open(const std::shared_ptr<MsgSendDelegate>& delegate = nullptr)
    {
        // A route by name carries its parameters as JSON, which cannot hold a delegate object, so
        // a caller with a delegate gets the frame built directly.
        if (delegate)
            root->presentViewController(
                std::make_shared<MsgSendRootViewController>(
                    MsgSendParams{.uid = "10002", .name = "系统管理员", .msg = "你好", .delegate = delegate}),
                false);
        else
            ScreenRouter::shared().open("MsgSendRootViewController",
                {{"uid", "10002"}, {"name", "系统管理员"}, {"msg", "你好"}}, root,
                ScreenRouter::How::Present);
        ui.settle();
        auto frame = std::dynamic_pointer_cast<MsgSendRootViewController>(root->presentedViewController());
        EXPECT_TRUE(frame);
        // The EXPECT above does not stop the helper, so a missing frame comes back as null and the
        // caller's ASSERT_TRUE ends the test.
        return frame ? std::dynamic_pointer_cast<MsgSendViewController>(frame->topViewController()) : nullptr;
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
};

TEST_F(MsgSendTest, HandsTheRecipientToItsPageAndSendsTheText)
{
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s"}}));
    auto byName = open();
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->navigationItem().title(), "私信系统管理员");
    EXPECT_EQ(byName->textView()->text(), "你好");
    EXPECT_EQ(byName->params().uid, "10002");
    // The first screen has to be gone before open() presents the second one from the same root.
    root->dismissViewController(false);
    ui.settle();
    auto recorder = std::make_shared<Recorder>();
    auto page = open(recorder);
    ASSERT_TRUE(page);

    // A ret of 0 is a refusal: its msg is put into the alert after the failure words, and the
    // screen stays for another try.
    server().enqueue("sns/send_msg", standin::Reply::json({{"ret", 0}, {"msg", "对方不接收私信"}}));
    page->send();
    ASSERT_TRUE(pumpUntil([] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送私信失败:原因:对方不接收私信"});
    EXPECT_TRUE(recorder->sent.empty());
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();

    server().enqueue("sns/send_msg", standin::Reply::json({{"ret", 1}, {"msg_id", "77"}}));
    page->send();
    ASSERT_TRUE(pumpUntil([&] { return !recorder->sent.empty(); }));
    EXPECT_EQ(recorder->sent[0], (std::pair<std::string, std::string>{"77", "你好"}));
    const auto request = server().requests("sns/send_msg").back();
    EXPECT_EQ(request.param("to_uid"), "10002");
    EXPECT_EQ(request.param("uid"), "20001");
    EXPECT_EQ(request.param("xid"), "");
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(MsgSendTest, WithoutAMemberTheLoginGateShows)
{
    // No member is saved here. The gate comes up over the frame, so it is looked for on the frame
    // and not on root.
    auto page = open();
    ASSERT_TRUE(page);
    ui.settle();
    auto frame = root->presentedViewController();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(ScreenRouter::isScreen(frame->presentedViewController(), "NewLoginContoller"));
}

TEST_F(MsgSendTest, ASecondTapWhileSendingSendsNothing)
{
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s"}}));
    auto page = open();
    ASSERT_TRUE(page);
    // The held reply keeps the screen in its sending state until release(), which leaves room for
    // the second tap.
    auto answer = server().hold("sns/send_msg", standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
    page->send();
    ASSERT_TRUE(pumpUntil([this] { return server().requests("sns/send_msg").size() == 1; }));
    EXPECT_TRUE(page->isSending());
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem()->enabled);
    page->send();
    answer->release();
    ASSERT_TRUE(pumpUntil([] { return !alertsOnScreen().empty(); }));
    // Waiting for idle before counting gives a stray second request time to arrive and be seen.
    waitUntilIdle();
    EXPECT_EQ(server().requests("sns/send_msg").size(), 1U);
    EXPECT_TRUE(page->navigationItem().rightBarButtonItem()->enabled);
    EXPECT_EQ(page->textView()->text(), "你好") << "a refused message keeps its text";
    EXPECT_TRUE(root->presentedViewController()) << "and its screen";
}

} // namespace
