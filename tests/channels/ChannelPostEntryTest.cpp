#include "channeladmin/public/ChannelPostEntry.h"
#include "models/channels/Pindao.h"
#include "models/posts/Post.h"
#include "web/routes/ComposerRoutes.h"

#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "kits/ProgressHUD.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>

using namespace velmora::test;

namespace {

using standin::Reply;

constexpr const char* kTemplateAction = "lbbs/bbs_kind_post_temp";

struct LoginStandIn : ui::ViewController { };

// The composers as their routes are opened: what the entry handed each.
struct PostingStandIn : ui::ViewController {
    composer::PostingParams params;
};
struct VoiceStandIn : ui::ViewController {
    composer::VoicePostParams params;
};

// A channel home as the entry sees it: a screen with the base that takes the HUD away when covered.
struct Host : KRViewController { };

class ChannelPostEntryTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ScreenRouter::shared().registerRoute(
            routes::kLogin, [](const base::Json&) { return std::make_shared<LoginStandIn>(); });
        ScreenRouter::shared().registerRoute(
            composer::kPostingRoute, [](const composer::PostingParams& params) {
                auto screen = std::make_shared<PostingStandIn>();
                screen->params = params;
                return screen;
            });
        ScreenRouter::shared().registerRoute(
            composer::kVoicePostRoute, [](const composer::VoicePostParams& params) {
                auto screen = std::make_shared<VoiceStandIn>();
                screen->params = params;
                return screen;
            });
        host = std::make_shared<Host>();
        nav = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Saved through a temporary object, so the login lives in the store behind it. A failed
    // assertion here ends the helper, not the calling test.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // The paid flag is on for both kinds of page, so a test can tell whether the entry passed it
    // on: the circle home does, the public page does not. The record may be null.
    static ChannelPostEntry::Channel channel(bool circleHome, base::Json record)
    {
        ChannelPostEntry::Channel c;
        c.kindId = "7";
        c.record = std::move(record);
        c.circleHome = circleHome;
        c.buyMoneyPostChannel = true;
        return c;
    }

    // Taps the new-post button and lets a template request, when one goes out, be answered.
    void tapCreate(const ChannelPostEntry::Channel& c)
    {
        // The log may hold requests from earlier taps, so a new request is recognised by growth of
        // the count.
        const size_t before = server().requests(kTemplateAction).size();
        ChannelPostEntry::clickedCreatePostBtn(*host, c);
        waitUntilIdle();
        advance(0.1);
        ui.settle();
        templateAsked = server().requests(kTemplateAction).size() > before;
    }

    // The long-post composer's route as presented, or nothing.
    std::optional<composer::PostingParams> posting()
    {
        auto screen = std::dynamic_pointer_cast<PostingStandIn>(composer());
        if (!screen)
            return std::nullopt;
        // Returned as a copy, so the parameters stay usable after closeComposer.
        return screen->params;
    }

    // The screen presented over the home in a navigation controller of the app's kind.
    std::shared_ptr<ui::ViewController> composer()
    {
        // A screen presented bare, outside an HNPNavigationController, counts as nothing, so the
        // tests also fix the kind of container.
        auto presented = std::dynamic_pointer_cast<HNPNavigationController>(nav->presentedViewController());
        return presented ? presented->topViewController() : nullptr;
    }

    // Loops call this between rows: a composer left open would be taken for the next row's result.
    void closeComposer()
    {
        if (nav->presentedViewController())
            nav->dismissViewController(false);
        ui.settle();
    }

    static std::string titleViewText(ui::ViewController& screen)
    {
        auto label = std::dynamic_pointer_cast<ui::Label>(screen.navigationItem().titleView());
        return label ? label->text() : "";
    }

    UIDriver ui;
    std::shared_ptr<Host> host;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
    // Set by tapCreate alone; tests that call the entry directly must read the server's log.
    bool templateAsked = false;
};

