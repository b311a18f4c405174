#include "postpage/page/PostViewController.h"
#include "postpage/page/PreviewVC.h"
#include "postpage/public/PostpageScreens.h"

#include "composer/public/AttachmentTool.h"
#include "composer/public/ComposerScreens.h"
#include "models/posts/Post.h"
#include "models/replies/KRReply.h"
#include "richtext/public/KRRichTextRun.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "standin/HttpMessage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/crypto/Base64.h"
#include "core/crypto/MyMD5.h"
#include "core/crypto/krmsg.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PostPageProbe.h"

using namespace velmora::test;

namespace {

// A post with two pictures and a reply list: a reply with one sub-reply, then a reply with a picture.
base::Json picturePostInfo()
{
    // Picture ids differ by place, so an id in a result tells which text was read: 11 and 12 are
    // in the full content, 31 only in the preview, 21 only in a reply. The replies become three
    // rows of one flat list: reply 101 is row 0, its sub-reply 201 is row 1 and reply 102 is row
    // 2.
    return base::parseJson(R"({"ret":1,"post_id":"9","title":"图文","content":"看 [img:11] 和 [img:12]",
        "content_simple":"试读 [img:31]","uid":"5","user_name":"楼主","kind_id":"7","reply_num":2,
        "list":[
          {"reply_id":101,"content":"第一条","uid":5,"user_name":"甲","layer":1,
           "sub_list":[{"sub_id":201,"content":"楼中楼","uid":6,"user_name":"乙","reply_time":1700000000}]},
          {"reply_id":102,"content":"第二条 [img:21]","uid":7,"user_name":"丙","layer":2,
           "img_wh":{"w21":200,"h21":100}}]})")
        .value();
}

// Fixture for the tests that need a page on screen. A test queues further answers itself when it
// builds a second page.
class PostPageTapsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The language is fixed because the tests compare button
        // titles and alerts with literal Chinese text, and the screens are registered because
        // pages open one another by route.
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        postpage::registerScreens();
        composer::registerScreens();
    }

    // The page of post 9 as its opener made it: `paid` a channel that sells posts for money.
    std::shared_ptr<PostViewController> openPage(bool paid = false)
    {
        // The post's answer is queued before the page exists, so the request the page makes while
        // loading finds it.
        server().enqueue(ApiUrl::seeTopicUrlStr(), standin::Reply::json(picturePostInfo()));
        postpage::PostOpening opening;
        opening.postId = "9";
        opening.buyMoneyPostChannel = paid;
        auto page = std::make_shared<PostViewController>(opening);
        nav = std::make_shared<ui::NavigationController>(page);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
        // Waits for the three flat rows, two replies and one sub-reply. ASSERT_TRUE cannot be used
        // here because it returns without a value, so a failure is recorded and the calling test
        // still goes on with the page.
        EXPECT_TRUE(pumpUntil([&] { return probe(page).replyList().size() == 3; }));
        ui.settle();
        return page;
    }

    // Being logged in comes down to a phone value in the database. Download tests call this before
    // the first tap; the logged-out test leaves it out. A failed assertion returns from this
    // function only, not from the test.
    static void logIn() { ASSERT_TRUE(SQLDataBase::defaultManager().updateValue("13800000000", "phone")); }

    // What the page posted for a picture tap; null when it posted nothing.
    std::optional<base::Json> tapPicture(const std::function<void()>& tap)
    {
        // Declared before the token because the observer writes to it by reference, and locals are
        // destroyed in reverse order. The result is read straight after the tap with no pumping,
        // so the notification has to be posted during the tap itself. If several were posted, the
        // last one would be kept.
        std::optional<base::Json> heard;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            "clickedPostImage", [&](const base::Notification& note) { heard = note.userInfo; });
        tap();
        return heard;
    }

    // Keeps the order of the ids and any repeats. The size and mode arguments must equal those the
    // page uses, since the addresses are compared as whole strings.
    static std::vector<std::string> addressesOf(std::initializer_list<long long> ids)
    {
        std::vector<std::string> addresses;
        for (long long id : ids)
            addresses.push_back(ApiUrl::getImageUrlStrFromID(id, 2000, 2000, 1));
        return addresses;
    }

    // The controller and the window are members so that the screen stays up after openPage
    // returns. Opening another page in the same test replaces both.
    UIDriver ui;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// The handler needs only the text and the tapped id, so this page is never loaded or put in a
