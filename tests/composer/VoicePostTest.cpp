/*
 * Drives the voice post composer through its own views against a scripted server. A clip, a title
 * and a cover go in, and the tests check the publish button, the alerts, the request sent and the
 * page that follows. The fixture presents the composer in a navigation controller and scrolls it
 * to the publishing step, so a test begins there. Small helpers bring the step into a given state,
 * and ready() chains them in an order that leaves the chosen title in place. Replies are set up
 * before the tap that needs them, and the event loop is pumped until the effect shows.
 */
#include "composer/composers/VoiceIsStuckController.h"
#include "composer/composers/VoicePostingView.h"

#include "audio/public/RecordingView.h"
#include "support/PublishChecks.h"
#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velmora::test;

namespace voice_post {

constexpr const char* kNewPost = "lbbs/new_post_plus";
constexpr const char* kUpImage = "comm/comm_up_img";
// The publish button shows its state by colour as well as by being enabled: green when it can be
// used, grey when it cannot.
const ui::Color kGreen = ui::Color::rgb(61, 191, 36);
const ui::Color kGrey = ui::Color::rgb(153, 153, 153);

// A stand-in for the post page: what the publish opened it with.
class PostPage : public ui::ViewController {
public:
    base::Json parameters;
};

class VoicePostTest : public ServiceTest {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests use recording and
    // step without checking them for null. The language is set before the composer is built, since
    // the expected texts are Chinese.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ScreenRouter::shared().registerRoute(routes::kPost, [](const base::Json& parameters) {
            auto page = std::make_shared<PostPage>();
            page->parameters = parameters;
            return page;
        });
        home = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(home);
        window->makeKeyAndVisible();
        composer::VoicePostParams params;
        // The same 211 is expected as kind_id in the publish request and is used as the id when
        // the channel's list is fetched.
        params.kindId = "211";
        composer = std::make_shared<VoiceIsStuckController>(params);
        nav = std::make_shared<HNPNavigationController>(composer);
        home->presentViewController(nav, false);
        ui.settle();
        // The size is checked before indexing. Place 0 must hold the recording step and place 1
        // the publishing step; if the order changes, the casts give null and the ASSERT below them
        // stops the test.
        ASSERT_EQ(composer->ChailViewArray().size(), 2u);
        recording = std::dynamic_pointer_cast<RecordingView>(composer->ChailViewArray()[0]);
        step = std::dynamic_pointer_cast<VoicePostingView>(composer->ChailViewArray()[1]);
        ASSERT_TRUE(recording && step);
        // The publishing step on screen, as the next button leaves it.
        composer->ScrollerView()->setContentOffset({composer->view()->bounds().width(), 0});
        ui.settle();
    }

    // The cover picked and uploaded as `id`.
    void cover(long long id)
    {
        server().enqueue(
            kUpImage, standin::Reply::text(R"({"ret":1,"img_id":)" + std::to_string(id) + "}", "text/html"));
        // The reply has to be queued before this call, which starts the upload. The wait then
        // lasts until the step holds a tag made from the id, so 8801 ends up as [img:8801].
        step->uploadCover(gfx::Image::solidColor(ui::Color::rgb(200, 120, 40), {80, 60}));
        ASSERT_TRUE(pumpUntil([&] { return step->imageId().has_value(); }));
    }

    // A step with a clip, a title and a cover.
    void ready(const std::string& title = "夜晚的民谣")
    {
        // The clip must come before the title: taking a clip writes its name into the title field,
        // so a title typed earlier would be replaced by 录音.
        step->audioIdPublisherTime("\n[yy:5000000001:125000]\n", "录音", 125000);
        cover(8801);
        typeTitle(title);
    }

    // The title as if typed: the field says it changed.
    void typeTitle(const std::string& title)
    {
        // Setting the text and reporting the change are two steps here. The button follows the
        // title through the notification, so a test that only set the text would not act like a
        // user typing.
        step->DescribeFile()->setText(title);
        base::NotificationCenter::defaultCenter().post(
            ui::TextField::kTextDidChange, static_cast<ui::TextField*>(step->DescribeFile().get()));
    }

    void dismissAlert()
    {
        ASSERT_TRUE(ui.tap("确定"));
        // The half second gives the alert time to leave, so that the next tap on a button with the
        // same text does not meet the old alert.
        advance(0.5);
        ui.settle();
    }

    bool publishUsable() const
    {
        // Both signs have to agree: a button that is enabled but still grey counts as not usable.
        return step->PostingBt()->isEnabled() && step->PostingBt()->backgroundColor() == kGreen;
    }

    std::vector<standin::Request> sent() { return server().requests(kNewPost); }

    // Counts the requests first, taps, then waits for exactly one more, so it can be called
    // repeatedly in one test. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; if nothing was sent, the caller gets an empty request.
    standin::Request publishAndReceive()
    {
        const size_t before = sent().size();
        EXPECT_TRUE(ui.tap(step->PostingBt()));
        EXPECT_TRUE(pumpUntil([&] { return sent().size() == before + 1; }));
        return sent().empty() ? standin::Request{} : sent().back();
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VoiceIsStuckController> composer;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<RecordingView> recording;
    std::shared_ptr<VoicePostingView> step;
};

