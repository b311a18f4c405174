/*
 * Drives the reply bar as the post page uses it and checks what it sends, what it reports and how
 * it lays itself out. Host is the page: it supplies the backdrop and records the bar's callbacks
 * as Outcomes. openBox() puts a bar in a new backdrop and gives it the focus, so send() can type
 * into it; addPicture() and addClip() queue an upload reply and then hand over the attachment. An
 * answered reply shows up in host->outcomes, which answered() waits for, so loops that use it
 * clear that list between rounds.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "audio/public/AudioRecordView.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/public/PostViewVcReplyBoxView.h"
#include "composer/replybox/WaitUploadImageView.h"
#include "composer/tools/DrawPictureView.h"

#include "core/location/LastPosition.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Files.h"
#include "gfx/Image.h"
#include "kits/Camera.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "kits/PhotoAlbum.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <optional>

using namespace velmora::test;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// One callback from the bar, as a name and its string arguments in the order given, so that a
// whole call can be compared at once.
struct Outcome {
    std::string call;
    std::vector<std::string> values;
};

// Takes the two roles the bar needs, the receiver of results and the owner of the backdrop, and
// turns three different callbacks into one list.
class Host : public ui::ViewController,
             public PostViewVcReplyBoxViewDelegate,
             public PostViewVcReplyBoxViewHost {
public:
    // Null once the backdrop is gone; the weak pointer keeps the host from holding it alive.
    std::shared_ptr<ui::Button> bgBtn() const override { return backdrop.lock(); }
    std::weak_ptr<ui::Button> backdrop;
    void failedReplyWithPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& msg) override
    {
        outcomes.push_back({"failed", {msg}});
    }
    void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& /*box*/, const std::string& msg,
        const std::string& point, const std::string& exp) override
    {
        outcomes.push_back({"finished", {msg, point, exp}});
    }
    void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& content) override
    {
        outcomes.push_back({"subReply", {content}});
    }
    std::vector<Outcome> outcomes;
};

// Searches one view's whole subtree, so a text can be looked for in the bar alone and not
// elsewhere on the screen. A hidden view's own text does not count.
bool showsText(const ui::View& view, const std::string& text)
{
    if (!view.isHidden() && UIDriver::textOf(view) == text)
        return true;
    for (const auto& sub : view.subviews())
        if (showsText(*sub, text))
            return true;
    return false;
}

