/*
 * Opens the new-topic composer in a live window and drives it against a test server, then reads
 * back the request, the screens and the stored draft. The fixture owns the window and a root
 * controller. open() presents a fresh composer inside its own navigation controller, and close()
 * takes it down so that the next row of a table can start. Channels, pictures and clips are put
 * straight into the composer's own objects instead of being picked or uploaded. Sends go through
 * sendPost(), and a test either counts the requests on one path or reads the screen on top of the
 * navigation controller. Login, cached channel records, settings and language must be in place
 * before the step that reads them.
 */
#include "composer/composers/NewPostViewController.h"
#include "composer/publish/HNPNewPostViewController.h"
#include "composer/tools/NewPostBoxView.h"

#include "models/channels/Pindao.h"
#include "support/LongWordsLanguage.h"
#include "support/PublishChecks.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/ChannelsRoutes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Image.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace new_topic {

// Replies are queued and requests counted under this one path, so traffic to other paths never
// enters the counts.
constexpr const char* kNewPost = "lbbs/new_post_plus";

// A stand-in for the post page: what the send opened it with.
class PostPage : public ui::ViewController {
public:
    // Copied by the route handler in SetUp(), so a test can read the values after the page has
    // opened.
    base::Json parameters;
};

// Sets just the id and the name. Whether a channel sells its posts is not settled here: that comes
// from the record cacheChannel() stores under the same id.
std::shared_ptr<Pindao> channel(const std::string& id, const std::string& name)
{
    auto pindao = std::make_shared<Pindao>();
    pindao->pindaoId = id;
    pindao->name = name;
    return pindao;
}

// A picture of the strip, uploaded with `tag` or still uploading without one.
std::shared_ptr<WaitUploadImage> picture(std::optional<std::string> tag)
{
    auto image = std::make_shared<WaitUploadImage>();
    image->smallImage = gfx::Image::solidColor(gfx::Color::rgb(90, 140, 200), {20, 20});
    image->fullImage = image->smallImage;
    image->isUploadSuccess = tag.has_value();
    image->imageId = std::move(tag);
    return image;
}

// Every field has a default, so a test names only what matters to it. Designated initializers must
// follow the order of declaration, so a new field's position matters to the calls that use them.
struct Opening {
    bool superPVJump = true;
    std::shared_ptr<Pindao> pindao;
    std::string subTitle;
    std::string subContent;
    bool gift = false;
    bool money = false;
};