// logIn is left out on purpose here: the entry must stop at the login screen, with no template
// request sent and no HUD left up.
TEST_F(ChannelPostEntryTest, AVisitorIsSentToLoginAndNothingElseHappens)
{
    tapCreate(channel(true, {{"kind", "摄影"}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginStandIn>(composer()));
    EXPECT_FALSE(templateAsked);
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
}

// Without a stored draft the template's title and content reach the composer, shown; a voice clip
// becomes a tag at the end of the content only when it is complete.
TEST_F(ChannelPostEntryTest, TheTemplateFillsTheComposer)
{
    logIn();
    struct Case {
        const char* name;
        base::Json reply;
        std::string content;
    };
    const Case cases[] = {
        {"voice clip",
            {{"ret", 1}, {"subject", "周末活动"}, {"content", "时间地点"}, {"xkind", "audio"}, {"xid", 12},
                {"xlen", 30}},
            "时间地点\n[yy:12:30]\n"},
        {"clip without length",
            {{"ret", 1}, {"subject", "周末活动"}, {"content", "时间地点"}, {"xkind", "audio"}, {"xid", 12},
                {"xlen", 0}},
            "时间地点"},
        {"title named as the template's", {{"ret", 1}, {"title", "周末活动"}, {"content", "时间地点"}},
            "时间地点"},
        {"not a voice clip",
            {{"ret", 1}, {"subject", "周末活动"}, {"content", "时间地点"}, {"xkind", "video"}, {"xid", 12},
                {"xlen", 30}},
            "时间地点"},
    };
    // The third row sends title where the others send subject, and both must reach the composer's
    // title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kTemplateAction, Reply::json(c.reply));
        tapCreate(channel(false, {{"kind", "摄影"}, {"k_status", 8}}));
        ASSERT_TRUE(templateAsked);
        EXPECT_EQ(server().requests(kTemplateAction).back().param("kind_id"), "7");
        EXPECT_FALSE(kits::ProgressHUD::isVisible());

        // The this-> is needed: the new local hides the member function of the same name, even in
        // its own initialiser.
        auto posting = this->posting();
        ASSERT_TRUE(posting);
        EXPECT_FALSE(posting->editingSubject);
        ASSERT_TRUE(posting->channel);
        EXPECT_EQ(posting->channel->pindaoId, "7");
        EXPECT_EQ(posting->channel->name, "摄影");
        // The public page hands on no paid flags and gives a template composer no title view.
        EXPECT_FALSE(posting->buyMoneyPostChannel);
        EXPECT_EQ(composer()->navigationItem().titleView(), nullptr);

        // The composer fills itself with the template once shown.
        ASSERT_TRUE(posting->subject);
        EXPECT_EQ(posting->subject->title, "周末活动");
        EXPECT_EQ(posting->subject->content, c.content);
        EXPECT_FALSE(posting->subject->place.has_value());
        ASSERT_TRUE(posting->subject->post);
        // The text is held twice, in the subject and in its post, and the rewritten clip must be
        // in both.
        EXPECT_EQ(posting->subject->post->content.value_or(""), c.content);
        closeComposer();
    }
}

// The tag [file:31:2048] is matched with file_name_31, and that entry is handed on. file_type_31
// is not a name, and 40 has a tag but no name in file_info.
TEST_F(ChannelPostEntryTest, TheAttachmentFileNameReachesTheComposersPost)
{
    logIn();
    server().enqueue(kTemplateAction,
        Reply::json({{"ret", 1}, {"subject", "报名"}, {"content", "表格\n[file:31:2048]\n[file:40:10]"},
            {"file_info", {{"file_name_31", "报名表.xlsx"}, {"file_type_31", "xlsx"}}}}));
    tapCreate(channel(false, {{"kind", "摄影"}}));
    auto posting = this->posting();
    ASSERT_TRUE(posting && posting->subject && posting->subject->post);
    const base::Json& files = posting->subject->post->AttachmentParameterDic;
    ASSERT_TRUE(files.contains("file_name_31"));
    EXPECT_EQ(files["file_name_31"], "报名表.xlsx");
    EXPECT_FALSE(files.contains("file_type_31"));
}

// No template, a refusal or a lost request all end in the plain composer titled "发帖", with the HUD
// gone.
TEST_F(ChannelPostEntryTest, WithoutATemplateThePlainComposerOpens)
{
    logIn();
    // The held reply stays unanswered, so the last row needs a time-out shorter than the 1.5 it
    // advances below.
    NetRequest::setTimeoutForTesting(1.0);
    // Both this reply and the ret 0 row carry a subject, so a template used by mistake would show
    // up as a filled subject.
    Reply slow = Reply::json({{"ret", 1}, {"subject", "迟到的模板"}, {"content", "x"}});
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        {"no template", Reply::json({{"ret", 0}, {"subject", "不该出现"}, {"content", "x"}})},
        {"dropped connection", Reply::dropped()},
        {"not JSON", Reply::text("<html>", "text/html")},
        {"time-out", slow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kTemplateAction, c.reply);
        // Calls the entry directly instead of tapCreate, which would wait until the request is
        // over; the HUD has to be seen while it is still running.
        ChannelPostEntry::clickedCreatePostBtn(*host, channel(true, {{"kind", "摄影"}, {"k_status", 32}}));
        EXPECT_TRUE(kits::ProgressHUD::isVisible());
        // This wait means something just because the log is empty when a row starts; clearRequests
        // at the end of the loop sees to that.
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(kTemplateAction).empty(); }));
        if (c.reply.hold)
            advance(1.5);
        ASSERT_TRUE(pumpUntil([&] { return composer() != nullptr; }));
        waitUntilIdle();
        advance(0.1);
        ui.settle();

        auto posting = this->posting();
        ASSERT_TRUE(posting);
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        EXPECT_EQ(titleViewText(*composer()), "发帖");
        EXPECT_FALSE(posting->subject);
        // The circle home hands on its paid flags.
        EXPECT_TRUE(posting->buyMoneyPostChannel);
        EXPECT_FALSE(posting->buyGiftPostChannel);
        ASSERT_TRUE(posting->channel);
        EXPECT_EQ(posting->channel->pindaoId, "7");
        closeComposer();
        server().clearRequests();
    }
}