// window. A text without picture tags posts nothing. Otherwise every picture is sent in text
// order, with the position of the first one whose id matches, or 0 when none does.
TEST_F(PostPageTapsTest, PictureTapPostsTheTextsPicturesAndTheFirstMatchingIndex)
{
    auto page = std::make_shared<PostViewController>();
    struct Case {
        const char* text;
        const char* tapped;
        std::optional<long> index; // none: nothing posted
        std::vector<long long> ids;
    };
    // In "[img:8][img:7][img:7]" a tap on 7 gives index 1, the first of its two places, while the
    // list keeps all three entries. The tag is matched in either case, so "[IMG:6]" counts as the
    // second picture. The tapped "99" is not in its text and falls back to 0.
    const Case cases[] = {
        {"", "1", std::nullopt, {}},
        {"no pictures here", "1", std::nullopt, {}},
        {"a [img:5] b [IMG:6] c", "6", 1, {5, 6}},
        {"a [img:5] b [img:6]", "99", 0, {5, 6}},
        {"[img:7][img:8][img:7]", "7", 0, {7, 8, 7}},
        {"[img:8][img:7][img:7]", "7", 1, {8, 7, 7}},
        // Ids are at most 15 digits; a longer one is not a picture tag.
        {"[img:1234567890123456] [img:123456789012345]", "123456789012345", 0, {123456789012345}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto heard = tapPicture([&] { probe(page).taps().clickedImageWithText(c.text, c.tapped); });
        // Once both sides agree on whether something was posted, passing the check below also
        // means that the expected index has a value and can be dereferenced.
        ASSERT_EQ(heard.has_value(), c.index.has_value());
        if (!heard)
            continue;
        EXPECT_EQ(base::intValue(*heard, "index"), *c.index);
        std::vector<std::string> addresses;
        for (const auto& address : (*heard)["imgUrlStrs"])
            addresses.push_back(address.get<std::string>());
        std::vector<std::string> expected;
        // Built by hand because addressesOf takes an initializer list, and a vector cannot be
        // turned into one.
        for (long long id : c.ids)
            expected.push_back(ApiUrl::getImageUrlStrFromID(id, 2000, 2000, 1));
        EXPECT_EQ(addresses, expected);
    }
}

// Picture 12 is tapped each time, and the text the page reads from depends on the purchase. With
// the full content the list is 11, 12 and the index is 1. In a paid channel without a purchase
// only the preview counts: its list holds just 31, so 12 is not found and the index is 0.
TEST_F(PostPageTapsTest, PaidPostNotBoughtShowsOnlyThePreviewsPictures)
{
    struct Case {
        bool paid;
        bool bought;
        long long first;
    };
    for (const Case& c : {Case{false, false, 11}, Case{true, false, 31}, Case{true, true, 11}}) {
        SCOPED_TRACE(std::to_string(c.paid) + std::to_string(c.bought));
        auto page = openPage(c.paid);
        auto header = probe(page).postView();
        // The opening says only whether the channel sells posts. Whether this post was bought
        // belongs to the header's data, so a copy is changed and the header configured again
        // before the tap.
        PostHeader shown = header->shown();
        shown.haveBuyPost = c.bought;
        header->configure(shown);
        ui::ImageView picture;
        auto heard = tapPicture([&] { probe(page).taps().postViewClickedImageView(*header, picture, "12"); });
        ASSERT_TRUE(heard);
        EXPECT_EQ((*heard)["imgUrlStrs"][0], addressesOf({c.first})[0]);
        EXPECT_EQ(base::intValue(*heard, "index"), c.first == 11 ? 1 : 0);
    }
}

TEST_F(PostPageTapsTest, OnlyThePageTappedShowsTheViewerAndPaidPicturesCannotBeSaved)
{
    // A page of a channel that sells its posts.
    auto page = openPage(true);
    // The second page makes its own request, so it needs an answer of its own.
    server().enqueue(ApiUrl::seeTopicUrlStr(), standin::Reply::json(picturePostInfo()));
    postpage::PostOpening opening;
    opening.postId = "9";
    auto other = std::make_shared<PostViewController>(opening);
    // Asking for the view loads this page without putting it in a navigation controller or a
    // window. It is then alive with its replies loaded while a different page is the one on
    // screen.
    other->view();
    ASSERT_TRUE(pumpUntil([&] { return probe(other).replyList().size() == 3; }));

    // Picture taps travel through the shared notification center, where more than one live page
    // may be listening. The page that was tapped has to be the one to present the viewer.
    probe(page).taps().clickedImageWithText("[img:11] [img:12]", "12");
    ui.settle();
    auto viewer = std::dynamic_pointer_cast<LookPictureVC>(nav->presentedViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageStrs(), addressesOf({11, 12}));
    EXPECT_EQ(viewer->index(), 1);
    // The page was opened as one of a channel that sells posts, and that flag has to reach the
    // viewer.
    EXPECT_TRUE(viewer->isStopSaveImg());
    EXPECT_FALSE(other->presentedViewController());
    EXPECT_FALSE(other->navigationController());
}

TEST_F(PostPageTapsTest, RowTapAndLongPressOnASubReplyActOnTheReplyAbove)
{
    auto page = openPage();
    auto& table = *probe(page).tableView();
    // Section 1 holds the reply rows, and currentRow is an index into the flat list. Row 2 is a
    // reply and selects itself; row 1 is the sub-reply, which selects its parent at row 0.
    probe(page).table().didSelectRowAtIndexPath(table, ui::IndexPath::forRow(2, 1));
    EXPECT_EQ(probe(page).replies().currentRow(), 2);
    probe(page).table().didSelectRowAtIndexPath(table, ui::IndexPath::forRow(1, 1));
    EXPECT_EQ(probe(page).replies().currentRow(), 0);
    // Moves the selection back to 2 first. It stood at 0, so a share row tap that wrongly selected
    // row 0 would otherwise go unnoticed.
    probe(page).table().didSelectRowAtIndexPath(table, ui::IndexPath::forRow(2, 1));
    // The share row is no reply's.
    probe(page).table().didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(probe(page).replies().currentRow(), 2);

    // A permission value below 0 greys the menu's delete out.
    PostMenu::sharedUserPm() = std::make_shared<KrvUserPm>(KrvUserPm::fromJson({{"pm", "-1"}}));
    // The sub-reply's row is brought into view first, because the press needs an actual cell to
    // act on.
    table.scrollToRow(ui::IndexPath::forRow(1, 1), ui::TableViewScrollPosition::Middle, false);
    ui.settle();
    auto subRow = table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 1));
    ASSERT_TRUE(subRow);
    bool done = false;
    ui.longPress(subRow, 1.2, [&] { done = true; });
    // The press lasts 1.2 seconds of test time, so the clock is moved on in steps of 0.1 until the
    // driver reports that it has ended.
    ASSERT_TRUE(pumpUntil([&] {
        advance(0.1);
        return done;
    }));
    ui.settle();
    EXPECT_EQ(probe(page).replies().currentRow(), 0);
    // While the menu is up the list is not ready for another long press, so a second menu cannot
    // open on top of the first.
    EXPECT_FALSE(probe(page).replies().longPressReady());
    auto menu = ui.findClass<PostManagerView>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tag(), PostReplyList::kLongPressMenuTag);
    ASSERT_TRUE(menu->deleteBtn());
    EXPECT_FALSE(menu->deleteBtn()->isUserInteractionEnabled());
    // The menu closing lets the next long press open one again.
    probe(page).replies().setLongClickGesture();
    EXPECT_TRUE(probe(page).replies().longPressReady());
}