// The two steps side by side in a pager only the next button moves.
TEST_F(VoicePostTest, TheStepsLieSideBySide)
{
    auto pager = composer->ScrollerView();
    ASSERT_TRUE(pager);
    EXPECT_FALSE(pager->isScrollEnabled());
    EXPECT_TRUE(pager->pagingEnabled);
    const double width = composer->view()->bounds().width();
    // The content is two pages wide: in a view 375 wide it measures 750, and the publishing step
    // starts at x 375.
    EXPECT_EQ(pager->contentSize().width, 2 * width);
    EXPECT_EQ(recording->frame().x(), 0);
    EXPECT_EQ(step->frame().x(), width);
    EXPECT_EQ(recording->superview(), pager);
    EXPECT_EQ(step->getParentController(), composer);
    // The recording step holds the publishing step as a VoicePostReceiver, so the pointer is cast
    // to that type before the two are compared.
    EXPECT_EQ(recording->GetVoicePostingView(), std::static_pointer_cast<VoicePostReceiver>(step));
    EXPECT_FALSE(publishUsable());
    EXPECT_EQ(step->PostingBt()->backgroundColor(), kGrey);
}

// The clip's length, its name without ".mp3" as the title, both in the clip label.
TEST_F(VoicePostTest, TheClipShowsItsNameAndLength)
{
    struct Case {
        long milliseconds;
        const char* shown;
    };
    // Milliseconds are cut to whole seconds, so 125999 gives 125 s and shows 2:05, not 2:06.
    // Seconds are padded to two digits, and minutes run on past an hour: 3600000 is 60:00.
    const Case lengths[]
        = {{59000, "0:59"}, {3600000, "60:00"}, {65000, "1:05"}, {0, "0:00"}, {125999, "2:05"}};
    for (const auto& c : lengths)
        EXPECT_EQ(VoicePostingView::timeWithInterval(c.milliseconds), c.shown) << c.milliseconds;

    // The doubled ending shows that the name loses each ".mp3" and not just the last one:
    // song.mp3.mp3 becomes song.
    step->audioIdPublisherTime("\n[yy:7:59000]\n", "song.mp3.mp3", 59000);
    EXPECT_EQ(step->DescribeFile()->text(), "song");
    EXPECT_EQ(step->AudioLab()->text(), "song  时长：0:59");
    EXPECT_EQ(step->Time(), 59000);
    EXPECT_EQ(step->audioId(), "\n[yy:7:59000]\n");
    // A new clip replaces the old one.
    step->audioIdPublisherTime("\n[yy:8:3600000]\n", "录音", 3600000);
    EXPECT_EQ(step->DescribeFile()->text(), "录音");
    EXPECT_EQ(step->AudioLab()->text(), "录音  时长：60:00");
    EXPECT_EQ(step->audioId(), "\n[yy:8:3600000]\n");
}