// Tests start with a logged-in member, a known address and an empty post page in a key window. The
// bar itself is not built here, since tests need it for a post, for a reply or on another screen
// size.
class PostViewVcReplyBoxViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        LastPosition::shared().address = "杭州西湖";
        host = std::make_shared<Host>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // The bar as the post page opens it: inside a full-screen backdrop, with the keyboard up.
    std::shared_ptr<PostViewVcReplyBoxView> openBox(bool twoReply)
    {
        // The frame given is 44 high at the bottom edge; the bar takes its own height, 220 on this
        // screen, so this is only a starting frame.
        const double width = host->view()->bounds().size.width;
        auto box = std::make_shared<PostViewVcReplyBoxView>(
            ui::Rect{0, host->view()->bounds().size.height - 44, width, 44});
        // Exactly one of the two ids is set, as the request must carry one and leave out the
        // other.
        if (twoReply)
            box->setReplyId("9001");
        else
            box->setPostId("51");
        box->setPlaceHolderStr("");
        box->setTwoReply(twoReply);
        box->delegate = host;
        box->replyDelegate = host;
        // A new backdrop for every bar. A successful reply takes it off the screen, which is how
        // tests see that the bar has closed.
        backdrop = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
        host->backdrop = backdrop;
        navigation->view()->addSubview(backdrop);
        backdrop->addSubview(box);
        box->inputTV()->becomeFirstResponder();
        ui.settle();
        return box;
    }

    // Types at the current focus, so the bar must still have it from openBox(); the text is added
    // to what is there. With an empty text nothing is typed and only sendMessage() runs.
    void send(PostViewVcReplyBoxView& box, const std::string& text)
    {
        if (!text.empty())
            ui.type(text);
        ui.settle();
        box.sendMessage();
    }

    // True as soon as the host has a recorded call, including one left from before, so clear
    // outcomes first when reusing the host.
    bool answered()
    {
        return pumpUntil([this] { return !host->outcomes.empty(); });
    }

    // A drawing handed to the strip; its upload is answered with `reply`. True once it uploaded.
    bool addPicture(PostViewVcReplyBoxView& box, const standin::Reply& reply)
    {
        server().enqueue("comm/comm_up_img", reply);
        box.drawPictureViewUploadImage(gfx::Image::solidColor(ui::Color::rgb(30, 140, 90), {40, 30}));
        // Nothing in the strip means the drawing was not taken. Otherwise the last entry is the
        // new one, and the pointer is kept so the wait follows this picture alone.
        const auto list = box.imageView()->imageList();
        if (list->empty())
            return false;
        const auto picture = list->back();
        return pumpUntil([picture] { return picture->isUploadSuccess; });
    }
    // The upload reply is JSON labelled text/html, and the id given here comes out in the content
    // as an [img:id] tag.
    bool addPicture(PostViewVcReplyBoxView& box, long long id)
    {
        return addPicture(
            box, standin::Reply::text(base::Json{{"ret", 1}, {"img_id", id}}.dump(), "text/html"));
    }

    // A recorded clip whose upload is answered with `reply`.
    std::shared_ptr<WaitUploadAudio> addClip(PostViewVcReplyBoxView& box, const standin::Reply& reply)
    {
        server().enqueue("comm/up_audio", reply);
        // The counter gives every clip its own file within a test, so a second recording does not
        // overwrite the first.
        const std::string path = base::tmpFolder() + "/0_user_tmp" + std::to_string(++clips) + ".3200.bgamr";
        base::writeFileAtomically(path, "#!AMR\n" + std::string(200, '\x3c'));
        box.audioRecordViewCreatedAudio(path, 3200);
        // Returned without waiting, so callers can catch a clip still uploading, refused or
        // replaced.
        return box.waitUploadAudio();
    }
    // length is the server's own figure and may differ from the recorded 3200; the clip's tag uses
    // this one.
    static standin::Reply voiceReply(long long id, long long length)
    {
        return standin::Reply::text(
            base::Json{{"ret", 1}, {"audio_id", id}, {"xlen", length}}.dump(), "text/html");
    }

    int clips = 0;

    UIDriver ui;
    std::shared_ptr<Host> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> backdrop;
};

// The same typed text goes out in both modes, but route, id key and callback differ: a post answer
// hands on msg, point and exp, a reply to a reply hands on the content sent.
TEST_F(PostViewVcReplyBoxViewTest, AnswersThePostOrAReplyWithItsOwnActionAndKeys)
{
    struct Case {
        const char* name;
        bool twoReply;
        const char* route;
        const char* idKey;
        const char* idValue;
        const char* absentKey;
        std::string call;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"post", false, "lbbs/new_reply_plus", "post_id", "51", "reply_id", "finished", {"好评", "5", "3"}},
        {"reply", true, "lbbs/post_sub_reply", "reply_id", "9001", "post_id", "subReply", {"ab c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        host->outcomes.clear();
        server().enqueue(
            c.route, standin::Reply::json({{"ret", 1}, {"msg", "好评"}, {"point", 5}, {"exp", "3"}}));
        auto box = openBox(c.twoReply);
        send(*box, "ab c");
        // Checked before the answer is awaited: the button is disabled while the request runs.
        EXPECT_FALSE(box->sendBtn()->isEnabled());
        ASSERT_TRUE(answered());

        const auto sent = server().requests(c.route);
        ASSERT_EQ(sent.size(), 1U);
        Keys own;
        // Picks the keys of interest and leaves out the rest of the query; comparing lists of
        // pairs also checks their order.
        for (const auto& [key, value] : sent[0].query)
            if (key == "content" || key == "uid" || key == "xid" || key == "xkind" || key == "xlen"
                || key == "addr" || key == c.idKey)
                own.emplace_back(key, value);
        EXPECT_EQ(own,
            (Keys{{"content", "ab c"}, {"uid", "20001"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
                {"addr", "杭州西湖"}, {c.idKey, c.idValue}}));
        EXPECT_EQ(sent[0].param("gps_lng"), "0.000000");
        EXPECT_FALSE(sent[0].hasParam(c.absentKey));

        ASSERT_EQ(host->outcomes.size(), 1U);
        EXPECT_EQ(host->outcomes[0].call, c.call);
        EXPECT_EQ(host->outcomes[0].values, c.values);
        // Sent: the bar is cleared, usable again, and its backdrop is gone.
        EXPECT_EQ(box->inputTV()->text(), "");
        EXPECT_EQ(box->content(), "");
        EXPECT_TRUE(box->sendBtn()->isEnabled());
        EXPECT_EQ(backdrop->superview(), nullptr);
        EXPECT_EQ(showsText(*box, "回复成功"), c.twoReply);
        box->removeFromSuperview();
    }
}

// A failure reaches the host once, with the server's msg unchanged or with an empty text when
// there is none to read. Text and button stay ready for another try.
TEST_F(PostViewVcReplyBoxViewTest, RefusedOrLostRepliesKeepTheText)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* msg;
    };
    // A missing or unusable ret counts as a failure just like 0. The raw msg comes through:
    // "session_error" stays as it is, an empty array becomes "[]", and a body that does not parse
    // or does not arrive gives an empty text.
    const std::vector<Case> cases = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "禁言中"}}), "禁言中"},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), "session_error"},
        {"no ret", standin::Reply::json({{"msg", "?"}}), "?"},
        {"wrong types", standin::Reply::json({{"ret", "abc"}, {"msg", base::Json::array()}}), "[]"},
        {"html", standin::Reply::text("<html>502</html>", "text/html"), ""},
        {"truncated", standin::Reply::text("{\"ret\":1,\"msg\":", "application/json"), ""},
        {"dropped", standin::Reply::dropped(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->outcomes.clear();
        server().enqueue("lbbs/new_reply_plus", c.reply);
        auto box = openBox(false);
        send(*box, "再试");
        ASSERT_TRUE(answered());
        ASSERT_EQ(host->outcomes.size(), 1U);
        EXPECT_EQ(host->outcomes[0].call, "failed");
        EXPECT_EQ(host->outcomes[0].values, std::vector<std::string>{c.msg});
        EXPECT_EQ(box->inputTV()->text(), "再试");
        EXPECT_TRUE(box->sendBtn()->isEnabled());
        box->removeFromSuperview();
    }
}

