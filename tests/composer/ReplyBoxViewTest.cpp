/*
 * Runs the reply box inside a navigation controller against a scripted server and checks what goes
 * out as a reply and when the box resets. Text leaves through sendMessage. A picture is uploaded
 * first, and the end of its upload sends the reply with its tag; a recording is uploaded when the
 * finger lifts, and its id then travels with the typed text. Results come back through the
 * delegate into a list of outcomes, which the tests wait on. Server replies are handed out in the
 * order they were queued, so they have to be queued before the action that uses them.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "audio/public/GZRecordButton.h"
#include "composer/public/ReplyBoxView.h"
#include "composer/replybox/GZRecordView.h"
#include "composer/replybox/WaitUploadImageView.h"
#include "composer/tools/DrawPictureView.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Files.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// Serves as both the box's screen and its delegate. Successes and failures go into one list, so
// its length is the number of replies that have ended. A success reads "finished:msg:point:exp",
// for example "finished:ok:2:5", and a part the server left out stays empty.
class BoxHost : public ui::ViewController, public ReplyBoxViewDelegate {
public:
    void finishedReplyWithReplyBoxView(
        ReplyBoxView&, const std::string& msg, const std::string& point, const std::string& exp) override
    {
        outcomes.push_back("finished:" + msg + ":" + point + ":" + exp);
    }
    void failedReplyWithReplyBoxView(ReplyBoxView&, const std::string& msg) override
    {
        outcomes.push_back("failed:" + msg);
    }
    std::vector<std::string> outcomes;
};

// Records what the height hook hears and, like the private-message box, stays at the bottom when the
// keyboard closes.
class MeasuredBox : public ReplyBoxView {
public:
    using ReplyBoxView::ReplyBoxView;
    // Records the height without acting on it, so the box's frame is not changed from here.
    void changReplyBoxViewHeightWithHeight(double height) override { heights.push_back(height); }
    // Replaces the base class's handling and does not call it.
    void keyboardWillHide(const base::Notification&) override
    {
        // The box may have no parent when the notice arrives. With one, it is set flush with the
        // bottom: in a parent 600 high, a box of 44 gets y 556.
        if (auto holder = superview())
            setFrame({0, holder->bounds().height() - frame().height(), frame().width(), frame().height()});
    }
    std::vector<double> heights;
};

// Gives each test a signed-in member and a box for post 51 that already has the keyboard, so
// typing needs no tap first.
class ReplyBoxViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The member's record is stored before any view is made, so that it is there whenever the
        // box looks for it.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        host = std::make_shared<BoxHost>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
        const ui::Rect bounds = host->view()->bounds();
        box = std::make_shared<MeasuredBox>(ui::Rect{0, bounds.height() - 44, bounds.width(), 44});
        box->setPostId("51");
        box->delegate = host;
        box->replyDelegate = host;
        host->view()->addSubview(box);
        // Comes after the box was added to the host's view, because an input can take the keyboard
        // only once it is in a window.
        box->inputTV()->becomeFirstResponder();
        ui.settle();
    }

    // A picture handed to the box; its upload is answered with `id`, once `hold` (if any) is released.
    std::shared_ptr<WaitUploadImage> addPicture(long long id, std::shared_ptr<standin::Hold> hold = nullptr)
    {
        standin::Reply reply
            = standin::Reply::text(base::Json{{"ret", 1}, {"img_id", id}}.dump(), "text/html");
        reply.hold = std::move(hold);
        // The answer is queued before the picture is handed over, since the hand-over is what
        // starts the upload.
        server().enqueue("comm/comm_up_img", reply);
        box->drawPictureViewUploadImage(gfx::Image::solidColor(ui::Color::rgb(200, 40, 40), {30, 30}));
        // The new picture is the last in the list. It is taken at once, because a successful reply
        // later removes it from there.
        return box->imageView()->imageList()->back();
    }

    // Lists the content of each reply in the order the server received them, which shows both what
    // went out and how often.
    std::vector<std::string> sentContents()
    {
        std::vector<std::string> contents;
        for (const auto& request : server().requests("lbbs/new_reply_plus"))
            contents.push_back(request.param("content"));
        return contents;
    }

    std::shared_ptr<BoxHost> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MeasuredBox> box;
    UIDriver ui;
};

TEST_F(ReplyBoxViewTest, SendsTheTextWithItsNineKeysAndResets)
{
    // The points come as a number and the experience as a string; both must reach the delegate as
    // text.
    server().enqueue(
        "lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}, {"msg", "ok"}, {"point", 2}, {"exp", "5"}}));
    ui.type("你好 ");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return !host->outcomes.empty(); }));
    const auto sent = server().requests("lbbs/new_reply_plus");
    ASSERT_EQ(sent.size(), 1U);
    std::vector<std::string> keys;
    // Counts just the nine named keys and ignores other parameters. If one of the nine were not
    // sent, the count would fall short.
    for (const auto& [key, value] : sent[0].query)
        if (key == "post_id" || key == "content" || key == "uid" || key == "xid" || key == "xkind"
            || key == "xlen" || key == "gps_lng" || key == "gps_lat" || key == "addr")
            keys.push_back(key);
    EXPECT_EQ(keys.size(), 9U);
    // The space at the end is sent as typed, not trimmed.
    EXPECT_EQ(sent[0].param("content"), "你好 ");
    EXPECT_EQ(sent[0].param("post_id"), "51");
    EXPECT_EQ(host->outcomes, std::vector<std::string>{"finished:ok:2:5"});
    EXPECT_EQ(box->inputTV()->text(), "");
    ASSERT_FALSE(box->heights.empty());
    // The reset reports the height again, and the last value heard has to be the one for an empty
    // input.
    EXPECT_EQ(box->heights.back(), 34);
    // The box stays, still typing.
    EXPECT_TRUE(box->inputTV()->isFirstResponder());

    // The box is empty after the reset, so a second send gives an alert.
    box->sendMessage();
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入内容为空!"});
}

TEST_F(ReplyBoxViewTest, EachPictureGoesOutOnceWhenItsUploadEnds)
{
    // The pictures' replies are held back, so the second picture and the text go out before any reset.
    auto firstAnswer = server().hold("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    auto secondAnswer = server().hold("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    addPicture(11);
    // Waits for the request and not for an outcome, because the answer to it is still held back.
    ASSERT_TRUE(pumpUntil([this] { return sentContents().size() == 1; }));
    addPicture(12);
    ASSERT_TRUE(pumpUntil([this] { return sentContents().size() == 2; }));
    // Grids elsewhere announce their uploads too, and the member sends text meanwhile: no picture
    // goes twice.
    base::NotificationCenter::defaultCenter().post(WaitUploadImageView::kImageUploadSuccess);
    ui.type("好");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return sentContents().size() == 3; }));
    // Released in reverse order, so the box cannot rely on replies ending in the order they were
    // sent.
    secondAnswer->release();
    firstAnswer->release();
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 3; }));
    waitUntilIdle();
    // The text goes out without tags, although both pictures were in the list when it was sent.
    EXPECT_EQ(sentContents(), (std::vector<std::string>{"[img:11]", "[img:12]", "好"}));
    EXPECT_TRUE(box->imageView()->imageList()->empty());
}

TEST_F(ReplyBoxViewTest, AResetKeepsThePicturesStillUploading)
{
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    addPicture(31);
    // The first upload must have reached the server before the second answer is queued; this keeps
    // 31 with the first picture and 32 with the second.
    ASSERT_TRUE(pumpUntil([this] { return server().requests("comm/comm_up_img").size() == 1; }));
    auto upload = std::make_shared<standin::Hold>();
    auto slow = addPicture(32, upload);
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 1; }));
    // The first reply went through and reset the box while the second picture still uploads.
    EXPECT_FALSE(slow->isUploadSuccess);
    // The reset drops the picture whose reply went through and keeps the one still uploading.
    // Clearing the whole list would lose the second picture.
    ASSERT_EQ(box->imageView()->imageList()->size(), 1U);
    upload->release();
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 2; }));
    waitUntilIdle();
    EXPECT_EQ(sentContents(), (std::vector<std::string>{"[img:31]", "[img:32]"}));
}

TEST_F(ReplyBoxViewTest, APictureWhoseReplyFailedGoesOutWithTheNextSend)
{
    // Three attempts in order: the server refuses, the connection drops, the third is accepted.
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 0}, {"msg", "太快了"}}));
    server().enqueue("lbbs/new_reply_plus", standin::Reply::dropped());
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}, {"msg", "ok"}}));
    auto picture = addPicture(41);
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 1; }));
    EXPECT_EQ(host->outcomes[0], "failed:太快了");
    // Another picture's upload elsewhere tries it again; the transfer fails this time.
    base::NotificationCenter::defaultCenter().post(WaitUploadImageView::kImageUploadSuccess);
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 2; }));
    // After both kinds of failure the same picture object is still in the list, ready for another
    // try.
    ASSERT_EQ(box->imageView()->imageList()->size(), 1U);
    EXPECT_EQ(box->imageView()->imageList()->front(), picture);

    ui.type("再试");
    box->sendMessage();
    ASSERT_TRUE(pumpUntil([this] { return host->outcomes.size() == 3; }));
    waitUntilIdle();
    // The first two attempts carry the tag alone. The third joins it to the end of the typed text,
    // so one reply carries both.
    EXPECT_EQ(sentContents(), (std::vector<std::string>{"[img:41]", "[img:41]", "再试[img:41]"}));
    // The answer had neither points nor experience, so those two parts are empty.
    EXPECT_EQ(host->outcomes.back(), "finished:ok::");
    EXPECT_TRUE(box->imageView()->imageList()->empty());
}

TEST_F(ReplyBoxViewTest, HoldToTalkFollowsTheFinger)
{
    // Swaps the text input for the hold-to-talk button.
    box->voiceDidClick();
    ui.settle();
    auto button = box->recordBtn();
    ASSERT_FALSE(button->isHidden());
    EXPECT_TRUE(box->inputTV()->isHidden());
    auto& app = ui::Application::shared();
    const gfx::Point inside = ui.centerOf(*button);
    // A point 150 above the button's centre is far enough to count as having slid off it.
    const gfx::Point outside{inside.x, inside.y - 150};

    // Half a second: nothing to send, the title comes back.
    app.touchBegan(inside);
    // Lets the box take in the press before its titles are read and time moves on.
    ui.settle();
    EXPECT_EQ(button->currentTitle(), "松开 结束");
    auto display = box->recordView();
    EXPECT_FALSE(display->isHidden());
    EXPECT_EQ(display->titleLabel()->text(), "手指上滑，取消发送");
    advance(0.5);
    app.touchEnded(inside);
    ui.settle();
    EXPECT_EQ(button->currentTitle(), "按住 说话");
    EXPECT_TRUE(display->isHidden());

    // Out and back in, then out and let go: cancelled.
    app.touchBegan(inside);
    app.touchMoved(outside);
    ui.settle();
    EXPECT_FALSE(display->cancelView()->isHidden());
    EXPECT_TRUE(display->imageView()->isHidden());
    EXPECT_EQ(display->titleLabel()->text(), "松开手指，取消发送");
    EXPECT_EQ(display->titleLabel()->backgroundColor(), ui::Color::rgb(255, 0, 0));
    // Sliding back has to undo the whole cancel look, or a finger that returned would still be
    // told that it cancels.
    app.touchMoved(inside);
    ui.settle();
    EXPECT_TRUE(display->cancelView()->isHidden());
    EXPECT_FALSE(display->imageView()->isHidden());
    EXPECT_EQ(display->titleLabel()->text(), "手指上滑，取消发送");
    app.touchMoved(outside);
    // Held longer than the half second above, so this time it is letting go outside the button
    // that keeps the recording from being sent.
    advance(2);
    app.touchEnded(outside);
    ui.settle();
    EXPECT_TRUE(display->isHidden());
    EXPECT_EQ(button->currentTitle(), "按住 说话");
    // Lets anything started run to its end first; only then do the empty request lists cover both
    // holds.
    waitUntilIdle();
    EXPECT_TRUE(server().requests("comm/up_audio").empty());
    EXPECT_TRUE(server().requests("lbbs/new_reply_plus").empty());
}

TEST_F(ReplyBoxViewTest, AThreeSecondHoldGoesOutWithTheTypedText)
{
    // Typed before the switch to voice. The text stays in the hidden input and has to go out with
    // the recording.
    ui.type("听听");
    // The length is the server's: its 3200 is what the reply must carry as xlen, not a figure
    // taken from the three-second hold.
    server().enqueue(
        "comm/up_audio", standin::Reply::text(R"({"ret":1,"audio_id":905,"xlen":3200})", "text/html"));
    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    box->voiceDidClick();
    ui.settle();
    auto& app = ui::Application::shared();
    const gfx::Point inside = ui.centerOf(*box->recordBtn());
    app.touchBegan(inside);
    ui.settle();
    advance(3);
    // Lifting the finger inside the button sends by itself: it uploads the recording and then
    // posts the reply, with no call to sendMessage.
    app.touchEnded(inside);
    ASSERT_TRUE(pumpUntil([this] { return !host->outcomes.empty(); }));
    const auto uploads = server().requests("comm/up_audio");
    ASSERT_EQ(uploads.size(), 1U);
    const auto sent = server().requests("lbbs/new_reply_plus");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].param("content"), "听听");
    EXPECT_EQ(sent[0].param("xid"), "905");
    EXPECT_EQ(sent[0].param("xlen"), "3200");
    EXPECT_EQ(sent[0].param("xkind"), "audio");
    // The reset also clears the recording. A path left here would still name a recording that has
    // already gone out.
    EXPECT_TRUE(box->audioNumLabel()->isHidden());
    EXPECT_TRUE(box->waitUploadAudio()->filePath.empty());
}

TEST_F(ReplyBoxViewTest, PanelsToggleBackToTheKeyboard)
{
    box->clickedAddBtn();
    EXPECT_TRUE(box->addBtn()->isSelected());
    // A panel takes the keyboard's place as the input's inputView. Null brings the normal keyboard
    // back, and the input keeps the focus meanwhile.
    EXPECT_EQ(box->inputTV()->inputView, box->addView());
    box->clickedAddBtn();
    EXPECT_FALSE(box->addBtn()->isSelected());
    EXPECT_EQ(box->inputTV()->inputView, nullptr);
    EXPECT_TRUE(box->inputTV()->isFirstResponder());

    box->clickedFaceBtn();
    EXPECT_TRUE(box->faceBtn()->isSelected());
    EXPECT_NE(box->inputTV()->inputView, nullptr);
    // Going straight from the faces to the other panel must clear the first button, so that the
    // two are not selected together.
    box->clickedAddBtn();
    EXPECT_FALSE(box->faceBtn()->isSelected());
    EXPECT_EQ(box->inputTV()->inputView, box->addView());
    // The panel's drawing-pad tile.
    std::shared_ptr<ui::Button> drawTile;
    // The tile has no accessor of its own, so it is looked up by its title among the panel's
    // buttons.
    for (const auto& sub : box->addView()->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(sub);
            button && button->currentTitle() == "画板")
            drawTile = button;
    ASSERT_NE(drawTile, nullptr);
    // On a 375-point screen a tile is (375 - 30) / 3 = 115 wide. This one is the third in its row
    // and starts at 15 + 2 * 115 = 245.
    EXPECT_EQ(drawTile->frame(), ui::Rect(15 + 2 * (375 - 30) / 3.0, 15, (375 - 30) / 3.0, 75));
    box->clickedAddViewInBtn(*drawTile);
    // The tile swaps one panel for another: the drawing pad becomes the inputView in place of the
    // add panel.
    EXPECT_EQ(box->inputTV()->inputView, box->drawView());
}

} // namespace