// The header's taps go to a part of the page, but its links still open over the page itself.
TEST_F(PostPageTapsTest, ALinkPostsOutsideLinkOpensTheBrowserOverThePage)
{
    auto page = openPage();
    const auto& header = probe(page).postView();
    PostHeader shown = header->shown();
    // The web view exists only for a rich text post, so the header is configured again with the
    // flag set before it is used.
    shown.richText = true;
    header->configure(shown);
    ui.settle();
    ASSERT_TRUE(header->richTextWebView());
    // False tells the web view not to follow the link itself; the address is opened in a separate
    // browser screen instead.
    EXPECT_FALSE(header->shouldStartLoadWithRequest(*header->richTextWebView(), {"http://example.org/a"},
        ui::WebViewNavigationType::LinkClicked, ui::WebFrame::mainFrame()));
    ui.settle();
    // The browser may be presented by the page or by its navigation controller, and either is
    // accepted.
    auto browser = std::dynamic_pointer_cast<KRVUIWebViewController>(
        page->presentedViewController() ? page->presentedViewController() : nav->presentedViewController());
    ASSERT_TRUE(browser);
}

// A run's type decides what happens, not the place it was tapped. The link comes from the header
// and is opened at once, while the number comes from a sub-reply and is only remembered and asked
// about in an alert.
TEST_F(PostPageTapsTest, LinksOpenAndTelephoneNumbersAskFirstWhereverTheyAreTapped)
{
    auto page = openPage();
    auto link = std::make_shared<KRRichTextRunURL>();
    link->text = "http://127.0.0.1/a";
    probe(page).taps().postViewTextTouchEndRun(*probe(page).postView(), link);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"http://127.0.0.1/a"});

    auto phone = std::make_shared<KRRichTextRunTelephone>();
    phone->text = "010-88886666";
    auto subRow = KRPostSubReplyCell::make();
    probe(page).replies().postSubReplyCellTouchEndRun(*subRow, phone);
    ui.settle();
    EXPECT_EQ(probe(page).taps().telephoneNumber(), "010-88886666");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"拨打电话:010-88886666:确定是否拨打该电话?"});
    auto alert = ui.findClass<ui::AlertView>();
    ASSERT_TRUE(alert);
    // The tag is what tells the telephone question apart from other alerts.
    EXPECT_EQ(alert->tag(), PostPageTaps::kTelephoneAlertTag);

    // Other runs do nothing.
    probe(page).replies().postSubReplyCellTouchEndRun(*subRow, std::make_shared<KRRichTextRunEmoji>());
    ui.settle();
    // The counts are still the one alert and the one address from the steps above, so the emoji
    // run added neither.
    EXPECT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
}