// Which composer opens and whether the template is asked: a stored draft skips the template; a voice
// channel on the circle home goes to the voice composer; the public page always asks.
TEST_F(ChannelPostEntryTest, TheDraftAndTheChannelKindChooseTheComposer)
{
    logIn();
    struct Case {
        const char* name;
        long long arraycount; // -1: the default is absent
        bool circleHome;
        base::Json record;
        bool asks;
        bool voice;
    };
    const Case cases[] = {
        {"stored draft", 3, true, {{"kind", "摄影"}, {"k_status", 0}}, false, false},
        {"stored draft, public page", 1, false, {{"kind", "摄影"}, {"k_status", 8}}, false, false},
        {"no draft default", -1, true, {{"kind", "摄影"}, {"k_status", 0}}, true, false},
        {"voice channel", 0, true, {{"kind", "电台"}, {"k_status", 4}}, false, true},
        {"voice kind as text", 0, true, {{"kind", "电台"}, {"k_status", "4"}}, false, true},
        {"voice and paid", 0, true, {{"kind", "电台"}, {"k_status", 36}}, true, false},
        {"voice kind, public page", 0, false, {{"kind", "电台"}, {"k_status", 4}}, true, false},
        {"voice channel with a draft", 2, true, {{"kind", "电台"}, {"k_status", 4}}, false, true},
        {"no record yet", 0, true, nullptr, true, false},
    };
    // The kind is compared whole: 36 is 32 + 4, yet it opens the normal composer and asks for the
    // template, while 4 on the circle home opens the voice composer even with a draft count of 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing default and 0 both mean no draft; -1 is just the table's sign for removing it.
        if (c.arraycount < 0)
            base::UserDefaults::standard().removeObject("arraycount");
        else
            base::UserDefaults::standard().setInteger("arraycount", c.arraycount);
        // Queued for rows that ask nothing as well. The reply is the same refusal throughout, so
        // one left over could not change a later row.
        server().enqueue(kTemplateAction, Reply::json({{"ret", 0}}));
        tapCreate(channel(c.circleHome, c.record));
        EXPECT_EQ(templateAsked, c.asks);
        EXPECT_FALSE(kits::ProgressHUD::isVisible());

        auto shown = composer();
        ASSERT_TRUE(shown);
        EXPECT_EQ(titleViewText(*shown), "发帖");
        if (c.voice) {
            auto voice = std::dynamic_pointer_cast<VoiceStandIn>(shown);
            ASSERT_TRUE(voice);
            ASSERT_TRUE(voice->params.channel);
            EXPECT_EQ(voice->params.channel->pindaoId, "7");
            EXPECT_EQ(voice->params.channel->name, "电台");
            EXPECT_TRUE(voice->params.buyMoneyPostChannel);
        } else {
            auto posting = this->posting();
            ASSERT_TRUE(posting);
            ASSERT_TRUE(posting->channel);
            // Without a record the channel has its id and no name.
            EXPECT_EQ(posting->channel->name, c.record.is_null() ? "" : base::stringOr(c.record, "kind", ""));
        }
        closeComposer();
        server().clearRequests();
    }
}

// The reply is held while its home goes away, so it cannot open a composer by arriving early. It
// carries ret 1 and a subject, so it would count as a template if the entry carried on.
TEST_F(ChannelPostEntryTest, AHomeThatGoesBeforeTheTemplateArrivesOpensNothing)
{
    logIn();
    Reply slow = Reply::json({{"ret", 1}, {"subject", "模板"}, {"content", "x"}});
    slow.hold = std::make_shared<standin::Hold>();
    server().enqueue(kTemplateAction, slow);
    auto other = std::make_shared<Host>();
    nav->pushViewController(other, false);
    ui.settle();
    ChannelPostEntry::clickedCreatePostBtn(*other, channel(false, {{"kind", "摄影"}}));
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kTemplateAction).empty(); }));
    nav->popViewController(false);
    // The pop releases the navigation controller's hold on the home and this releases the test's.
    // Both have to go before the screen can be destroyed, which is the case under test.
    other.reset();
    // The closed connection shows that the request was dropped with its home, and it gives the
    // test a moment to wait for without sending the reply.
    ASSERT_TRUE(pumpUntil([&] { return !server().closedByClient().empty(); }));
    waitUntilIdle();
    ui.settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // Popping the home took the HUD with it.
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
}

} // namespace
