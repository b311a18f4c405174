/*
 * Drives the picture composer through a navigation stack and a scripted server, and checks what a
 * member or a visitor sees, what the request carries and what becomes of the draft. The fixture
 * puts a home screen under a navigation controller in a key window; open() presents the composer
 * over it and waits for the uploads, and close() takes it away again. Login state, draft values
 * and cached records live outside the composer, so a case writes them before open(). Replies are
 * queued or held before sending, and sendAndSettle() follows a request until its reply is handled.
 */
#include "composer/composers/KRWaterfallNewPostVC.h"

#include "composer/composers/KRWaterfallNewPostBoxView.h"
#include "composer/tools/KRWaitUploadImageView.h"

#include "support/PublishChecks.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/ChannelKind.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace picture_post {

constexpr const char* kNewPost = "lbbs/new_post_plus";
constexpr const char* kChannel = "3301";

// What a screen opened by the router was opened with.
class RoutedScreen : public ui::ViewController {
public:
    base::Json parameters;
};

// The shade only varies the first colour part, 40 for 1, 80 for 2 and 120 for 3, so the pictures
// differ. Nothing is marked as uploaded here; that happens once the composer's strip has the
// picture.
std::shared_ptr<WaitUploadImage> picture(int shade)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = gfx::Image::solidColor(gfx::Color::rgb(40 * shade, 90, 120), {10, 10});
    image->fullImage = gfx::Image::solidColor(gfx::Color::rgb(40 * shade, 90, 120), {60, 40});
    return image;
}

