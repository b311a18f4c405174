#include "messaging/conversations/MsgBoxView.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

constexpr const char* kSend = "sns/send_msg";

class Host : public ui::ViewController, public MsgBoxViewDelegate {
public:
    void sendMsgSuccess(const std::string& msgId, const std::string& msg) override
    {
        sent.emplace_back(msgId, msg);
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

class MsgBoxViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        host = std::make_shared<Host>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
        const ui::Rect bounds = host->view()->bounds();
        box = std::make_shared<MsgBoxView>(ui::Rect{0, bounds.height() - 44, bounds.width(), 44});
        box->delegate = host;
        box->msgDelegate = host;
        box->toUid = "20002";
        host->view()->addSubview(box);
        ui.settle();
    }
    void recordClip(const std::string& tag)
    {
        auto& clip = *box->waitUploadAudio();
        clip.filePath = home() + "/clip.amr";
        clip.audioId = tag;
        clip.isUploadSuccess = true;
    }
    std::vector<standin::Request> sends() { return server().requests(kSend); }

    std::shared_ptr<Host> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MsgBoxView> box;
    UIDriver ui;
};

TEST_F(MsgBoxViewTest, AClipGoesInFieldsOfItsOwnWithWhateverTextStands)
{
    server().enqueue(kSend, standin::Reply::json({{"ret", 1}, {"msg_id", 901}}));
    recordClip("\n[yy:123:4500]\n");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return !host->sent.empty(); }));
    const auto request = sends().at(0);
    EXPECT_EQ(request.param("xid"), "123");
    EXPECT_EQ(request.param("xlen"), "4500");
    EXPECT_EQ(request.param("xkind"), "audio");
    EXPECT_EQ(request.param("msg"), "");
    EXPECT_EQ(request.param("to_uid"), "20002");
    EXPECT_EQ(request.param("uid"), "20001");
    EXPECT_EQ(host->sent[0].first, "901");
    EXPECT_EQ(box->xkind, "audio");
    EXPECT_EQ(box->xid, "123");
    // The sent clip left the box.
    EXPECT_TRUE(box->waitUploadAudio()->audioId.empty());
}

TEST_F(MsgBoxViewTest, ATagWithAFourthPartIsNoClip)
{
    server().enqueue(kSend, standin::Reply::json({{"ret", 1}, {"msg_id", 1}}));
    recordClip("\n[yy:123:4500:9]\n");
    box->sendMessage();
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入内容为空!"});
    EXPECT_TRUE(sends().empty());
    ASSERT_TRUE(ui.tap("确定"));

    box->inputTV()->setText("看这里");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 1; }));
    EXPECT_EQ(sends()[0].param("msg"), "看这里");
    EXPECT_EQ(sends()[0].param("xid"), "");
    EXPECT_EQ(sends()[0].param("xkind"), "");
}

TEST_F(MsgBoxViewTest, ARefusedSendKeepsEverythingAndTheNextGoesOut)
{
    server().enqueue(kSend, standin::Reply::json({{"ret", 0}, {"msg", "对方不接收私信"}}));
    server().enqueue(kSend, standin::Reply::json({{"ret", 1}, {"msg_id", 5}}));
    box->inputTV()->setText("你好");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送私信失败:原因:对方不接收私信"});
    EXPECT_EQ(box->inputTV()->text(), "你好");
    EXPECT_EQ(box->sendNum, 0);
    ASSERT_TRUE(ui.tap("确定"));
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return !host->sent.empty(); }));
    EXPECT_EQ(sends().size(), 2U);
    EXPECT_EQ(box->inputTV()->text(), "");
}

TEST_F(MsgBoxViewTest, ASendAskedForInFlightWaitsForTheReply)
{
    auto first = server().hold(kSend, standin::Reply::json({{"ret", 1}, {"msg_id", 1}}));
    server().enqueue(kSend, standin::Reply::json({{"ret", 1}, {"msg_id", 2}}));
    box->inputTV()->setText("第一条");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 1; }));
    // The member typed on and sent again while the first was on its way.
    box->inputTV()->setText("第一条，再补一句");
    box->sendMessage();
    ui.settle();
    EXPECT_EQ(sends().size(), 1U) << "one request at a time";
    EXPECT_EQ(box->waitingSends(), 1U);
    first->release();
    ASSERT_TRUE(pumpUntil([this] { return host->sent.size() == 2; }))
        << host->sent.size() << " sent, " << sends().size() << " asked, " << box->waitingSends()
        << " waiting";
    waitUntilIdle();
    ASSERT_EQ(sends().size(), 2U);
    // The first send cleared only its own text; the rest went with the second.
    EXPECT_EQ(sends()[1].param("msg"), "，再补一句");
    EXPECT_EQ(box->inputTV()->text(), "");
}

TEST_F(MsgBoxViewTest, ParksOnTheHostsBottomWhenTheKeyboardHides)
{
    box->inputTV()->becomeFirstResponder();
    ui.settle();
    EXPECT_LT(box->frame().maxY(), host->view()->bounds().height()) << "rides on the keys";
    box->inputTV()->resignFirstResponder();
    ui.settle();
    EXPECT_EQ(box->frame().maxY(), host->view()->bounds().height());
    EXPECT_EQ(box->frame().height(), 44);
}

} // namespace