// The button is usable with a title and a cover; the checks then stop a publish in their order.
TEST_F(VoicePostTest, ThePublishButtonFollowsTitleAndCoverAndTheChecksStopInOrder)
{
    typeTitle("夜");
    EXPECT_FALSE(publishUsable()) << "no cover yet";

    // A failed cover upload says so and changes nothing.
    server().enqueue(kUpImage, standin::Reply::text(R"({"ret":0,"msg":"too big"})", "text/html"));
    // With ret 0 the step gets neither a tag nor an image. The alert is compared as a whole, so
    // the server's "too big" must not appear in it.
    step->uploadCover(gfx::Image::solidColor(ui::Color::rgb(1, 2, 3), {10, 10}));
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen().back(), "图片上传失败:");
    EXPECT_FALSE(step->imageId());
    EXPECT_TRUE(step->IconBackImageView()->image().isNull());
    dismissAlert();

    cover(8801);
    EXPECT_EQ(step->imageId(), "[img:8801]");
    EXPECT_FALSE(step->IconBackImageView()->image().isNull());
    // One character is enough for the button, not for the publish.
    EXPECT_TRUE(publishUsable());
    // Counting first proves that this tap raised one new alert, instead of matching a text that
    // was already there.
    const size_t alerts = alertsOnScreen().size();
    ASSERT_TRUE(ui.tap(step->PostingBt()));
    ASSERT_EQ(alertsOnScreen().size(), alerts + 1);
    EXPECT_EQ(alertsOnScreen().back(), "提示:标题不能少于2个字。");
    dismissAlert();

    // The limit counts characters, not bytes: 夜 takes three bytes in UTF-8 and was still refused
    // as too short. Two characters pass, and the next check stops the publish because no clip has
    // been set.
    typeTitle("夜晚");
    ASSERT_TRUE(ui.tap(step->PostingBt()));
    EXPECT_EQ(alertsOnScreen().back(), "提示:录音还没上传完。");
    dismissAlert();

    // The cover is still set, so the empty title alone turns the button off again.
    typeTitle("");
    EXPECT_FALSE(publishUsable());
    EXPECT_EQ(step->PostingBt()->backgroundColor(), kGrey);

    // Without a cover the check comes last (the button would be off; the action checks anyway).
    auto bare = VoicePostingView::viewFromXib({0, 0, 375, 600});
    composer->ScrollerView()->addSubview(bare);
    // The clip's name fills the title with two characters, so the title and clip checks both pass
    // and only the cover is left to stop the publish.
    bare->audioIdPublisherTime("\n[yy:1:1000]\n", "录音", 1000);
    bare->PostingAudio();
    EXPECT_EQ(alertsOnScreen().back(), "提示:图片还没上传完。");
    // A request still on its way would not be counted yet, so the test waits for idle before it
    // claims that nothing was sent.
    waitUntilIdle();
    EXPECT_TRUE(sent().empty());
}

// The cover's action sheet: its two sources, and a cancel that changes nothing.
TEST_F(VoicePostTest, TheCoverSheetOffersTheAlbumAndTheCamera)
{
    ASSERT_TRUE(ui.tap(step->SelectImageBt()));
    ui.settle();
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "上传新的频道图标");
    std::vector<std::string> titles;
    for (const auto& action : sheet->actions())
        titles.push_back(action->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"相册上传", "拍照上传", "取消"}));
    ASSERT_TRUE(ui.tap("取消"));
    advance(0.5);
    ui.settle();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(step->imageId());
    // 5 matches none of the sheet's three entries, so nothing may be presented.
    step->chooseCoverSource(5);
    ui.settle();
    EXPECT_FALSE(nav->presentedViewController());
}

// The 17 keys, success opening the post page and telling the music streamer.
TEST_F(VoicePostTest, APublishSendsTheSeventeenKeysAndOpensThePost)
{
    ready();
    // The reply is held back so that the button can be checked while the request is still running;
    // release() then lets the publish finish.
    auto reply = server().hold(
        kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 906100}, {"point", 5}, {"exp", 3}}));
    const standin::Request request = publishAndReceive();
    // This equals the title, the clip's id and the cover's tag put together. Both line breaks
    // belong to the clip's id, which starts and ends with one.
    const std::string content = "夜晚的民谣\n[yy:5000000001:125000]\n[img:8801]";
    const LastPosition& setting = LastPosition::shared();
    // The cover travels inside content, so img_id and img_ids stay "0" although there is one. Keys
    // without a value must still be sent, which is why the loop checks hasParam as well as the
    // value.
    const std::vector<std::pair<std::string, std::string>> keys = {{"uid", BrintUtil::getUdidStr()},
        {"subject", "夜晚的民谣"}, {"new_kind_id", ""}, {"content", content}, {"kind_id", "211"}, {"xid", ""},
        {"xkind", "audio"}, {"xlen", "125000"}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}, {"addr", ""}, {"img_id", "0"}, {"nm_post", "no"},
        {"simple", content}, {"pay_value", "1"}, {"img_ids", "0"}, {"post_view", ""}};
    ASSERT_EQ(keys.size(), 17u);
    for (const auto& [key, value] : keys) {
        EXPECT_TRUE(request.hasParam(key)) << key;
        EXPECT_EQ(request.param(key), value) << key;
    }
    EXPECT_FALSE(publishUsable()) << "off while the request runs";

    reply->release();
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != composer; }));
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "906100");
    EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    // Success is shown as a text on the screen and not as an alert, so nothing has to be dismissed
    // on the post page.
    EXPECT_TRUE(ui.findText("发帖成功"));
    EXPECT_TRUE(alertsOnScreen().empty());
}