// Shared ground for the cases: a home screen to present from and helpers that hide the waiting. A
// test that wants the form calls logIn() before open(), as without a member the composer builds no
// text box and fill() has only the title to set.
class PicturePostTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The sample community takes the pictures' uploads.
        server().loadSample(base::Bundle::main().folder() + "/sample");
        QLLocalizable::initUserLanguageToChinese();
        for (const char* route : {routes::kPost, routes::kLogin})
            ScreenRouter::shared().registerRoute(route, [](const base::Json& parameters) {
                // A recording screen answers for the post and login routes, so opening either can
                // be seen in the stack together with its parameters.
                auto screen = std::make_shared<RoutedScreen>();
                screen->parameters = parameters;
                return screen;
            });
        home = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(home);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Writes a member row with phone_uid 20001, which the requests then carry as uid. It returns
    // void because the ASSERT macros can only be used in functions that do.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Presented as the picture home presents it; waits for the pictures' uploads.
    std::shared_ptr<KRWaterfallNewPostVC> open(std::vector<std::shared_ptr<WaitUploadImage>> pictures = {})
    {
        auto composer = std::make_shared<KRWaterfallNewPostVC>(
            composer::PicturePostParams{kChannel, std::move(pictures)});
        nav->presentViewController(std::make_shared<HNPNavigationController>(composer), false);
        ui.settle();
        // The first settle finishes the presentation, the wait lets the uploads end, and the
        // second settle lets the views catch up with their results. Tests rely on this when they
        // read imageId or isUploadSuccess right after open().
        waitUntilIdle();
        ui.settle();
        return composer;
    }

    void close()
    {
        if (nav->presentedViewController())
            nav->dismissViewController(false);
        ui.settle();
        // Alerts and toasts of one case never reach the next.
        for (int i = 0; i < 4 && !alertsOnScreen().empty(); ++i)
            ui.tap(ui.findText("确定"));
        // Three seconds pass on the test clock so that toasts run out. The loop above handles
        // alerts only, and its limit of four keeps an alert that will not close from looping for
        // ever.
        advance(3);
        ui.settle();
    }

    // Sets the text directly, replacing whatever draft open() restored. A visitor's composer has
    // no text box, so the text is then dropped.
    static void fill(KRWaterfallNewPostVC& composer, const std::string& title, const std::string& text)
    {
        composer.titleTf()->setText(title);
        if (composer.contentTv())
            composer.contentTv()->setText(text);
    }

    // Counts only requests to the posting route; the pictures' uploads go elsewhere and do not
    // disturb the numbers.
    std::vector<standin::Request> sent() { return server().requests(kNewPost); }

    // Looks at the top of the composer's own stack. With nothing pushed the composer itself is on
    // top, the cast fails and the result is null, just as it is without a navigation controller.
    std::shared_ptr<RoutedScreen> pushedPage(KRWaterfallNewPostVC& composer)
    {
        auto navigation = composer.navigationController();
        return navigation ? std::dynamic_pointer_cast<RoutedScreen>(navigation->topViewController())
                          : nullptr;
    }

    // Sends and waits for the reply to be handled.
    void sendAndSettle(KRWaterfallNewPostVC& composer, double advanceBy = 0)
    {
        // The count is taken before sending, so the wait works whatever was sent earlier: from 0
        // it waits for exactly 1, from 2 for exactly 3.
        const size_t before = sent().size();
        composer.sendPost();
        ASSERT_TRUE(pumpUntil([&] { return sent().size() == before + 1; }));
        // The clock moves only after the request has reached the server; advanced earlier, the
        // time would pass before the time-out had begun to run.
        if (advanceBy > 0)
            advance(advanceBy);
        waitUntilIdle();
        ui.settle();
    }

    // Puts a channel record into the reply cache as if the service had answered earlier; its
    // k_status is the number the request must repeat.
    static void cacheChannelKind(long long kind)
    {
        KRVUrlCacher().insertUrlStr(
            channelRecordKey(kChannel), {{"ret", 1}, {"kind", "摄影"}, {"k_status", kind}});
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// A member gets the form: title box, text box with its hint, the strip holding the opener's pictures in
// order, the bottom row and the keyboard bar; the draft comes back into the fields.
TEST_F(PicturePostTest, AMemberGetsTheFormWithThePicturesAndTheDraft)
{
    logIn();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(KRWaterfallNewPostVC::kDraftTitle, "湖边的晚霞");
    defaults.setString(KRWaterfallNewPostVC::kDraftContent, "六点多的光最好");
    std::vector<std::shared_ptr<WaitUploadImage>> pictures{picture(1), picture(2), picture(3)};
    auto composer = open(pictures);

    EXPECT_EQ(composer->title(), "晒图");
    ASSERT_TRUE(composer->sendBtn());
    EXPECT_EQ(composer->sendBtn()->title, "发表");
    EXPECT_EQ(composer->titleTf()->text(), "湖边的晚霞");
    ASSERT_TRUE(composer->contentTv());
    EXPECT_EQ(composer->contentTv()->text(), "六点多的光最好");
    EXPECT_TRUE(composer->placeholderLabel()->isHidden());
    // The box runs from 6 to 369 on a 375-point screen, leaving 6 on both sides; its bottom, 123 +
    // 110 = 233, is where the picture strip is expected below.
    EXPECT_EQ(ui.frameOf(*composer->contentTv()), (gfx::Rect{6, 123, 363, 110}));
    ASSERT_TRUE(composer->boxView());
    // The keyboard bar exists from the start but waits outside the screen until a field takes the
    // focus.
    EXPECT_FALSE(ui.frameOf(*composer->boxView()).intersects(ui::Screen::main().bounds()));

    ASSERT_TRUE(composer->waitView());
    const auto& strip = *composer->waitView()->imageList();
    ASSERT_EQ(strip.size(), 3u);
    for (size_t i = 0; i < strip.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares pointers: the strip must hold the opener's objects themselves, in the opener's
        // order, not copies.
        EXPECT_EQ(strip[i], pictures[i]);
        // Every picture went up as the strip got it.
        EXPECT_TRUE(strip[i]->isUploadSuccess);
    }
    EXPECT_EQ(ui.frameOf(*composer->waitView()).y(), 233);
    EXPECT_EQ(ui.frameOf(*composer->gpsBtn()), (gfx::Rect{25, 627, 55, 21}));

    // The keyboard bar's button puts the keyboard away from either field.
    ASSERT_TRUE(ui.tap(composer->contentTv()));
    EXPECT_TRUE(composer->contentTv()->isFirstResponder());
    EXPECT_TRUE(composer->placeholderLabel()->isHidden());
    // Gives the keyboard time to slide up, so the bar's button is on screen when it is tapped.
    advance(0.5);
    ui.settle();
    ASSERT_TRUE(ui.tap(composer->boxView()->keyboardBtn()));
    EXPECT_FALSE(composer->contentTv()->isFirstResponder());
}

// A visitor gets the login page over the screen, and no text box or keyboard bar; sending asks to log in
// and its "确定" opens the login page, never touching the draft.
TEST_F(PicturePostTest, AVisitorGetsTheLoginPageAndNoTextBox)
{
    // No logIn() here. The stored draft has values nothing else in this test writes, so a change
    // or removal would show.
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(KRWaterfallNewPostVC::kDraftTitle, "旧标题");
    defaults.setString(KRWaterfallNewPostVC::kDraftContent, "旧内容");
    auto composer = open();
    EXPECT_EQ(composer->contentTv(), nullptr);
    EXPECT_EQ(composer->boxView(), nullptr);
    auto presenter = composer->navigationController();
    ASSERT_TRUE(presenter);
    auto login = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(ScreenRouter::isScreen(login->topViewController(), routes::kLogin));
    // The login page is closed first; the page found after the alert's "确定" can then only have
    // come from that tap.
    presenter->dismissViewController(false);
    ui.settle();

    composer->sendPost();
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"您尚未登录:请登录后再发表新话题"}));
    ASSERT_TRUE(ui.tap(ui.findText("确定")));
    ui.settle();
    EXPECT_TRUE(presenter->presentedViewController());
    EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftTitle), "旧标题");
    EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftContent), "旧内容");
    EXPECT_EQ(nav->presentedViewController(), presenter);
    EXPECT_TRUE(sent().empty());
}