// Shared setup for the composer tests. One root and one window last for the whole test, while nav
// belongs to the composer opened last. A test that opens several composers calls close() between
// them, because open() presents on the same root each time and replaces nav.
class NewTopicTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The expected alerts, toasts and button words below are literal Chinese strings, so the
        // language has to be fixed first.
        QLLocalizable::initUserLanguageToChinese();
        // This word turns up inside expected texts, such as the alert for a missing channel and
        // the chooser's title.
        editSetting([&](KRAppSetting& s) { s.pindaoName = "圈子"; });
        // Makes the anonymous row available by default; the anonymity test switches the setting
        // itself.
        editSetting([&](KRAppSetting& s) { s.isOpenAnonymity = true; });
        // Opening a post by its route now yields a PostPage that merely keeps its parameters, so
        // no real post has to load.
        ScreenRouter::shared().registerRoute(routes::kPost, [](const base::Json& parameters) {
            auto page = std::make_shared<PostPage>();
            page->parameters = parameters;
            return page;
        });
        root = std::make_shared<ui::ViewController>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ui.settle();
    }

    void logIn()
    {
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000001"}, {"session_id", "s"}}));
        ASSERT_TRUE(BrintUtil::isLogined());
    }

    // The channel's record as the reply cache keeps it, with its kind bits.
    void cacheChannel(const std::string& id, long kStatus)
    {
        // The key includes the value getUdidStr() gives at the moment of the call. Callers log in
        // first, then cache, then open or choose the channel.
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr("lbbs/bbs_info#uid:" + BrintUtil::getUdidStr() + "#id:" + id,
            base::Json{{"ret", 1}, {"k_status", kStatus}}));
    }

    // Copies the Opening into the composer's parameters, wraps the composer in a new navigation
    // controller and presents it without animation. Settling before the return lets the work of
    // appearing finish, so texts a test sets afterwards are not overwritten by a restored draft.
    std::shared_ptr<NewPostViewController> open(const Opening& opening = {})
    {
        composer::NewTopicParams params;
        params.superPVJump = opening.superPVJump;
        params.subTitle = opening.subTitle;
        params.subContent = opening.subContent;
        params.channel = opening.pindao;
        params.buyGiftPostChannel = opening.gift;
        params.buyMoneyPostChannel = opening.money;
        auto composer = std::make_shared<NewPostViewController>(params);
        nav = std::make_shared<ui::NavigationController>(composer);
        root->presentViewController(nav, false);
        ui.settle();
        return composer;
    }

    // A composer with a channel, a title and content, ready to send.
    std::shared_ptr<NewPostViewController> filled(const std::string& content = "山顶风大")
    {
        auto composer = open({.superPVJump = true, .pindao = channel("101", "户外")});
        // Set after opening on purpose: a stored draft or a preset fills these fields while the
        // composer opens, and the later texts replace it.
        composer->titleText()->setText("周末徒步");
        composer->contentTV()->setText(content);
        return composer;
    }

    // Takes the composer down from the root without calling back(), so the leaving logic and its
    // question about the draft are not what ends a row.
    void close()
    {
        // Alerts can be stacked, so this repeats until none is found. Each is answered with its
        // cancel button, which keeps a confirming action from running during cleanup.
        while (auto alert = ui.findClass<ui::AlertView>())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        if (root->presentedViewController())
            root->dismissViewController(false);
        nav = nullptr;
        ui.settle();
    }

    std::vector<standin::Request> sent() { return server().requests(kNewPost); }

    // Sends and waits until exactly one more request has reached the server, then returns the
    // newest. It does not wait for the composer to handle the reply; tests that need that also
    // wait for the button or the next screen.
    standin::Request sendAndReceive(NewPostViewController& composer)
    {
        // Counting from here lets the helper be used twice in one test: with one request already
        // received it waits for the second.
        const size_t before = sent().size();
        composer.sendPost();
        EXPECT_TRUE(pumpUntil([&] { return sent().size() == before + 1; }));
        // A timeout has already been recorded as a failure above, but the test goes on. The result
        // is then an empty request or an older one, never a read from an empty list.
        return sent().empty() ? standin::Request{} : sent().back();
    }

    // Section 1 holds the picture strip in row 0. Section 2 holds the options: place in row 0,
    // channel in row 1 and the anonymous switch in row 2.
    double rowHeight(NewPostViewController& composer, long section, long row)
    {
        return composer.tableView()->rectForRow({section, row}).height();
    }

    // The option row's content shows (a hidden row keeps its band).
    bool rowShows(NewPostViewController& composer, long row)
    {
        // Reloading and laying out first rebuilds the cells from the composer's present state;
        // otherwise the answer could describe the row as it was before a channel was chosen. A row
        // without a cell counts as not showing.
        composer.tableView()->reloadData();
        composer.tableView()->layoutIfNeeded();
        auto cell = composer.tableView()->cellForRowAtIndexPath({2, row});
        return cell && !cell->contentView()->isHidden();
    }

    // Looks on the composer's own view. The progress display of a running send sits on the
    // navigation controller's view, so the two are not confused.
    std::string toastText(NewPostViewController& composer)
    {
        auto toast = kits::ProgressHUD::HUDForView(composer.view());
        return toast ? toast->labelText() : "";
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
    // Set by open() and null again after close(); read it only while a composer is open.
    std::shared_ptr<ui::NavigationController> nav;
};