// The sample community takes a member's voice post and names its clip from the tag.
TEST_F(VoicePostTest, TheSampleCommunityKeepsTheVoicePost)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    ASSERT_TRUE(SQLDataBase().save(
        {{"phone_uid", "20001"}, {"phone", "13800000000"}, {"safe_md5", sampleSafe("20001")}}));
    std::optional<bool> renewed;
    // renewed stays empty until the callback runs, so a refusal ends the wait too and the last
    // ASSERT tells it from a success.
    NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
    ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
    ASSERT_TRUE(*renewed);

    ready();
    publishAndReceive();
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != composer; }));
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    const std::string postId = base::stringValue(page->parameters, "post_id");
    ASSERT_FALSE(postId.empty());

    // The channel's list shows it with its recording and cover.
    std::optional<base::Json> list;
    // The failure callback fills list as well, so a failed request ends the wait and is reported
    // by the checks on the posts.
    auto task = NetRequest::urlStr(
        "lbbs/new_bbs_posts2", {{"id", "211"}, {"begin", "0"}, {"plen", "20"}},
        [&](const base::Json& reply) { list = reply; }, [&](const net::HttpError&) { list = base::Json(); });
    ASSERT_TRUE(pumpUntil([&] { return list.has_value(); }));
    const base::Json* posts = base::find(*list, "list");
    ASSERT_TRUE(posts && posts->is_array());
    bool found = false;
    for (const auto& post : *posts) {
        if (base::stringValue(post, "post_id") != postId)
            continue;
        found = true;
        EXPECT_EQ(base::stringValue(post, "xkind"), "audio");
        // The publish sends an empty xid, so this value comes from the tag in the content:
        // [yy:5000000001:125000] holds the clip's id first and its length second.
        EXPECT_EQ(base::stringValue(post, "xid"), "5000000001");
        EXPECT_EQ(base::stringValue(post, "xlen"), "125000");
        EXPECT_NE(
            base::stringValue(post, "content_simple").find("[yy:5000000001:125000]"), std::string::npos);
    }
    EXPECT_TRUE(found);
}

// Refusals, odd replies and failures: a clear message, the step kept, the button usable again.
TEST_F(VoicePostTest, RefusedAndHostileRepliesKeepTheStep)
{
    const auto cases = hostilePublishReplies("频道不存在");
    // The step is filled once, before the loop. Each case then publishes what the case before it
    // left behind, so a reply that damaged the title, clip or cover would also upset the cases
    // after it.
    ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t alerts = alertsOnScreen().size();
        server().enqueue(kNewPost, c.reply);
        publishAndReceive();
        // A second tap while the request runs sends nothing.
        if (c.wait > 0) {
            EXPECT_FALSE(step->PostingBt()->isEnabled());
            step->PostingAudio();
        }
        if (c.wait > 0)
            advance(c.wait);
        // The button needs a title and a cover, so waiting for it shows both that the request is
        // over and that the input is still there.
        ASSERT_TRUE(pumpUntil([&] { return publishUsable(); }));
        ui.settle();
        ASSERT_EQ(alertsOnScreen().size(), alerts + 1);
        EXPECT_EQ(alertsOnScreen().back(), c.alert);
        EXPECT_EQ(nav->topViewController(), composer);
        EXPECT_EQ(step->DescribeFile()->text(), "夜晚的民谣");
        EXPECT_EQ(step->audioId(), "\n[yy:5000000001:125000]\n");
        EXPECT_EQ(step->imageId(), "[img:8801]");
        EXPECT_FALSE(kits::ProgressHUD::HUDForView(nav->view()));
        dismissAlert();
    }
    waitUntilIdle();
    // One request for each case in total: the direct PostingAudio() calls made during a running
    // request added none.
    EXPECT_EQ(sent().size(), cases.size());
}

// Leaving asks in the second step too.
TEST_F(VoicePostTest, LeavingAsksFromEitherStep)
{
    step->audioIdPublisherTime("\n[yy:5:2000]\n", "录音", 2000);
    // SetUp leaves the pager on the second page, so it is put back to the first; otherwise the
    // check after nextStep() would hold without any movement.
    composer->ScrollerView()->setContentOffset({0, 0});
    recording->nextStep();
    ui.settle();
    EXPECT_EQ(composer->ScrollerView()->contentOffset().x, composer->view()->bounds().width());
    auto back = composer->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView);
    ASSERT_TRUE(ui.tap(back->customView));
    ASSERT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:返回，即视为放弃上传音频？"});
    ASSERT_TRUE(ui.tap("取消"));
    advance(0.5);
    ui.settle();
    // Cancel keeps the whole composer on screen, and the same back button must ask again on the
    // next tap.
    EXPECT_EQ(home->presentedViewController(), nav);
    ASSERT_TRUE(ui.tap(back->customView));
    ASSERT_TRUE(ui.tap("确定"));
    advance(0.5);
    ui.settle();
    // The composer was presented inside nav, so leaving means that home presents nothing any more.
    EXPECT_FALSE(home->presentedViewController());
}

} // namespace voice_post