// The checks before the request, in their order: a picture still uploading, the trimmed title, the
// trimmed text. A refusal sends nothing and leaves the send item enabled.
TEST_F(PicturePostTest, TheChecksRefuseInTheirOrder)
{
    logIn();
    struct Case {
        const char* name;
        std::string title;
        std::string text;
        bool pictureUploading;
        // "title:message" of the alert; empty when a toast speaks instead.
        std::string alert;
        std::string toast;
    };
    // Inputs that break several rules at once fix the order: "周" with no text and a waiting
    // picture must give the picture toast, and without the waiting picture the title alert. "
    // \t周\t " trims to one character, which is three bytes in UTF-8, so lengths count characters;
    // "周末" has two and passes on to the text check.
    const std::vector<Case> cases = {
        {"a picture uploading comes before a short title and no text", "周", "", true, "", "图片还未上传完"},
        {"one character", "周", "正文", false, ":标题字数不能少于2个字", ""},
        {"two spaces", "  ", "正文", false, ":标题字数不能少于2个字", ""},
        {"one character among spaces and tabs", " \t周\t ", "正文", false, ":标题字数不能少于2个字", ""},
        {"the title check comes before the text check", "周", "", false, ":标题字数不能少于2个字", ""},
        {"pictures without text", "周末", "", false, ":内容为空", ""},
        {"spaces and tabs only", "周末", " \t \t", false, ":内容为空", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open({picture(1), picture(2)});
        fill(*composer, c.title, c.text);
        // open() has already waited for both uploads, so the flag is put back by hand. The second
        // picture is used, so a check that looked at the first alone would not notice.
        if (c.pictureUploading)
            (*composer->waitView()->imageList())[1]->isUploadSuccess = false;
        composer->sendPost();
        ui.settle();
        if (c.alert.empty()) {
            EXPECT_TRUE(alertsOnScreen().empty());
            EXPECT_TRUE(ui.findText(c.toast));
        } else {
            EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{c.alert}));
        }
        // A request started by mistake could still be on its way, so the count is read only once
        // everything is idle.
        waitUntilIdle();
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(composer->sendBtn()->enabled);
        close();
    }
}