// The checks run in a fixed order and stop at the first failure; nothing goes out and the draft stays.
TEST_F(NewTopicTest, TheFirstFailingCheckStopsTheSend)
{
    struct Case {
        const char* name;
        bool loggedIn;
        // Only the presence of a value counts. Any value adds one picture that is still uploading,
        // and the string itself is not used.
        std::optional<std::string> uploadingPicture; // a picture without its tag
        bool uploadingClip;
        std::string title;
        std::string content;
        std::string channelId;
        std::string alert; // "title:message", or empty for a toast
        std::string toast;
    };
    // The first three rows leave every later fault in place, so the order of the checks alone
    // decides which message appears. The visitor's row must stay first, because logging in is not
    // undone between rows. The emoji row holds two emoji and is still refused, so they do not
    // count toward the two-character minimum.
    const std::vector<Case> cases = {
        {"a visitor is asked to log in first", false, "", true, "周", "", "",
            "您尚未登录:请登录后再发表新话题", ""},
        {"a picture uploading comes before the clip and the title", true, "", true, "周", "", "", "",
            "图片还未上传完"},
        {"a clip uploading comes before the title", true, std::nullopt, true, "周", "", "", "",
            "语音未上传完,请稍后重试！"},
        {"a one-character title", true, std::nullopt, false, "周", "正文", "", ":标题最少输入2个字", ""},
        {"a title of emoji only", true, std::nullopt, false, "😀😀", "正文", "101", ":标题最少输入2个字", ""},
        {"empty content", true, std::nullopt, false, "周末", "", "", ":内容为空", ""},
        {"no channel names the community's word", true, std::nullopt, false, "周末", "正文", "",
            ":请选择圈子", ""},
    };
    // Stored once for all rows and compared after each, so a refused send that cleared or rewrote
    // the draft would show up.
    base::UserDefaults::standard().setString(NewPostViewController::kDraftTitle, "草稿标题");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn)
            logIn();
        auto composer = open({.pindao = c.channelId.empty() ? nullptr : channel(c.channelId, "户外")});
        // Appearing asks a visitor once; the send asks again after that alert is answered.
        while (auto alert = ui.findClass<ui::AlertView>())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        ui.settle();
        composer->titleText()->setText(c.title);
        composer->contentTV()->setText(c.content);
        if (c.uploadingPicture)
            composer->waitView()->imageList()->push_back(picture(std::nullopt));
        // A path without isUploadSuccess makes the clip count as still uploading; the content test
        // below sets both for a finished one.
        if (c.uploadingClip)
            composer->boxView()->waitUploadAudio()->filePath = home() + "/clip.amr";
        composer->sendPost();
        // Waiting until nothing is pending gives a wrongly sent request time to arrive before the
        // empty list is checked.
        waitUntilIdle();
        ui.settle();
        const auto alerts = alertsOnScreen();
        if (c.alert.empty()) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(toastText(*composer), c.toast);
        } else {
            // Has to be an ASSERT, since the next line indexes the list. It also proves that one
            // refusal raises one alert, not one for each failing check.
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0], c.alert);
        }
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(composer->sendBarBtn()->enabled);
        EXPECT_EQ(
            base::UserDefaults::standard().stringForKey(NewPostViewController::kDraftTitle), "草稿标题");
        close();
    }
}

// The content is the text (faces as codes, no emoji), then the voice tag, then the picture tags in
// strip order; pictures alone are content enough.
TEST_F(NewTopicTest, ContentIsTextThenVoiceTagThenPictureTags)
{
    logIn();
    struct Case {
        const char* name;
        std::string text;
        bool clip;
        std::vector<std::string> tags;
        std::string content;
    };
    // In the first row the emoji is dropped and the text closes up, the voice tag follows, and
    // then both picture tags are joined with nothing between them.
    const std::vector<Case> cases = {
        {"all three", "山顶😀风大", true, {"[img:6001]", "[img:6002]"},
            "山顶风大\n[yy:3001:12]\n[img:6001][img:6002]"},
        {"pictures only", "", false, {"[img:6003]"}, "[img:6003]"},
        {"text only", "只有文字", false, {}, "只有文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = filled(c.text);
        if (c.clip) {
            auto clip = composer->boxView()->waitUploadAudio();
            clip->filePath = home() + "/clip.amr";
            clip->isUploadSuccess = true;
            // The line breaks belong to the tag itself, so the expected content shows them without
            // the composer adding separators of its own.
            clip->audioId = "\n[yy:3001:12]\n";
        }
        for (const auto& tag : c.tags)
            composer->waitView()->imageList()->push_back(picture(tag));
        // A refusal is enough, because only the request is examined and no post page needs to
        // open.
        server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "拒绝"}}));
        EXPECT_EQ(sendAndReceive(*composer).param("content"), c.content);
        close();
        server().clearRequests();
    }
}