TEST_F(PostPageTapsTest, HeadsChannelsAndLinkCardsPushTheirScreens)
{
    std::vector<std::pair<std::string, base::Json>> opened;
    // Plain controllers take the place of the real screens and note the route and parameters they
    // were opened with. The route is captured by value because the loop variable is gone by the
    // time a screen opens.
    for (const char* route : {routes::kPersonalPage, routes::kSiteLinkPage, routes::kChannelLoader}) {
        ScreenRouter::shared().registerRoute(route, [&opened, route](const base::Json& parameters) {
            opened.emplace_back(route, parameters);
            return std::make_shared<ui::ViewController>();
        });
    }
    auto page = openPage();
    auto header = probe(page).postView();
    auto replyRow = KRPostReplyCell::make();
    struct Case {
        const char* name;
        std::function<void()> tap;
        std::optional<std::pair<std::string, base::Json>> screen;
    };
    // User ids go out as text even when the handler gets a number: the reply head passes 12345 and
    // the screen receives "12345". A channel tap with an empty id opens nothing.
    const Case cases[] = {
        {"reply head", [&] { probe(page).replies().postReplyCellClickedHeadPortrait(*replyRow, 12345, 0); },
            std::pair<std::string, base::Json>{routes::kPersonalPage, {{"user_id", "12345"}}}},
        {"post head", [&] { probe(page).taps().postViewClickedHeadPortrait(*header, "5", 0); },
            std::pair<std::string, base::Json>{routes::kPersonalPage, {{"user_id", "5"}}}},
        {"rewarder", [&] { probe(page).taps().postViewClickedPrizeUserIcon(*header, "8"); },
            std::pair<std::string, base::Json>{routes::kPersonalPage, {{"user_id", "8"}}}},
        {"channel", [&] { probe(page).taps().postViewClickedPindaoName(*header, "频道", "7"); },
            std::pair<std::string, base::Json>{routes::kChannelLoader, {{"kind_id", "7"}}}},
        {"no channel", [&] { probe(page).taps().postViewClickedPindaoName(*header, "频道", ""); },
            std::nullopt},
        {"link card",
            [&] {
                // A link card reports its tap by notification rather than through a handler. The
                // page renames the fields to title and url and adds its own post id, 9.
                base::NotificationCenter::defaultCenter().post("clickedPostSuperCSImage", {},
                    {{"link_name", "站点"}, {"short_url", "http://127.0.0.1/s/1"}});
            },
            std::pair<std::string, base::Json>{routes::kSiteLinkPage,
                {{"post_id", "9"}, {"title", "站点"}, {"url", "http://127.0.0.1/s/1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        c.tap();
        ui.settle();
        if (!c.screen) {
            EXPECT_TRUE(opened.empty());
            // One controller means that the page is still alone on the stack.
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], *c.screen);
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        // Takes the pushed screen off again, since the next case counts controllers from a stack
        // that holds only the page.
        nav->popViewController(false);
        ui.settle();
    }
}

// The tag's closing bracket must be followed directly by ":", then comes the display size up to
// the next ":", and the rest is the name, whatever it contains.
TEST(PostPageFileStringTest, TheNameIsEverythingAfterTheDisplaySize)
{
    struct Case {
        const char* fileStr;
        std::optional<std::vector<std::string>> pieces; // id, display size, name
    };
    using Pieces = std::vector<std::string>;
    // From "[file:77:3]:3.00MB:a]b::c.pdf:" the id is 77, the size 3.00MB and the name
    // "a]b::c.pdf:", with its bracket and colons kept. An empty name is accepted as long as the
    // colon before it is there; without that colon, or with a tag that has no size, there is no
    // result.
    const Case cases[] = {
        {"[file:77:3]:3.00MB:report.pdf", Pieces{"77", "3.00MB", "report.pdf"}},
        {"[file:77:3]:3.00MB:c:d.pdf", Pieces{"77", "3.00MB", "c:d.pdf"}},
        {"[file:77:3]:3.00MB:a]b::c.pdf:", Pieces{"77", "3.00MB", "a]b::c.pdf:"}},
        {"[file:77:3]:1.00KB:", Pieces{"77", "1.00KB", ""}},
        // The tag's size may hold a ":" of its own.
        {"[file:77:1:5]:2.00MB:x.zip", Pieces{"77", "2.00MB", "x.zip"}},
        {"[file:77:3]:3.00MB", std::nullopt},
        {"[file:77:3]", std::nullopt},
        {"[file:77:3]x:3.00MB:a.pdf", std::nullopt},
        {"[file:77]:3.00MB:a.pdf", std::nullopt},
        {"[file", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileStr);
        const auto file = PostPageTaps::downloadFileFromString(c.fileStr);
        ASSERT_EQ(file.has_value(), c.pieces.has_value());
        if (file) {
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ((Pieces{file->attachmentId, file->displaySize, file->fileName}), *c.pieces);
        }
    }
}

// Fixture for downloads. The button itself carries the state: its normal title decides what a tap
// does, and its disabled title holds the MD5 of the file. Tests therefore steer the page by
// setting titles and follow the download by reading them.
class PostPageDownloadTest : public PostPageTapsTest {
protected:
    void SetUp() override
    {
        PostPageTapsTest::SetUp();
        page = openPage();
        // Exactly 3 MB, to agree with the "3.00MB" that tap puts in the file string.
        served = std::string(3 * 1024 * 1024, 'x');
        md5 = MyMD5::md5OfBytes(served);
        button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 40, 20});
        button->setTitle(QLLocalizable::localizedString("下载"), ui::StateNormal);
        button->setTitle(md5, ui::StateDisabled);
        page->view()->addSubview(button);
    }

    // Hands the page the same string a real attachment row would: id 77, the display size and the
    // given name.
    void tap(const std::string& name = "report.pdf")
    {
        probe(page).taps().postViewClickedDownloadBtn(
            *probe(page).postView(), *button, "[file:77:3]:3.00MB:" + name);
        ui.settle();
    }

    // Queues one answer for the request that turns a file id into a download address. Each tap
    // that starts a download uses one up, so a test that downloads twice has to call this twice.
    void answerKey(const base::Json& reply)
    {
        server().enqueue("upload/get_signa", standin::Reply::json(reply));
    }

    std::string title() const { return button->titleForState(ui::StateNormal); }

    std::string folder() const { return AttachmentType::GetDownloadPath(); }

    std::shared_ptr<PostViewController> page;
    std::shared_ptr<ui::Button> button;
    std::string served;
    std::string md5;
};

TEST_F(PostPageDownloadTest, LoggedOutOpensTheLoginAndAsksNothing)
{
    bool loginOpened = false;
    ScreenRouter::shared().registerRoute(routes::kLogin, [&](const base::Json&) {
        loginOpened = true;
        return std::make_shared<ui::ViewController>();
    });
    tap();
    EXPECT_TRUE(loginOpened);
    EXPECT_TRUE(nav->presentedViewController());
    // The login check comes before the key request, so nothing reaches the server and the title
    // stays as it was.
    EXPECT_TRUE(server().requests("upload/get_signa").empty());
    EXPECT_EQ(title(), "下载");
}

TEST_F(PostPageDownloadTest, KeyRequestCarriesTheEncryptedIdAndARefusalShowsTheMessage)
{
    logIn();
    // Held back, so the button can be seen refusing touches while the key is asked.
    auto refusal = server().hold("upload/get_signa", standin::Reply::json({{"ret", 0}, {"msg", "积分不足"}}));
    tap();
    EXPECT_FALSE(button->isUserInteractionEnabled());
    refusal->release();
    ASSERT_TRUE(pumpUntil([&] { return button->isUserInteractionEnabled(); }));
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:积分不足"});
    EXPECT_EQ(title(), "下载");
    // A refused key leaves no download record behind.
    EXPECT_TRUE(KRAPPObject::shareObject().fileModelArrM().empty());

    auto requests = server().requests("upload/get_signa");
    ASSERT_EQ(requests.size(), 1u);
    // The parameter is DES output wrapped in Base64, so it is unwrapped in the reverse order.
    // Comparing the whole object shows that the file id is the only field sent.
    auto plain = krmsg().decryptUseDES(Base64::decodeString(requests[0].param("data")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(base::parseJson(*plain), (base::Json{{"file_id", "77"}}));

    // A transport failure gives the button back without a word.
    server().enqueue("upload/get_signa", standin::Reply::dropped());
    tap();
    ASSERT_TRUE(pumpUntil([&] { return button->isUserInteractionEnabled(); }));
    EXPECT_EQ(title(), "下载");
}

// A tap while the post reloads: its rows, and the tapped button, are made again before the address
// arrives. The download went nowhere and nothing was said; it goes on and says when it is done.
TEST_F(PostPageDownloadTest, ADownloadWhoseButtonWentMeanwhileStillEndsAndSaysSo)
{
    logIn();
    server().on("/files/report.pdf", [this](const standin::Request& request) {
        return standin::bytesReply(served, "application/pdf", request.header("Range"));
    });
    standin::Reply key
        = standin::Reply::json({{"ret", 1}, {"download_url", baseUrl() + "/files/report.pdf"}});
    // The delay leaves time to remove the button after the tap but before the address arrives.
    key.delay = 0.3;
    server().enqueue("upload/get_signa", key);
    tap();
    button->removeFromSuperview();
    // The superview and this member were the fixture's two owners of the button, so the test now
    // keeps nothing of it alive.
    button.reset();
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:文件“report.pdf”下载成功"});
    EXPECT_EQ(base::readFile(folder() + "/report.pdf"), served);
    ASSERT_EQ(KRAPPObject::shareObject().fileModelArrM().size(), 1u);
    // The record still has the digest, although the button that carried it was gone before the
    // address arrived.
    EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM()[0]->fileMD5, md5);
}

TEST_F(PostPageDownloadTest, DownloadPausesResumesAndThenOpensThePreview)
{
    logIn();
    // Served slowly, with ranges, so the transfer can be paused and resumed where it stopped.
    server().on("/files/report.pdf", [this](const standin::Request& request) {
        standin::Reply reply = standin::bytesReply(served, "application/pdf", request.header("Range"));
        reply.pace = 1;
        return reply;
    });
    answerKey({{"ret", 1}, {"download_url", baseUrl() + "/files/report.pdf"}});
    tap();
    ASSERT_TRUE(pumpUntil([&] { return title() != "下载"; }));
    EXPECT_EQ(title(), "下载中");
    // Running downloads are looked up by file name.
    auto operation = AttachmentDownloadDic::shared().operation("report.pdf");
    ASSERT_TRUE(operation);
    ASSERT_EQ(KRAPPObject::shareObject().fileModelArrM().size(), 1u);
    // The record is shared, not copied, so the same pointer shows the state moving from 1 while
    // downloading to 2 when finished.
    auto record = KRAPPObject::shareObject().fileModelArrM()[0];
    EXPECT_EQ(record->AttachmentPath, folder() + "/report.pdf");
    EXPECT_EQ(record->downloadState, 1);
    EXPECT_EQ(record->fileMD5, md5);
    EXPECT_FLOAT_EQ(record->AttSize, 3.0f);

    // The titles step through the states: "下载中" is running, a tap pauses it and shows "继续", and
    // the next tap resumes it and shows "暂停". Both "下载中" and "暂停" therefore stand for a running
    // transfer.
    tap();
    EXPECT_EQ(title(), "继续");
    EXPECT_TRUE(operation->isPaused());
    tap();
    EXPECT_EQ(title(), "暂停");
    EXPECT_TRUE(operation->isExecuting());

    ASSERT_TRUE(pumpUntil([&] { return title() == "查看"; }));
    ui.settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:文件“report.pdf”下载成功"});
    EXPECT_EQ(record->downloadState, 2);
    // Comparing the whole content shows that the parts fetched before and after the pause were
    // joined without a gap or an overlap.
    EXPECT_EQ(base::readFile(folder() + "/report.pdf"), served);

    // Once the index has the file, "查看" previews it.
    ASSERT_TRUE(pumpUntil([&] { return KRAPPObject::shareObject().haveFileWithMD5(md5) != nullptr; }));
    tap();
    auto preview = std::dynamic_pointer_cast<PreviewVC>(nav->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->url(), folder() + "/report.pdf");
}

// No file is served at this address, so the download fails after the key was granted. The record
// goes and the button returns to its first title with touches on, so another tap starts over with
// a new key.
TEST_F(PostPageDownloadTest, FailedDownloadDropsItsRecordAndOffersTheDownloadAgain)
{
    logIn();
    answerKey({{"ret", 1}, {"download_url", baseUrl() + "/files/missing.pdf"}});
    tap();
    ASSERT_TRUE(pumpUntil([&] { return !alertsOnScreen().empty(); }));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:文件“report.pdf”下载失败"});
    EXPECT_EQ(title(), "下载");
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_TRUE(KRAPPObject::shareObject().fileModelArrM().empty());
}

// Only the last part of the name is used: "../../evil.pdf" is stored as evil.pdf inside the
// folder, and nothing appears one or two levels above it.
TEST_F(PostPageDownloadTest, OutsideNameStaysInTheDownloadFolder)
{
    logIn();
    server().serveFile("/files/evil", "bytes", "application/octet-stream");
    answerKey({{"ret", 1}, {"download_url", baseUrl() + "/files/evil"}});
    tap("../../evil.pdf");
    ASSERT_TRUE(pumpUntil([&] { return title() == "查看"; }));
    EXPECT_EQ(base::readFile(folder() + "/evil.pdf"), "bytes");
    EXPECT_FALSE(base::fileExists(folder() + "/../evil.pdf"));
    EXPECT_FALSE(base::fileExists(folder() + "/../../evil.pdf"));
}

// A colon in a name is kept. A name already taken is replaced by a free one, and the file that was
// there keeps its content. The success message has to give the name actually stored, not the one
// asked for.
TEST_F(PostPageDownloadTest, TheFileIsStoredAndAnnouncedUnderTheNameItGot)
{
    logIn();
    server().serveFile("/files/doc", "new", "application/pdf");
    ASSERT_TRUE(base::createFolder(folder()));
    ASSERT_TRUE(base::writeFileAtomically(folder() + "/report.pdf", "old"));
    struct Case {
        const char* given;
        const char* stored; // null: a free name the folder chose
    };
    const Case cases[] = {{"c:d.pdf", "c:d.pdf"}, {"report.pdf", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The stored name is found by comparing the folder before and after, so the test does not
        // depend on how a free name is made up. The listing is taken anew for each case, which
        // keeps the first case's file out of the second one's result.
        std::set<std::string> before;
        for (const auto& entry : base::contentsOfFolder(folder()))
            before.insert(entry.name);
        // The previous case left the title at "查看", and a tap would then open the file instead of
        // downloading.
        button->setTitle(QLLocalizable::localizedString("下载"), ui::StateNormal);
        answerKey({{"ret", 1}, {"download_url", baseUrl() + "/files/doc"}});
        tap(c.given);
        ASSERT_TRUE(pumpUntil([&] { return title() == "查看"; }));
        ui.settle();

        std::vector<std::string> added;
        for (const auto& entry : base::contentsOfFolder(folder()))
            if (!before.count(entry.name))
                added.push_back(entry.name);
        ASSERT_EQ(added.size(), 1u);
        const std::string stored = added[0];
        if (c.stored)
            EXPECT_EQ(stored, c.stored);
        else
            EXPECT_NE(stored, c.given);
        EXPECT_EQ(base::readFile(folder() + "/" + stored), "new");
        ASSERT_FALSE(alertsOnScreen().empty());
        // The first case's alert may still be on screen, so only the latest one is compared.
        EXPECT_EQ(alertsOnScreen().back(), "提示:文件“" + stored + "”下载成功");
    }
    EXPECT_EQ(base::readFile(folder() + "/report.pdf"), "old");
}

TEST_F(PostPageDownloadTest, ViewingAFileWithoutAPreviewOpensTheAttachmentPages)
{
    logIn();
    // An installer in the index, and a file the index no longer has.
    auto installer = std::make_shared<localAttachment>();
    installer->AttachmentPath = folder() + "/app.apk";
    installer->type = "安装包";
    // Viewing looks the file up by digest, so the installer gets the fixture's digest and the
    // second case uses one that no record has.
    installer->fileMD5 = md5;
    KRAPPObject::shareObject().addFileModel(installer);
    for (const char* digest : {md5.c_str(), "gone"}) {
        SCOPED_TRACE(digest);
        button->setTitle(QLLocalizable::localizedString("查看"), ui::StateNormal);
        button->setTitle(digest, ui::StateDisabled);
        tap("app.apk");
        auto top = nav->topViewController();
        ASSERT_TRUE(top);
        // Both cases end on the attachments screen: an installer has no preview, and an unknown
        // digest gives no file to show.
        EXPECT_TRUE(ScreenRouter::isScreen(top, routes::kAttachments));
        EXPECT_TRUE(top->hidesBottomBarWhenPushed);
        // Returns to the post page so that the second case has to push its own screen.
        nav->popViewController(false);
        ui.settle();
    }
}

} // namespace