// The GET carries its 13 keys: the untrimmed title without emoji, the text followed at once by the
// pictures' tags in strip order, the place, anonymity as switched, and the channel's kind bits from the
// reply cache or 0. Its success opens the new post and removes the draft.
TEST_F(PicturePostTest, TheRequestCarriesItsKeysAndSuccessOpensThePost)
{
    logIn();
    LastPosition::shared().longitude = 116.397128;
    LastPosition::shared().latitude = 39.916527;
    struct Case {
        const char* name;
        // Empty means no record is cached and the request must send k_status 0.
        std::optional<long long> cachedKind;
        bool anonymous;
        std::optional<std::string> place;
        std::string kStatus;
        std::string nmPost;
        std::string addr;
    };
    // The order matters: the record cached in the second round is not removed afterwards, so the
    // round that needs an empty cache comes first.
    const std::vector<Case> cases = {
        // Before any record is cached.
        {"no cached record, no place", std::nullopt, false, std::nullopt, "0", "no", ""},
        {"a cached picture channel, a place, anonymous", 2, true, "劳动人民文化宫", "2", "yes",
            "劳动人民文化宫"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cachedKind)
            cacheChannelKind(*c.cachedKind);
        auto& defaults = base::UserDefaults::standard();
        // The draft is written so that its removal can be seen afterwards. It also says anonymous,
        // while the first round posts with "no", so the switch must win over the draft.
        defaults.setString(KRWaterfallNewPostVC::kDraftTitle, "草稿");
        defaults.setString(KRWaterfallNewPostVC::kDraftContent, "草稿内容");
        defaults.setBool(KRWaterfallNewPostVC::kDraftAnonymous, true);
        auto composer = open({picture(1), picture(2), picture(3)});
        fill(*composer, " 湖边😀晚霞 ", "hi");
        composer->nimingSwitch()->setOn(c.anonymous);
        if (c.place) {
            SelectLocationTVC picker;
            composer->selectLocationTVC(picker, c.place);
        }
        // The tags are gathered from the strip rather than written out, as the ids come from the
        // sample server. With "hi" typed, the content must be "hi" and then the three tags with
        // nothing between.
        std::string tags;
        for (const auto& image : *composer->waitView()->imageList()) {
            ASSERT_TRUE(image->imageId);
            tags += *image->imageId;
        }
        server().enqueue(kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 8801}}));
        sendAndSettle(*composer);

        const standin::Request request = sent().back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.form.empty());
        // The subject loses its emoji but keeps the space at either end. img_id stays "0" even
        // with three pictures, because they travel inside content, and xid, xkind and xlen go
        // empty but must still be there.
        const RequestParams expected
            = {{"uid", "20001"}, {"subject", " 湖边晚霞 "}, {"kind_id", kChannel}, {"content", "hi" + tags},
                {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", LastPosition::shared().longitudeStr()},
                {"gps_lat", LastPosition::shared().latitudeStr()}, {"addr", c.addr}, {"img_id", "0"},
                {"nm_post", c.nmPost}, {"k_status", c.kStatus}};
        expectParams(request, expected);
        EXPECT_EQ(request.param("action"), kNewPost);

        auto page = pushedPage(*composer);
        ASSERT_TRUE(page);
        EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "8801");
        EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
        EXPECT_TRUE(page->hidesBottomBarWhenPushed);
        // objectForKey is used to show that the keys are gone; an emptied draft would still be
        // found.
        EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftTitle));
        EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftContent));
        EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftAnonymous));
        EXPECT_TRUE(composer->sendBtn()->enabled);
        close();
        server().clearRequests();
    }
}