// The picture row grows a row of cells at 4 and at 8 pictures.
TEST_F(NewTopicTest, ThePictureRowFollowsThePictureCount)
{
    const double width = ui::Screen::main().bounds().width();
    // The expected height is (count / 4 + 1) cells plus 16, as if one more slot always followed
    // the pictures. At a width of 320 a cell is 75, so 3 pictures give 91, 4 give 166 and 8 give
    // 241.
    const double cell = (width - 20) / 4;
    const std::pair<size_t, double> cases[] = {{0, cell + 16}, {3, cell + 16}, {4, 2 * cell + 16},
        {7, 2 * cell + 16}, {8, 3 * cell + 16}, {9, 3 * cell + 16}};
    auto composer = open();
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        // Checks the bare calculation first and then, below, the height the table really uses, so
        // a failure tells which of the two is off.
        EXPECT_DOUBLE_EQ(NewPostViewController::pictureRowHeight(count, width), height);
        composer->waitView()->imageList()->clear();
        for (size_t i = 0; i < count; ++i)
            composer->waitView()->imageList()->push_back(picture("[img:1]"));
        // The list was changed directly, so the strip's removal callback is called by hand to let
        // the composer take in the new count before the row is measured.
        composer->pictures().waitUploadImageviewDidRemovedPhotoBtn();
        EXPECT_DOUBLE_EQ(rowHeight(*composer, 1, 0), height);
    }
}