// Nothing typed is refused with a toast and the bar stays open; three spaces count as text and are
// sent untrimmed.
TEST_F(PostViewVcReplyBoxViewTest, EmptyTextSendsNothingButSpacesGoAsTheyAre)
{
    auto box = openBox(false);
    send(*box, "");
    ui.settle();
    EXPECT_NE(ui.findText("输入内容为空!"), nullptr);
    EXPECT_NE(backdrop->superview(), nullptr);
    EXPECT_TRUE(box->inputTV()->isFirstResponder());

    server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    send(*box, "   ");
    ASSERT_TRUE(answered());
    const auto sent = server().requests("lbbs/new_reply_plus");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].param("content"), "   ");
    // A reply with only ret still succeeds, and the three absent values arrive as empty strings.
    EXPECT_EQ(host->outcomes[0].values, (std::vector<std::string>{"", "", ""}));
}

// The bar may be destroyed while its request is open. The late answer must then find no bar and
// report nothing to the host, which is still alive.
TEST_F(PostViewVcReplyBoxViewTest, ABarGoneBeforeTheAnswerHearsNothing)
{
    // The answer is held back while the host drops the bar.
    auto answer = server().hold("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
    auto box = openBox(false);
    send(*box, "走了");
    // The request has to reach the server first; otherwise dropping the bar might stop it before
    // there is an answer to be late.
    ASSERT_TRUE(pumpUntil([this] { return !server().requests("lbbs/new_reply_plus").empty(); }));
    // The superview and the local pointer both own the bar, so it has to leave the one and be
    // reset in the other before it can go.
    box->removeFromSuperview();
    backdrop.reset();
    box.reset();
    answer->release();
    waitUntilIdle();
    EXPECT_TRUE(host->outcomes.empty());
}

TEST_F(PostViewVcReplyBoxViewTest, TakesItsHeightRidesOnTheKeyboardAndWakesTheSendButtonWithText)
{
    {
        auto box = openBox(false);
        EXPECT_EQ(box->frame().size.height, 220);
        // The bar's bottom sits on the keyboard's top edge: screen height less keyboard less the
        // bar's own 220.
        EXPECT_EQ(box->frame().origin.y, 667 - ui::Keyboard::kHeight - 220);
        EXPECT_EQ(box->inputTV()->placeholder(), "我来说一嘴...");
        // With no text the button ignores taps through isUserInteractionEnabled; isEnabled is what
        // changes while a request runs.
        EXPECT_FALSE(box->sendBtn()->isUserInteractionEnabled());
        ui.type("a");
        EXPECT_TRUE(box->sendBtn()->isUserInteractionEnabled());
        ui.press(ui::Key::Backspace);
        EXPECT_FALSE(box->sendBtn()->isUserInteractionEnabled());
        box->inputTV()->resignFirstResponder();
        ui.settle();
        // With the keyboard down the bar starts at 667, just below the visible screen.
        EXPECT_EQ(box->frame().origin.y, 667);
        box->setPlaceHolderStr("回复 小明:");
        EXPECT_EQ(box->inputTV()->placeholder(), "回复 小明:");
        EXPECT_EQ(box->inputTV()->placeholderColor(), ui::Color::rgb(170, 170, 170));
        backdrop->removeFromSuperview();
    }
    ui::Screen::main().setSize({320, 480});
    PostViewVcReplyBoxView shortBox({0, 0, 320, 44});
    EXPECT_EQ(shortBox.frame().size.height, 180);
}

// A reply's content is the typed text with face words turned into codes, followed by the picture
// tags; a voice clip goes in xid, xkind and xlen instead.
TEST_F(PostViewVcReplyBoxViewTest, BuildsTheContentFromTextFacesPicturesAndTheClip)
{
    const std::string smile = KRVFaceImage::faceTextByFaceId("[f000]").value_or("?");
    struct Case {
        const char* name;
        std::string typed;
        std::vector<long long> pictures;
        bool clip;
        Keys expected;
    };
    // "ab" with pictures 11 and 12 gives "ab[img:11][img:12]" with no separator. Pictures or a
    // clip alone are enough to send, so an empty text is accepted there, and clip 905 of 3200
    // gives xid "905" and xlen "3200".
    const std::vector<Case> cases = {
        {"text and pictures", "ab", {11, 12}, false,
            {{"content", "ab[img:11][img:12]"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}}},
        {"pictures only", "", {11, 12}, false,
            {{"content", "[img:11][img:12]"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}}},
        {"voice only", "", {}, true, {{"content", ""}, {"xid", "905"}, {"xkind", "audio"}, {"xlen", "3200"}}},
        {"typed face word", "好" + smile, {}, false,
            {{"content", "好[f000]"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}}},
        {"spaces", "  ", {}, false, {{"content", "  "}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        host->outcomes.clear();
        auto box = openBox(false);
        // Attachments must finish uploading before send(), as the bar holds the reply back while
        // one is waiting.
        for (const long long id : c.pictures)
            ASSERT_TRUE(addPicture(*box, id));
        if (c.clip) {
            auto clip = addClip(*box, voiceReply(905, 3200));
            ASSERT_TRUE(pumpUntil([clip] { return clip->isUploadSuccess; }));
            EXPECT_FALSE(box->audioNumLabel()->isHidden());
        }
        server().enqueue("lbbs/new_reply_plus", standin::Reply::json({{"ret", 1}}));
        send(*box, c.typed);
        ASSERT_TRUE(answered());
        const auto sent = server().requests("lbbs/new_reply_plus");
        ASSERT_EQ(sent.size(), 1U);
        Keys own;
        for (const auto& [key, value] : sent[0].query)
            if (key == "content" || key == "xid" || key == "xkind" || key == "xlen")
                own.emplace_back(key, value);
        EXPECT_EQ(own, c.expected);
        // Reset: nothing waits any more.
        EXPECT_TRUE(box->imageView()->imageList()->empty());
        EXPECT_TRUE(box->audioNumLabel()->isHidden());
        EXPECT_TRUE(box->imageNumLabel2()->isHidden());
        // The bar still holds a clip object after the reset; its empty path is what says there is
        // no voice.
        EXPECT_TRUE(box->waitUploadAudio()->filePath.empty());
        box->removeFromSuperview();
    }
}

// A refused upload is not dropped: it keeps blocking the reply, with its own toast, and the text
// stays for another try.
TEST_F(PostViewVcReplyBoxViewTest, UnfinishedUploadsHoldTheReplyBack)
{
    struct Case {
        const char* name;
        bool stuckPicture;
        bool stuckClip;
        const char* toast;
    };
    // "ret" 0 is a refused upload: the picture keeps waiting and the clip is not uploaded.
    const std::vector<Case> cases = {
        {"picture", true, false, "图片还未上传完"},
        {"clip", false, true, "语音未上传完,请稍后重试！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = openBox(false);
        if (c.stuckPicture) {
            server().enqueue(
                "comm/comm_up_img", standin::Reply::text(R"({"ret":0,"img_id":0})", "text/html"));
            box->drawPictureViewUploadImage(gfx::Image::solidColor(ui::Color::rgb(9, 9, 9), {20, 20}));
            // addPicture() would wait here for a success that does not come. Instead the request
            // is awaited and then everything idle, so the refusal has been handled before the flag
            // is read.
            ASSERT_TRUE(pumpUntil([this] { return !server().requests("comm/comm_up_img").empty(); }));
            waitUntilIdle();
            ASSERT_EQ(box->imageView()->imageList()->size(), 1U);
            EXPECT_FALSE(box->imageView()->imageList()->front()->isUploadSuccess);
        }
        if (c.stuckClip) {
            addClip(*box, standin::Reply::text(R"({"ret":0,"audio_id":0,"xlen":0})", "text/html"));
            ASSERT_TRUE(pumpUntil([this] { return !server().requests("comm/up_audio").empty(); }));
            waitUntilIdle();
            EXPECT_FALSE(box->waitUploadAudio()->isUploadSuccess);
        }
        send(*box, "等等");
        ui.settle();
        EXPECT_NE(ui.findText(c.toast), nullptr);
        waitUntilIdle();
        EXPECT_TRUE(server().requests("lbbs/new_reply_plus").empty());
        EXPECT_EQ(box->inputTV()->text(), "等等");
        EXPECT_NE(backdrop->superview(), nullptr);
        backdrop->removeFromSuperview();
        server().clearRequests();
    }
}

// Sending again must need no new uploads: after a failure the text, the picture and the uploaded
// clip are still in the bar.
TEST_F(PostViewVcReplyBoxViewTest, AFailedSendKeepsTextPicturesAndClip)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* msg;
    };
    const std::vector<Case> cases = {
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), "session_error"},
        {"dropped", standin::Reply::dropped(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->outcomes.clear();
        auto box = openBox(false);
        ASSERT_TRUE(addPicture(*box, 11));
        auto clip = addClip(*box, voiceReply(905, 3200));
        ASSERT_TRUE(pumpUntil([clip] { return clip->isUploadSuccess; }));
        server().enqueue("lbbs/new_reply_plus", c.reply);
        send(*box, "留着");
        ASSERT_TRUE(answered());
        EXPECT_EQ(host->outcomes[0].call, "failed");
        EXPECT_EQ(host->outcomes[0].values, std::vector<std::string>{c.msg});
        EXPECT_EQ(box->inputTV()->text(), "留着");
        EXPECT_EQ(box->imageView()->imageList()->size(), 1U);
        EXPECT_EQ(box->waitUploadAudio(), clip);
        EXPECT_FALSE(box->audioNumLabel()->isHidden());
        box->removeFromSuperview();
    }
}

// Every recording makes a clip object of its own and an answer marks the object it was sent for,
// so a slow first upload cannot fill in the second clip.
TEST_F(PostViewVcReplyBoxViewTest, ALateUploadNeverMarksAnotherClip)
{
    auto box = openBox(false);
    // The first clip's answer is held back while the member records again.
    auto held = voiceReply(1, 1500);
    held.hold = std::make_shared<standin::Hold>();
    auto first = addClip(*box, held);
    // The first request must have taken the held reply before the next is queued, so the two
    // answers do not change places.
    ASSERT_TRUE(pumpUntil([this] { return server().requests("comm/up_audio").size() == 1; }));
    auto second = addClip(*box, voiceReply(2, 2500));
    ASSERT_NE(first, second);
    ASSERT_TRUE(pumpUntil([second] { return second->isUploadSuccess; }));
    ASSERT_EQ(server().requests("comm/up_audio").size(), 2u);
    held.hold->release();
    waitUntilIdle();
    EXPECT_EQ(box->waitUploadAudio(), second);
    // The tag holds the id and length from the second clip's reply, 2 and 2500, not the recorded
    // 3200.
    EXPECT_EQ(second->audioId, "\n[yy:2:2500]\n");

    // Re-recording drops the clip: a late answer leaves the reply without voice.
    auto late = voiceReply(3, 3000);
    late.hold = std::make_shared<standin::Hold>();
    auto third = addClip(*box, late);
    box->audioRecordViewWithCancelAudio();
    EXPECT_TRUE(box->audioNumLabel()->isHidden());
    // The cancelled clip's request still reaches the server; its answer is released only after the
    // bar has let go of the clip.
    ASSERT_TRUE(pumpUntil([this] { return server().requests("comm/up_audio").size() == 3; }));
    late.hold->release();
    waitUntilIdle();
    EXPECT_TRUE(box->waitUploadAudio()->filePath.empty());
    EXPECT_FALSE(box->waitUploadAudio()->isUploadSuccess);
    EXPECT_FALSE(third->isUploadSuccess);
}

TEST_F(PostViewVcReplyBoxViewTest, ToolsSwitchPanelsAndKeepTheirPlaces)
{
    struct Case {
        const char* name;
        ui::Size screen;
        double height;
        double step;
    };
    const std::vector<Case> cases = {{"tall", {375, 667}, 220, 60}, {"short", {320, 480}, 180, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Screen::main().setSize(c.screen);
        PostViewVcReplyBoxView box({0, 0, c.screen.width, 44});
        EXPECT_EQ(box.frame().size.height, c.height);
        for (int tag = 1; tag <= 5; ++tag) {
            auto tool = box.toolButton(tag);
            ASSERT_NE(tool, nullptr);
            // With step 60, tool 3 starts at 15 + 2 * 60 = 135; with step 50 it starts at 115.
            EXPECT_EQ(tool->frame(), ui::Rect(15 + (tag - 1) * c.step, 3, 40, 44));
        }
        EXPECT_EQ(box.sendBtn()->frame().origin.x, c.screen.width - 63);
    }
    ui::Screen::main().setSize({375, 667});

    auto box = openBox(false);
    auto faces = box->toolButton(PostViewVcReplyBoxView::kFaceTool);
    auto draw = box->toolButton(PostViewVcReplyBoxView::kDrawTool);
    // Tapping a tool selects it and swaps the keyboard for its panel; another tool takes over the
    // selection. The steps from here on build on one another, each starting from the state the
    // last one left.
    ASSERT_TRUE(ui.tap(faces));
    EXPECT_TRUE(faces->isSelected());
    EXPECT_FALSE(box->inputBtn()->isHidden());
    ASSERT_TRUE(ui.tap(draw));
    EXPECT_FALSE(faces->isSelected());
    EXPECT_TRUE(draw->isSelected());
    EXPECT_EQ(box->inputTV()->inputView, box->drawView());
    EXPECT_TRUE(box->inputTV()->isFirstResponder());
    // The camera leaves the tool chosen before it alone (no camera here: nothing opens).
    box->clickedAddViewInBtn(*box->toolButton(PostViewVcReplyBoxView::kCameraTool));
    EXPECT_TRUE(draw->isSelected());
    EXPECT_EQ(box->preBtn(), draw);
    // A second tap on the selected tool turns it off; a null inputView brings back the normal
    // keyboard.
    ASSERT_TRUE(ui.tap(draw));
    EXPECT_FALSE(draw->isSelected());
    EXPECT_EQ(box->inputTV()->inputView, nullptr);

    ASSERT_TRUE(ui.tap(box->voiceBtn()));
    EXPECT_EQ(box->inputTV()->inputView, box->audioView());
    box->clickedInputView();
    EXPECT_FALSE(box->voiceBtn()->isSelected());
    EXPECT_EQ(box->inputTV()->inputView, nullptr);
    EXPECT_TRUE(box->inputBtn()->isHidden());

    // Answering a reply leaves the face tool only.
    box->setTwoReply(true);
    // Hidden is expected for all tags but the face tool's, and undone when the mode is switched
    // back.
    for (int tag = 1; tag <= 5; ++tag)
        EXPECT_EQ(box->toolButton(tag)->isHidden(), tag != PostViewVcReplyBoxView::kFaceTool) << tag;
    box->setTwoReply(false);
    EXPECT_FALSE(box->toolButton(PostViewVcReplyBoxView::kDrawTool)->isHidden());
}

// Uploaded pictures take height from the text view and keep the send button awake even without
// text; a clip wakes the button too but does not hold it once text was typed and deleted.
TEST_F(PostViewVcReplyBoxViewTest, PicturesShowTheStripAndWakeTheSendButton)
{
    auto box = openBox(false);
    const double fullText = box->inputTV()->frame().size.height;
    for (long long id : {21, 22, 23})
        ASSERT_TRUE(addPicture(*box, id));
    // The strip of the post page takes three.
    box->drawPictureViewUploadImage(gfx::Image::solidColor(ui::Color::rgb(1, 2, 3), {10, 10}));
    EXPECT_EQ(box->imageView()->imageList()->size(), 3U);
    EXPECT_FALSE(box->imageView()->isHidden());
    EXPECT_FALSE(box->imageNumLabel2()->isHidden());
    EXPECT_EQ(box->imageNumLabel2()->text(), "3");
    // The numbers give 170 - 88.75 - 20 = 61.25, where 88.75 is a quarter of the width less 20.
    EXPECT_EQ(box->inputTV()->frame().size.height, (220 - 50) - (375 - 20) / 4.0 - 20);
    EXPECT_EQ(box->inputBtn()->frame().size, box->inputTV()->frame().size);
    EXPECT_TRUE(box->sendBtn()->isUserInteractionEnabled());
    ui.type("x");
    ui.press(ui::Key::Backspace);
    EXPECT_TRUE(box->sendBtn()->isUserInteractionEnabled());

    // Another strip's count leaves this bar alone.
    base::NotificationCenter::defaultCenter().post(
        WaitUploadImageView::kImageListChange, {}, base::Json{{"NumStr", "1"}});
    EXPECT_EQ(box->imageNumLabel2()->text(), "3");
    EXPECT_FALSE(box->imageView()->isHidden());

    // The member deletes them all in the strip: it goes, and the text view grows back.
    ui.settle();
    // A copy of the list, as each tap removes an entry from the list being walked.
    const auto pictures = *box->imageView()->imageList();
    for (const auto& picture : pictures) {
        std::shared_ptr<ui::View> deleteButton;
        if (auto button = picture->imageBtn.lock())
            for (const auto& sub : button->subviews())
                if (sub->accessibilityIdentifier == "delete-photo")
                    deleteButton = sub;
        ASSERT_TRUE(ui.tap(deleteButton));
    }
    EXPECT_TRUE(box->imageView()->imageList()->empty());
    EXPECT_TRUE(box->imageView()->isHidden());
    EXPECT_TRUE(box->imageNumLabel2()->isHidden());
    EXPECT_EQ(box->inputTV()->frame().size.height, fullText);
    box->removeFromSuperview();

    // With only a clip, an emptied text puts the button to sleep again.
    auto voiceOnly = openBox(false);
    auto clip = addClip(*voiceOnly, voiceReply(7, 1200));
    ASSERT_TRUE(pumpUntil([clip] { return clip->isUploadSuccess; }));
    EXPECT_TRUE(voiceOnly->sendBtn()->isUserInteractionEnabled());
    ui.type("y");
    ui.press(ui::Key::Backspace);
    EXPECT_FALSE(voiceOnly->sendBtn()->isUserInteractionEnabled());
}

// A face goes in at the start of the selection and replaces nothing, and the caret moves behind it
// so that delete works from there.
TEST_F(PostViewVcReplyBoxViewTest, AFaceGoesInAtTheCaretKeepingTheSelection)
{
    auto box = openBox(false);
    ui.type("abcd");
    // Location 1 and length 2 select "bc"; the word goes in before it and gives "a", the word and
    // "bcd".
    box->inputTV()->setSelectedRange({1, 2});
    box->faceScrollViewSelectedFaceName("f000.png");
    const std::string word = KRVFaceImage::faceTextByFaceId("[f000]").value_or("?");
    EXPECT_EQ(box->inputTV()->text(), "a" + word + "bcd");
    // Ranges count UTF-16 units, so the word's length is converted and not taken in bytes.
    EXPECT_EQ(box->inputTV()->selectedRange().location, 1 + base::utf16Length(word));
    box->faceScrollViewSelectedDeleteButton();
    // Delete takes one character before the caret, the word's last. Cutting one byte here is right
    // as long as that character is a single byte.
    EXPECT_EQ(box->inputTV()->text(), "a" + word.substr(0, word.size() - 1) + "bcd");
}

// Five photos are picked but the strip holds three, so the first three stay. The same bar must
// then be back in its backdrop with the focus.
TEST_F(PostViewVcReplyBoxViewTest, TheAlbumAddsTheFirstThreeAndTheBarComesBack)
{
    kits::PhotoAlbum::shared().seedFromSamples();
    auto box = openBox(false);
    box->clickedAddViewInBtn(*box->toolButton(PostViewVcReplyBoxView::kPictureTool));
    ui.settle();
    auto presented
        = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto picker = std::dynamic_pointer_cast<kits::MultiImagePicker>(presented->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "照片");
    for (int i = 0; i < 5; ++i)
        server().enqueue("comm/comm_up_img", standin::Reply::text(R"({"ret":1,"img_id":5})", "text/html"));
    picker->pick({0, 1, 2, 3, 4});
    ASSERT_TRUE(pumpUntil([this] { return navigation->presentedViewController() == nullptr; }));
    ui.settle();
    EXPECT_EQ(box->imageView()->imageList()->size(), 3U);
    EXPECT_EQ(box->superview(), backdrop);
    EXPECT_TRUE(box->inputTV()->isFirstResponder());
    waitUntilIdle();
}

// A photo joins the strip only when the album could save it; when the save fails the bar comes
// back without it.
TEST_F(PostViewVcReplyBoxViewTest, TheCameraAddsItsPhotoUnlessTheAlbumRefusesIt)
{
    kits::PhotoAlbum::shared().seedFromSamples();
    const auto photos = kits::PhotoAlbum::shared().savedFiles();
    ASSERT_FALSE(photos.empty());
    kits::Camera::shared().setPhotoPath(photos.front());
    struct Case {
        const char* name;
        std::string failure;
        size_t pictures;
    };
    for (const auto& c : std::vector<Case>{{"saved", "", 1}, {"album refuses", "磁盘已满", 0}}) {
        SCOPED_TRACE(c.name);
        kits::PhotoAlbum::shared().setFailure(c.failure);
        server().enqueue("comm/comm_up_img", standin::Reply::text(R"({"ret":1,"img_id":8})", "text/html"));
        auto box = openBox(false);
        box->clickedAddViewInBtn(*box->toolButton(PostViewVcReplyBoxView::kCameraTool));
        ui.settle();
        auto camera = std::dynamic_pointer_cast<kits::CameraPicker>(navigation->presentedViewController());
        ASSERT_NE(camera, nullptr);
        camera->takePicture();
        ASSERT_TRUE(pumpUntil([this] { return navigation->presentedViewController() == nullptr; }));
        waitUntilIdle();
        EXPECT_EQ(box->imageView()->imageList()->size(), c.pictures);
        EXPECT_TRUE(box->inputTV()->isFirstResponder());
        // Unlike faces and drawing, the camera is a one-off action and its tool does not stay
        // selected.
        EXPECT_FALSE(box->toolButton(PostViewVcReplyBoxView::kCameraTool)->isSelected());
        backdrop->removeFromSuperview();
    }
}

// The camera opened while the faces or the drawing pad are up comes over them: its shutter and cancel
// take taps, and the pad is gone.
TEST_F(PostViewVcReplyBoxViewTest, TheCameraOpensOverTheFacesAndThePad)
{
    kits::PhotoAlbum::shared().seedFromSamples();
    const auto photos = kits::PhotoAlbum::shared().savedFiles();
    ASSERT_FALSE(photos.empty());
    kits::Camera::shared().setPhotoPath(photos.front());
    for (const auto tool : {PostViewVcReplyBoxView::kFaceTool, PostViewVcReplyBoxView::kDrawTool}) {
        SCOPED_TRACE(tool);
        auto box = openBox(false);
        box->clickedAddViewInBtn(*box->toolButton(tool));
        ui.settle();
        // The pad must be up first, or the round would not test opening the camera over it.
        ASSERT_NE(ui::Keyboard::shared().inputView(), nullptr);
        box->clickedAddViewInBtn(*box->toolButton(PostViewVcReplyBoxView::kCameraTool));
        ui.settle();
        ASSERT_NE(
            std::dynamic_pointer_cast<kits::CameraPicker>(navigation->presentedViewController()), nullptr);
        // A pad left over the camera would catch the taps meant for its buttons.
        EXPECT_FALSE(ui::Keyboard::shared().isVisible());
        ASSERT_TRUE(ui.tap(ui.findIdentifier(kits::CameraPicker::kCancelIdentifier)));
        ASSERT_TRUE(pumpUntil([this] { return navigation->presentedViewController() == nullptr; }))
            << ui.describeScreen();
        waitUntilIdle();
        backdrop->removeFromSuperview();
    }
}

} // namespace