// Whatever the service answers, the composer stays with its fields and the draft, says why clearly and
// takes another tap.
TEST_F(PicturePostTest, HostileRepliesKeepTheFieldsTheDraftAndTheButton)
{
    logIn();
    // The time-out is set to one second; the time-out case moves the clock by 1.5 to get past it.
    NetRequest::setTimeoutForTesting(1.0);
    standin::Reply slow = standin::Reply::json({{"ret", 1}, {"post_id", 8802}});
    // This hold is not released anywhere in the test, so the time-out alone ends that request.
    slow.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* name;
        standin::Reply reply;
        std::string alert;
        double advanceBy = 0;
    };
    // A reply counts as a success only with a usable ret and a post id, and its msg is shown only
    // when it is real text: the word "null" and an object both fall back to the general network
    // message. "session_error" is a code, so readable words are shown in its place.
    const std::vector<Case> cases = {
        {"a refusal with its reason", standin::Reply::json({{"ret", 0}, {"msg", "频道不存在"}}),
            "发表新话题失败:原因:频道不存在"},
        {"an expired session", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}),
            "发表新话题失败:会话超时！请重试."},
        {"\"ret\" as text", standin::Reply::json({{"ret", "成功"}, {"post_id", 8803}}), "提示:网络繁忙"},
        {"a success without a post id", standin::Reply::json({{"ret", 1}}), "提示:网络繁忙"},
        {"a reason of null", standin::Reply::json({{"ret", 0}, {"msg", "null"}}), "提示:网络繁忙"},
        {"a reason that is no text", standin::Reply::json({{"ret", 0}, {"msg", {{"a", 1}}}}),
            "提示:网络繁忙"},
        {"not an object", standin::Reply::json(base::Json::array({1, 2})), "提示:网络繁忙"},
        {"HTML", standin::Reply::text("<html><body>502</body></html>", "text/html"), "提示:网络繁忙"},
        {"a dropped connection", standin::Reply::dropped(), "提示:网络繁忙"},
        {"a time-out", slow, "提示:网络繁忙", 1.5},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The draft differs from what is typed, so the checks below tell a kept draft from one
        // overwritten with the fields.
        defaults.setString(KRWaterfallNewPostVC::kDraftTitle, "草稿");
        defaults.setString(KRWaterfallNewPostVC::kDraftContent, "草稿内容");
        auto composer = open({picture(1)});
        fill(*composer, "湖边晚霞", "hi");
        server().enqueue(kNewPost, c.reply);
        sendAndSettle(*composer, c.advanceBy);
        EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{c.alert}));
        EXPECT_EQ(pushedPage(*composer), nullptr);
        EXPECT_EQ(composer->titleTf()->text(), "湖边晚霞");
        EXPECT_EQ(composer->contentTv()->text(), "hi");
        EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftTitle), "草稿");
        EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftContent), "草稿内容");
        EXPECT_TRUE(composer->sendBtn()->enabled);
        close();
        server().clearRequests();
    }
}