// The draft comes back under its own title key; the opener's presets win when they say something.
TEST_F(NewTopicTest, TheDraftComesBackUnderItsOwnTitleAndPresetsWin)
{
    auto& defaults = base::UserDefaults::standard();
    // This key belongs to the long-post draft. A composer that read it by mistake would show this
    // text in the first row instead of its own draft title.
    defaults.setString("title", "长文草稿");
    defaults.setString(NewPostViewController::kDraftTitle, "话题草稿");
    defaults.setString(NewPostViewController::kDraftContent, "草稿正文");
    defaults.setString(NewPostViewController::kDraftPindao, "户外");
    defaults.setString(NewPostViewController::kDraftPindaoId, "101");
    defaults.setBool(NewPostViewController::kDraftNiming, true);

    struct Case {
        const char* name;
        std::string subTitle, subContent, title, content;
    };
    // Presets win field by field: in the last row the title comes from the opener while the
    // content still comes from the draft.
    const std::vector<Case> cases = {
        {"the draft", "", "", "话题草稿", "草稿正文"},
        {"presets over the draft", "网页标题", "网页内容", "网页标题", "网页内容"},
        {"an empty preset leaves the draft's", "网页标题", "", "网页标题", "草稿正文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row reads the same stored draft, so opening and closing must not use it up.
        auto composer = open({.subTitle = c.subTitle, .subContent = c.subContent});
        EXPECT_EQ(composer->titleText()->text(), c.title);
        EXPECT_EQ(composer->contentTV()->text(), c.content);
        EXPECT_TRUE(composer->msgLabel()->isHidden());
        ASSERT_TRUE(composer->selectedPindao());
        EXPECT_EQ(composer->selectedPindao()->pindaoId, "101");
        EXPECT_EQ(composer->selectedPindao()->name, "户外");
        EXPECT_TRUE(composer->nimingSwitch()->isOn());
        // Pictures and the place are not restored with the draft, so the reopened form starts
        // without them.
        EXPECT_TRUE(composer->waitView()->imageList()->empty());
        EXPECT_FALSE(composer->location());
        EXPECT_TRUE(ui.findText("户外"));
        close();
    }
    // Without a draft: empty fields, the placeholder, the switch off.
    NewPostViewController::removeDraft();
    // Removing the topic draft must leave the long-post title alone, even though both are kept in
    // the same defaults.
    EXPECT_EQ(defaults.stringForKey("title"), "长文草稿");
    auto composer = open();
    EXPECT_EQ(composer->titleText()->text(), "");
    EXPECT_FALSE(composer->msgLabel()->isHidden());
    EXPECT_FALSE(composer->nimingSwitch()->isOn());
}

// Leaving: saved under the five keys, removed, or removed at once when nothing was written; the
// long-post draft's title is never touched.
TEST_F(NewTopicTest, LeavingSavesOrRemovesTheDraft)
{
    logIn();
    auto& defaults = base::UserDefaults::standard();
    struct Case {
        const char* name;
        std::string title, content;
        bool save;
        // Whether the question about saving is expected. A title alone is enough to raise it, as
        // the second row shows.
        bool asks;
    };
    const std::vector<Case> cases = {
        {"saved", "周末", "正文", true, true},
        {"discarded", "周末", "", false, true},
        {"nothing written", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setString("title", "长文草稿");
        // Gives the removing rows something to remove and the saving row something to overwrite.
        defaults.setString(NewPostViewController::kDraftTitle, "旧草稿");
        auto composer = open({.pindao = channel("101", "户外")});
        composer->titleText()->setText(c.title);
        composer->contentTV()->setText(c.content);
        // The switch is on and a channel is given in every row, yet the last row expects no
        // question: neither of them counts as something written.
        composer->nimingSwitch()->setOn(true);
        composer->back();
        ui.settle();
        auto alert = ui.findClass<ui::AlertView>();
        EXPECT_EQ(alert != nullptr, c.asks);
        if (alert) {
            EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:您是否要保存草稿?"});
            ASSERT_TRUE(ui.tap(c.save ? "确定" : "取消"));
            ui.settle();
        }
        // The composer must be gone only after one more second, which leaves room for a dismissal
        // that finishes on a timer.
        advance(1);
        ui.settle();
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_EQ(defaults.stringForKey("title"), "长文草稿");
        if (c.save) {
            EXPECT_EQ(defaults.stringForKey(NewPostViewController::kDraftTitle), c.title);
            EXPECT_EQ(defaults.stringForKey(NewPostViewController::kDraftContent), c.content);
            EXPECT_EQ(defaults.stringForKey(NewPostViewController::kDraftPindao), "户外");
            EXPECT_EQ(defaults.stringForKey(NewPostViewController::kDraftPindaoId), "101");
            EXPECT_TRUE(defaults.boolForKey(NewPostViewController::kDraftNiming));
        } else {
            // Asks for the stored object, because a missing switch would also read as false
            // through boolForKey(), and a removed key could not be told from one saved as off.
            for (const char* key : {NewPostViewController::kDraftTitle, NewPostViewController::kDraftContent,
                     NewPostViewController::kDraftPindao, NewPostViewController::kDraftPindaoId,
                     NewPostViewController::kDraftNiming})
                EXPECT_FALSE(defaults.objectForKey(key)) << key;
        }
        close();
    }
}

// A channel that sells its posts takes the topic to the paid step; the chooser settles the flags anew.
TEST_F(NewTopicTest, PaidChannelsOpenThePaidStepAndTheChooserSettlesTheFlags)
{
    logIn();
    // The paid flags are expected to follow these records: 64 gives the gift kind, 32 the money
    // kind and 1 neither. The openings below leave their own gift and money flags false.
    cacheChannel("64", 64);
    cacheChannel("32", 32);
    cacheChannel("101", 1);

    // Given at opening.
    auto composer = open({.superPVJump = false, .pindao = channel("64", "积分频道")});
    EXPECT_TRUE(composer->isBuyGiftPostChannel());
    EXPECT_EQ(composer->sendLabel()->text(), "下一步");
    EXPECT_FALSE(rowShows(*composer, 0)) << "place";
    EXPECT_FALSE(rowShows(*composer, 1)) << "channel";
    EXPECT_FALSE(rowShows(*composer, 2)) << "anonymous";
    // Both rows hide their content but differ in height: the place row keeps its 44-point band,
    // while the channel row collapses because the opener already gave the channel.
    EXPECT_DOUBLE_EQ(rowHeight(*composer, 2, 0), 44);
    EXPECT_LT(rowHeight(*composer, 2, 1), 1);
    composer->titleText()->setText("付费话题");
    composer->contentTV()->setText("正文");
    std::vector<std::shared_ptr<WaitUploadImage>> pictures;
    // Four pictures, one more than the paid step's three image slots: the first three fill them,
    // while the content must still carry all four tags.
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(picture("[img:" + std::to_string(7000 + i) + "]"));
        composer->waitView()->imageList()->push_back(pictures.back());
    }
    composer->sendPost();
    ui.settle();
    auto step = std::dynamic_pointer_cast<HNPNewPostViewController>(nav->topViewController());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->titleStr(), "付费话题");
    EXPECT_EQ(step->kind_id(), "64");
    EXPECT_EQ(step->channelName(), "积分频道");
    EXPECT_EQ(step->content(), "正文[img:7000][img:7001][img:7002][img:7003]");
    // No place was chosen, so the address is empty, while the longitude is still expected from the
    // last known position.
    EXPECT_EQ(step->addr(), "");
    EXPECT_EQ(step->gps_lng(), LastPosition::shared().longitudeStr());
    EXPECT_TRUE(step->buyGiftPostChannel());
    EXPECT_FALSE(step->buyMoneyPostChannel());
    EXPECT_EQ(step->showImage1(), pictures[0]);
    EXPECT_EQ(step->showImage2(), pictures[1]);
    EXPECT_EQ(step->showImage3(), pictures[2]);
    // Reaching the paid step must not publish anything, so pending work is drained before the
    // request list is checked.
    waitUntilIdle();
    EXPECT_TRUE(sent().empty());
    close();

    // Chosen in the form: free, then money, then free again.
    composer = open();
    EXPECT_EQ(composer->sendLabel()->text(), "发表");
    EXPECT_TRUE(rowShows(*composer, 1));
    composer->titleText()->setText("选频道");
    composer->contentTV()->setText("正文");
    // Passed only as the sender of the callback; no chooser is shown, and the choice is delivered
    // directly.
    ui::ViewController chooser;
    composer->channel().selectedPindaoTVC(chooser, channel("32", "付费频道"));
    EXPECT_TRUE(composer->isBuyMoneyPostChannel());
    EXPECT_FALSE(composer->isBuyGiftPostChannel());
    EXPECT_EQ(composer->sendLabel()->text(), "下一步");
    EXPECT_FALSE(rowShows(*composer, 0));
    // Unlike a channel given at opening, one chosen in the form keeps its row, so the member can
    // still change it.
    EXPECT_TRUE(rowShows(*composer, 1));
    composer->sendPost();
    ui.settle();
    step = std::dynamic_pointer_cast<HNPNewPostViewController>(nav->topViewController());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind_id(), "32");
    EXPECT_TRUE(step->buyMoneyPostChannel());
    nav->popViewController(false);
    ui.settle();

    composer->channel().selectedPindaoTVC(chooser, channel("101", "户外"));
    EXPECT_FALSE(composer->isBuyMoneyPostChannel());
    EXPECT_EQ(composer->sendLabel()->text(), "发表");
    EXPECT_TRUE(rowShows(*composer, 0));
    // The same composer has already handled a sendPost() for the paid step. The clock passes the
    // tap interval first, so that this send is not taken for a repeat of it.
    advance(NewPostViewController::kSendTapInterval);
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}, {"msg", "拒绝"}}));
    EXPECT_EQ(sendAndReceive(*composer).param("kind_id"), "101");
}

