#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "postpage/public/PostpageScreens.h"
#include "postpage/replies/KRVSuperPVReplyView.h"
#include "web/LinkHandlers.h"

#include "core/location/LastPosition.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// These keys serve both to queue answers and to read back the recorded requests, so both uses must
// match.
constexpr const char* kUpload = "comm/comm_up_img";
constexpr const char* kReply = "lbbs/new_reply_plus";

// The JSON body is labelled text/html, so the upload path has to parse it whatever the content
// type says.
standin::Reply uploaded(const std::string& body)
{
    return standin::Reply::text(body, "text/html");
}

// Each test gets a fresh key window with a navigation controller at its root; the box's views are
// looked up among that window's subviews.
class ReplyViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Buttons and toasts are found by their Chinese text, so the language is set before any
        // view is built.
        QLLocalizable::initUserLanguageToChinese();
        page = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Returns a box already on screen for post 900001. An empty line leaves the field untouched,
    // which covers a reply made of the picture alone.
    std::shared_ptr<KRVSuperPVReplyView> showBox(const std::string& line)
    {
        auto box = std::make_shared<KRVSuperPVReplyView>();
        box->setDelegate(page);
        box->setPostId("900001");
        box->setImage(gfx::Image::solidColor(gfx::Color::rgb(10, 20, 30), {60, 80}));
        box->show();
        ui.settle();
        if (!line.empty()) {
            ui.tap(box->tf());
            ui.type(line);
        }
        return box;
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ReplyViewTest, WebPagesShowTheBoxOverTheWindowWithTheirScreenshot)
{
    // Registration fills in the showReplyView link handler, so it has to come before the check
    // that the handler is set.
    postpage::registerScreens();
    const auto& show = web::LinkHandlers::shared().showReplyView;
    ASSERT_TRUE(show);
    const gfx::Image shot = gfx::Image::solidColor(gfx::Color::rgb(10, 20, 30), {375, 667});
    show(page, "123", shot);
    ui.settle();

    auto box = ui.findClass<KRVSuperPVReplyView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->postId(), "123");
    EXPECT_EQ(box->delegate(), page);
    // Compares pixel storage, not just equal colours: the box must show the very screenshot it was
    // handed.
    EXPECT_TRUE(box->iv()->image().sharesPixelsWith(shot));
    // The dimming button over the window, the box above it, centred a little above the middle.
    const auto& views = window->subviews();
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[views.size() - 2], box->bgButton());
    EXPECT_EQ(views.back(), box->boxView());
    // With a 375 by 667 window, x is (375 - 200) / 2 = 87.5 and y is 333.5 - 20 - 135 = 178.5, so
    // the box's centre sits 20 above the window's.
    EXPECT_EQ(box->boxView()->frame(), (ui::Rect{87.5, 333.5 - 20 - 135, 200, 270}));
    EXPECT_NE(ui.findText("请输入评论内容..."), nullptr);
}