// The send item is disabled while its request runs, so a second tap sends nothing more.
TEST_F(PicturePostTest, TheSendItemWaitsForTheReply)
{
    logIn();
    auto composer = open();
    fill(*composer, "湖边晚霞", "hi");
    auto answer = server().hold(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
    composer->sendPost();
    // Read straight after sendPost() with no waiting: the item has to be disabled before control
    // returns, or a quick second tap would get through.
    EXPECT_FALSE(composer->sendBtn()->enabled);
    auto shown = ui.findText("发表");
    ASSERT_TRUE(shown);
    EXPECT_FALSE(ui.tap(shown) && sent().size() > 1);
    answer->release();
    // The refusal's alert marks the point where the reply has been handled and the item may be
    // enabled again.
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_TRUE(composer->sendBtn()->enabled);
}

// The place button fits its name, cut to the screen's width less 120 points, and 5 points more.
TEST_F(PicturePostTest, ThePlaceButtonFitsItsNameWithinTheScreen)
{
    logIn();
    auto composer = open();
    SelectLocationTVC picker;
    composer->selectLocationTVC(picker, std::string("故宫"));
    composer->selectLocationTVC(picker, std::string("故宫"), std::string("39.91"), std::string("116.39"));
    ui.settle();
    EXPECT_EQ(composer->gpsBtn()->currentTitle(), "故宫");
    const ui::Rect shortName = ui.frameOf(*composer->gpsBtn());
    EXPECT_EQ(shortName.x(), 25);
    EXPECT_EQ(shortName.y(), 667 - 40);
    // 375 - 120 + 5 = 260 is the widest the button may get. Staying below it means the short name
    // was not cut, and more than 5 means the name adds width beyond the padding.
    EXPECT_LT(shortName.width(), 375 - 120 + 5);
    EXPECT_GT(shortName.width(), 5);
    EXPECT_EQ(composer->locationLatitude(), "39.91");
    EXPECT_EQ(composer->locationLongitude(), "116.39");

    // This name needs more than 255 points, so the text is cut and the button stops at exactly
    // 260.
    composer->selectLocationTVC(picker, std::string("北京市东城区景山前街四号故宫博物院午门售票处东侧广场"));
    ui.settle();
    EXPECT_EQ(ui.frameOf(*composer->gpsBtn()).width(), 375 - 120 + 5);
}

// The anonymous switch sits after its caption in every language ("Anony◯s" had it over the word), and
// with the keyboard up the place and anonymous row ride above the tool bar over it.
TEST_F(PicturePostTest, TheBottomRowShowsWholeAboveTheKeyboard)
{
    logIn();
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto composer = open();
        const auto& caption = composer->anonymousCapsule();
        const auto captionText = caption->drawnText();
        ASSERT_TRUE(captionText);
        EXPECT_EQ(captionText->text, QLLocalizable::localizedString("匿名"));
        EXPECT_FALSE(captionText->cut);
        const ui::Rect captionFrame = ui.frameOf(*caption);
        const ui::Rect switchFrame = ui.frameOf(*composer->nimingSwitch());
        // Measured against the right edge of the drawn ink, not the label's frame, which can be
        // wider or narrower than the words.
        EXPECT_GE(switchFrame.minX(), captionFrame.minX() + captionText->ink.maxX())
            << "the switch covers its caption";
        EXPECT_LE(switchFrame.maxX(), 375 - 5);
        EXPECT_GT(switchFrame.minY(), captionFrame.minY() - 1);
        EXPECT_LT(switchFrame.maxY(), captionFrame.maxY() + 1);
        EXPECT_EQ(captionFrame.minY(), 667 - 40);

        for (const auto& field : {std::static_pointer_cast<ui::View>(composer->titleTf()),
                 std::static_pointer_cast<ui::View>(composer->contentTv())}) {
            field->becomeFirstResponder();
            ui.settle();
            // Read after the focus has settled, since the bar moves with the keyboard. The row
            // must fit between the field's bottom and this edge.
            const double toolBar = ui.frameOf(*composer->boxView()).minY();
            EXPECT_LE(toolBar, ui::Keyboard::shared().frame().minY());
            for (const auto& row : {std::static_pointer_cast<ui::View>(composer->gpsBtn()),
                     std::static_pointer_cast<ui::View>(caption),
                     std::static_pointer_cast<ui::View>(composer->nimingSwitch())}) {
                EXPECT_LE(ui.frameOf(*row).maxY(), toolBar) << ui::UIDriver::className(*row);
                EXPECT_GE(ui.frameOf(*row).minY(), ui.frameOf(*field).maxY())
                    << ui::UIDriver::className(*row);
            }
            for (const auto& finding : ui.checkLayout())
                EXPECT_NE(finding.rule, ui::LayoutFinding::Rule::UnderBar) << finding.describe();
        }
        composer->view()->endEditing(true);
        ui.settle();
        EXPECT_EQ(ui.frameOf(*caption).minY(), 667 - 40);
        EXPECT_EQ(ui.frameOf(*composer->gpsBtn()).minY(), 667 - 40);
        composer->titleTf()->setText("");
        close();
    }
    // The language is a static setting that outlives this test, so Chinese is restored.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Leaving with nothing typed closes at once and clears the draft; otherwise "确定" keeps title, text and
// the switch, "取消" removes them, and either closes the screen.
TEST_F(PicturePostTest, LeavingKeepsOrRemovesTheDraft)
{
    logIn();
    auto& defaults = base::UserDefaults::standard();
    struct Case {
        const char* name;
        std::string title;
        std::string text;
        // Empty means the screen must close without asking.
        std::optional<std::string> answer;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"nothing typed", "", "", std::nullopt, false},
        {"kept", "湖边晚霞", "六点多的光最好", "确定", true},
        {"only a title, kept", "湖边晚霞", "", "确定", true},
        {"dropped", "湖边晚霞", "六点多的光最好", "取消", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An old draft and a false flag stand in the store first, so both outcomes can be told
        // apart: kept means replaced by the new values, not kept means the keys are gone.
        defaults.setString(KRWaterfallNewPostVC::kDraftTitle, "旧标题");
        defaults.setString(KRWaterfallNewPostVC::kDraftContent, "旧内容");
        defaults.setBool(KRWaterfallNewPostVC::kDraftAnonymous, false);
        auto composer = open();
        fill(*composer, c.title, c.text);
        // The switch is on in all rounds, also in "nothing typed", so it alone does not bring up
        // the question.
        composer->nimingSwitch()->setOn(true);
        // Through the bar's own back button.
        auto backItem = composer->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(backItem && backItem->customView);
        ASSERT_TRUE(ui.tap(backItem->customView));
        ui.settle();
        if (c.answer) {
            EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"提示:您是否要保存草稿?"}));
            ASSERT_TRUE(ui.tap(ui.findText(*c.answer)));
        } else {
            EXPECT_TRUE(alertsOnScreen().empty());
        }
        advance(0.5);
        ui.settle();
        EXPECT_EQ(nav->presentedViewController(), nullptr);
        if (c.kept) {
            EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftTitle), c.title);
            EXPECT_EQ(defaults.stringForKey(KRWaterfallNewPostVC::kDraftContent), c.text);
            EXPECT_TRUE(defaults.boolForKey(KRWaterfallNewPostVC::kDraftAnonymous));
        } else {
            EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftTitle));
            EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftContent));
            EXPECT_FALSE(defaults.objectForKey(KRWaterfallNewPostVC::kDraftAnonymous));
        }
        close();
    }
}