// The send word was cut at its 50 points in Tibetan: it widens to its word, right of the channel's
// title, in every language, also when choosing a paid channel changes the word.
TEST_F(NewTopicTest, TheSendWordShowsWholeInEveryLanguage)
{
    // Adds a language whose two send words are long, so a label that stayed at its minimum width
    // would cut them.
    LongWordsLanguage longWords(home() + "/long-words", {{"发表", "Publish now"}, {"下一步", "Next step"}});
    logIn();
    cacheChannel("101", 1);
    cacheChannel("32", 32);
    // Compares the drawn text with the translated word and measures the label in the bar's
    // coordinates. On a bar 414 wide the right edge must be at 406 and the left edge at 307 or
    // beyond, which leaves up to 99 points clear of a centred title 200 wide.
    const auto expectWhole = [&](NewPostViewController& composer, const char* key) {
        SCOPED_TRACE(key);
        ui.settle();
        const auto& label = composer.sendLabel();
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString(key));
        EXPECT_FALSE(drawn->cut) << drawn->text;
        const auto bar = nav->navigationBar();
        const ui::Rect frame = label->convertRectTo(label->bounds(), bar.get());
        EXPECT_GE(frame.width(), 50);
        EXPECT_DOUBLE_EQ(frame.maxX(), bar->bounds().width() - 8);
        EXPECT_GE(frame.minX(), (bar->bounds().width() + 200) / 2) << "right of the title";
    };
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Chosen before opening, so the composer is built in this language from the start.
        QLLocalizable::setUserlanguage(language);
        auto composer = open({.superPVJump = false, .pindao = channel("101", "户外")});
        expectWhole(*composer, "发表");
        ui::ViewController chooser;
        composer->channel().selectedPindaoTVC(chooser, channel("32", "付费频道"));
        expectWhole(*composer, "下一步");
        close();
    }
    // The language is set through a static call and outlasts the composer, so it is put back after
    // the loop.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The channel row: shown for a web link and for an opener that gave no channel, where it opens the