TEST_F(ReplyViewTest, OutsideTapPutsTheKeyboardAwayAndCancelRemovesEverything)
{
    auto box = std::make_shared<KRVSuperPVReplyView>();
    box->setDelegate(page);
    box->setImage(gfx::Image::solidColor(gfx::Color::white(1), {10, 10}));
    box->show();
    ui.settle();
    // Counted after show(), so the box's own views are included and the drop by three below
    // measures what cancelling takes away.
    const size_t before = window->subviews().size();

    ASSERT_TRUE(ui.tap(box->tf()));
    ui.type("好文");
    EXPECT_TRUE(box->tf()->isEditing());
    ui.tapAt({20, 40});
    EXPECT_FALSE(box->tf()->isEditing());
    EXPECT_NE(box->boxView()->superview(), nullptr);

    std::weak_ptr<KRVSuperPVReplyView> weak = box;
    // With the test's own reference gone, the box must stay alive on its own until the cancel tap,
    // and that tap must then release it.
    box.reset();
    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(window->subviews().size(), before - 3);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ReplyViewTest, TheBoxClosesOnTheUploadAndRepliesWithTheLineAndThePicture)
{
    LastPosition::shared().address = "西湖";
    // The content is the typed line, a space, then the image tag: id 77 after "好文" gives "好文
    // [img:77]", and an empty line keeps the leading space. The result codes come once as a number
    // and once as a string, so both forms must be understood.
    struct Case {
        const char* line;
        const char* content;
        standin::Reply reply;
        const char* toast;
    } cases[] = {
        {"", " [img:77]", standin::Reply::json({{"ret", 1}}), "评论成功"},
        {"好文", "好文 [img:77]", standin::Reply::json({{"ret", "0"}, {"msg", "重复"}}), "评论失败"},
        {"再来", "再来 [img:77]", standin::Reply::dropped(), "评论失败"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Earlier cases also posted replies; without clearing, the count of one below would fail
        // from the second case on.
        server().clearRequests();
        auto box = showBox(c.line);
        server().enqueue(kUpload, uploaded(R"({"ret":1,"img_id":77})"));
        standin::Reply answer = c.reply;
        // The test and the queued answer share this hold, so the reply cannot complete before the
        // busy title has been checked.
        answer.hold = std::make_shared<standin::Hold>();
        server().enqueue(kReply, answer);
        ASSERT_TRUE(ui.tap(box->replyBtn()));
        EXPECT_EQ(box->replyBtn()->currentTitle(), "回复中...");
        answer.hold->release();
        // The box goes away even in the cases whose reply later fails; the outcome is then told by
        // the toast alone.
        ASSERT_TRUE(pumpUntil([&] { return box->boxView()->superview() == nullptr; }));
        EXPECT_EQ(box->bgButton()->superview(), nullptr);

        ASSERT_TRUE(pumpUntil([&] { return ui.findText(c.toast) != nullptr; }));
        const auto sent = server().requests(kReply);
        ASSERT_EQ(sent.size(), 1u);
        const LastPosition& setting = LastPosition::shared();
        const std::vector<std::pair<std::string, std::string>> expected
            = {{"post_id", "900001"}, {"content", c.content}, {"uid", BrintUtil::getUdidStr()}, {"xid", ""},
                {"xkind", ""}, {"xlen", ""}, {"gps_lng", setting.longitudeStr()},
                {"gps_lat", setting.latitudeStr()}, {"addr", "西湖"}};
        for (const auto& [key, value] : expected) {
            // Several parameters are expected to be blank, so presence is checked apart from
            // value.
            EXPECT_TRUE(sent[0].hasParam(key)) << key;
            EXPECT_EQ(sent[0].param(key), value) << key;
        }
        // Two cases in a row expect the same failure toast, so time moves on to keep an old one
        // from satisfying the next search.
        advance(3);
        ui.settle();
    }
}

TEST_F(ReplyViewTest, AFailedUploadSendsNoReplyAndKeepsTheLine)
{
    // One case gets no answer at all, the other a well-formed answer with ret 0; both must end the
    // same way.
    struct Case {
        const char* name;
        standin::Reply upload;
    } cases[] = {
        {"connection dropped", standin::Reply::dropped()},
        {"picture refused", uploaded(R"({"ret":0,"img_id":0})")},
    };
    // A single box serves both cases, which also shows that it can be used again after a failure.
    auto box = showBox("截图里这段");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kUpload, c.upload);
        ASSERT_TRUE(ui.tap(box->replyBtn()));
        ASSERT_TRUE(pumpUntil([&] { return ui.findText("评论失败") != nullptr; }));
        EXPECT_EQ(box->replyBtn()->currentTitle(), "回复");
        EXPECT_NE(box->boxView()->superview(), nullptr);
        EXPECT_EQ(box->tf()->text(), "截图里这段");
        advance(3);
        ui.settle();
    }
    // An absent request proves something only once pending work has finished. The log is not
    // cleared between cases, hence two uploads.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kReply).empty());
    EXPECT_EQ(server().requests(kUpload).size(), 2u);
}

TEST_F(ReplyViewTest, ASecondTapWhileUploadingSendsOnce)
{
    auto box = showBox("");
    auto upload = server().hold(kUpload, uploaded(R"({"ret":1,"img_id":5})"));
    server().enqueue(kReply, standin::Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap(box->replyBtn()));
    // Calls the handler directly, bypassing hit testing, so a repeat is ignored even if it gets
    // past the button.
    box->clickedReplyBtn(*box->replyBtn());
    upload->release();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kReply).empty(); }));
    waitUntilIdle();
    EXPECT_EQ(server().requests(kUpload).size(), 1u);
    EXPECT_EQ(server().requests(kReply).size(), 1u);
}

TEST_F(ReplyViewTest, AnEmptyReplyAsksForText)
{
    auto box = showBox("");
    // Called directly because a reply sent through the button carries the image tag and so is not
    // empty.
    box->replyPost("", "900001");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入内容为空!"});
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kReply).empty());
}

} // namespace