// Pictures picked from the strip's add button join the strip after the opener's, and the picker closes.
TEST_F(PicturePostTest, PicturesPickedJoinTheStripAndThePickerCloses)
{
    logIn();
    auto composer = open({picture(1)});
    composer->waitUploadImageviewDidClickedAddPhotoBtn();
    ui.settle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(
        composer->navigationController()->presentedViewController());
    ASSERT_TRUE(presented);
    auto picker = std::dynamic_pointer_cast<kits::MultiImagePicker>(presented->topViewController());
    ASSERT_TRUE(picker);
    // One picture is already in the strip, so eight more may be chosen, nine together.
    EXPECT_EQ(picker->maximumNumberOfSelection, 8u);
    std::vector<kits::PhotoAsset> assets(2);
    for (int i = 0; i < 2; ++i) {
        assets[i].thumbnail = gfx::Image::solidColor(gfx::Color::rgb(10, 20 * i, 30), {10, 10});
        assets[i].fullScreenImage = gfx::Image::solidColor(gfx::Color::rgb(10, 20 * i, 30), {60, 40});
    }
    composer->imagePickerDidSelectAssets(*picker, assets);
    advance(0.5);
    ui.settle();
    EXPECT_EQ(composer->navigationController()->presentedViewController(), nullptr);
    const auto& strip = *composer->waitView()->imageList();
    ASSERT_EQ(strip.size(), 3u);
    // Position 0 is the opener's picture. The asset's full-screen image must become fullImage and
    // its thumbnail smallImage, and sharing pixels is a stricter test than equal colours.
    EXPECT_TRUE(strip[1]->fullImage.sharesPixelsWith(assets[0].fullScreenImage));
    EXPECT_TRUE(strip[2]->smallImage.sharesPixelsWith(assets[1].thumbnail));
}

} // namespace picture_post