// chooser; collapsed when the opener gave the channel.
TEST_F(NewTopicTest, TheChannelRowShowsWhereTheMemberMustChoose)
{
    // Filled through a reference held by the route handler below; it keeps what the composer
    // passed to the chooser.
    std::vector<channels::ChannelChooserParams> choosers;
    ScreenRouter::shared().registerRoute(
        channels::kChannelChooserRoute, [&](const channels::ChannelChooserParams& params) {
            choosers.push_back(params);
            return std::make_shared<ui::ViewController>();
        });
    auto composer = open({.superPVJump = false});
    EXPECT_TRUE(rowShows(*composer, 1));
    EXPECT_DOUBLE_EQ(rowHeight(*composer, 2, 1), 44);
    // Delivers the selection through the table's delegate, the path a tap on the channel row
    // takes.
    composer->tableView()->tableDelegate()->didSelectRowAtIndexPath(*composer->tableView(), {2, 1});
    ui.settle();
    auto chooser = nav->topViewController();
    EXPECT_TRUE(ScreenRouter::isScreen(chooser, routes::kChannelChooser));
    EXPECT_EQ(chooser->title(), "选择圈子");
    ASSERT_EQ(choosers.size(), 1u);
    // The cast compares the same base pointer the chooser was given, whose address can differ from
    // that of the whole object. The delegate is held weakly, so the chooser does not keep the
    // composer's part alive.
    EXPECT_EQ(choosers[0].delegate.lock().get(), static_cast<SelectedPindaoDelegate*>(&composer->channel()));
    EXPECT_FALSE(choosers[0].selected);
    close();

    composer = open({.superPVJump = false, .pindao = channel("101", "户外")});
    EXPECT_FALSE(rowShows(*composer, 1));
    EXPECT_TRUE(ui.findText("户外")) << "the given channel names the screen";
    // Even if a selection reaches the collapsed row, the chooser must not open and the composer
    // must stay on top.
    composer->tableView()->tableDelegate()->didSelectRowAtIndexPath(*composer->tableView(), {2, 1});
    ui.settle();
    EXPECT_EQ(nav->topViewController(), composer);
}

// The request as the service receives it: eighteen keys; the button disabled while it runs.
TEST_F(NewTopicTest, TheRequestCarriesTheEighteenKeys)
{
    logIn();
    auto composer = filled("正文");
    SelectLocationTVC picker;
    // Delivers the address, latitude and longitude as the place picker would; the picker itself is
    // never shown.
    composer->place().selectLocationTVC(
        picker, std::string("北京市海淀区"), std::string("39.9"), std::string("116.3"));
    composer->nimingSwitch()->setOn(true);
    // Holding the reply keeps the send in progress. An immediate one could enable the button again
    // before the two checks below look at it.
    auto reply = server().hold(kNewPost, standin::Reply::json({{"ret", 0}}));
    const auto request = sendAndReceive(*composer);
    EXPECT_FALSE(composer->sendBarBtn()->enabled);
    EXPECT_TRUE(kits::ProgressHUD::HUDForView(nav->view()));

    // Taken from the request itself, so it is checked only for being present; the other expected
    // values are fixed by the test.
    const std::string uid = request.param("uid");
    EXPECT_FALSE(uid.empty());
    expectParams(request, newTopicParams(uid, "周末徒步", "101", "正文", "北京市海淀区", "yes"));
    EXPECT_FALSE(request.hasParam("simple"));
    EXPECT_EQ(composer->locationLatitude(), "39.9");
    reply->release();
    ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
}

// A hidden anonymous switch never sends the topic anonymously.
TEST_F(NewTopicTest, AnonymityFollowsTheSwitchOnlyWhereItShows)
{
    logIn();
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        editSetting([&](KRAppSetting& s) { s.isOpenAnonymity = offered; });
        auto composer = filled();
        EXPECT_EQ(rowShows(*composer, 2), offered);
        // Turned on even where its row is hidden, so a "no" in the request can come only from the
        // composer checking that the switch is offered.
        composer->nimingSwitch()->setOn(true);
        server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
        EXPECT_EQ(sendAndReceive(*composer).param("nm_post"), offered ? "yes" : "no");
        close();
    }
}

// Success: the post page with its share view over the composer, the draft gone, the fields kept.
TEST_F(NewTopicTest, APublishedTopicOpensItsPageAndRemovesTheDraft)
{
    logIn();
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("title", "长文草稿");
    defaults.setString(NewPostViewController::kDraftTitle, "话题草稿");
    auto composer = filled();
    server().enqueue(
        kNewPost, standin::Reply::json({{"ret", 1}, {"post_id", 9001}, {"point", 5}, {"exp", 3}}));
    sendAndReceive(*composer);
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != composer; }));
    ui.settle();
    auto page = std::dynamic_pointer_cast<PostPage>(nav->topViewController());
    ASSERT_TRUE(page);
    // The server answers with a number, and the page's parameter is read as text, hence the quoted
    // id.
    EXPECT_EQ(base::stringValue(page->parameters, "post_id"), "9001");
    EXPECT_TRUE(base::boolValue(page->parameters, "show_share_view"));
    EXPECT_TRUE(ui.findText("发帖成功"));
    EXPECT_TRUE(composer->sendBarBtn()->enabled);
    // Only the topic's own draft goes. The next check shows that the long-post title survives a
    // successful send.
    EXPECT_FALSE(defaults.objectForKey(NewPostViewController::kDraftTitle));
    EXPECT_EQ(defaults.stringForKey("title"), "长文草稿");
    EXPECT_EQ(composer->titleText()->text(), "周末徒步");
    EXPECT_TRUE(alertsOnScreen().empty());
}

// Refusals and hostile replies: a clear alert, the button usable again, fields and draft kept.
TEST_F(NewTopicTest, RefusedAndHostileRepliesKeepTheFormAndTheDraft)
{
    logIn();
    const auto cases = hostilePublishReplies("标题不能为空");
    auto& defaults = base::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew for each row, so every reply is tested against a draft that is really there.
        defaults.setString(NewPostViewController::kDraftTitle, "话题草稿");
        auto composer = filled("正文");
        server().enqueue(kNewPost, c.reply);
        sendAndReceive(*composer);
        // Rows with a wait need the clock moved that far before the form can be expected to be
        // usable again.
        if (c.wait > 0)
            advance(c.wait);
        ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
        ui.settle();
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_EQ(nav->topViewController(), composer);
        EXPECT_EQ(composer->titleText()->text(), "周末徒步");
        EXPECT_EQ(composer->contentTV()->text(), "正文");
        EXPECT_EQ(defaults.stringForKey(NewPostViewController::kDraftTitle), "话题草稿");
        auto hud = kits::ProgressHUD::HUDForView(nav->view());
        // The progress display may be gone or still attached but hidden; either way it must no
        // longer show.
        EXPECT_TRUE(!hud || !hud->isShowing());
        close();
    }
}

// Taps within five seconds of a send are one tap; one after them sends again.
TEST_F(NewTopicTest, TapsWithinFiveSecondsSendOnce)
{
    logIn();
    auto composer = filled();
    // One reply for each of the two sends expected; the tap in between must not reach the server.
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
    server().enqueue(kNewPost, standin::Reply::json({{"ret", 0}}));
    sendAndReceive(*composer);
    ASSERT_TRUE(pumpUntil([&] { return composer->sendBarBtn()->enabled; }));
    if (auto alert = ui.findClass<ui::AlertView>())
        alert->dismissWithClickedButtonIndex(0, false);
    // The swallowed tap falls at 4.9 seconds and the next at 5.1, counted from the first send. If
    // the swallowed tap restarted the interval, the one at 5.1 would be ignored too and the last
    // count would stay at 1.
    advance(4.9);
    composer->sendPost();
    waitUntilIdle();
    EXPECT_EQ(sent().size(), 1u);
    advance(0.2);
    sendAndReceive(*composer);
    EXPECT_EQ(sent().size(), 2u);
}

} // namespace new_topic
