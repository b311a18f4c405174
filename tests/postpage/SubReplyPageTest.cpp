#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "postpage/public/PostpageScreens.h"
#include "postpage/replies/SubReplyViewController.h"

#include "core/location/LastPosition.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Keeps what it is told even when answers is false, so a page that skipped the respondsTo question
// would be caught. The index is written in front of the text, which lets one string check both.
class Opener : public SubReplyDelegate {
public:
    explicit Opener(bool answers)
        : answers(answers)
    {
    }
    void subReplySuccessWithIndex(int32_t index, const std::string& content) override
    {
        heard.push_back(std::to_string(index) + " " + content);
    }
    bool respondsToSubReplySuccessWithIndex() const override { return answers; }

    bool answers;
    std::vector<std::string> heard;
};

class SubReplyPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The login route leads to an empty controller here, so a test can see that login was
        // asked for without building the real page.
        ScreenRouter::shared().registerRoute(
            routes::kLogin, [](const base::Json&) { return std::make_shared<ui::ViewController>(); },
            ScreenRouter::Framing::Bare);
        list = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Stores a member row whose uid 20001 is later expected in the request. It returns nothing
    // because a fatal assertion can be used only in a void function.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    std::shared_ptr<SubReplyViewController> open(std::shared_ptr<SubReplyDelegate> opener = nullptr)
    {
        // The reply id goes to the server, while the index comes back to the opener with the sent
        // text: 905 appears in the request and 3 in what the opener hears.
        auto page = std::make_shared<SubReplyViewController>(
            SubReplyParams{.replyId = 905, .index = 3, .delegate = opener});
        navigation->pushViewController(page, false);
        ui.settle();
        return page;
    }

    // A sent reply pops the page and leaves the list on top, so this turns false although the test
    // still holds the page.
    bool onShow(const std::shared_ptr<SubReplyViewController>& page) const
    {
        return navigation->topViewController() == page;
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(SubReplyPageTest, SendsTheTextWithFaceCodesAndNoEmoji)
{
    logIn();
    // Set before sending, because the request is expected to carry this address as addr.
    LastPosition::shared().address = "杭州西湖";
    auto opener = std::make_shared<Opener>(true);
    auto page = open(opener);
    // The typing below names no target, so the text view must already hold the focus.
    ASSERT_TRUE(page->contentTV() && page->contentTV()->isFirstResponder());
    // Covers three kinds of content at once: a known face name becomes its code, [f000], the emoji
    // is dropped, and a bracketed word that is no face stays as typed. The space after the emoji
    // survives.
    ui.type("谢谢[微笑]😀 [不是表情]");

    // The answer is held back until release, which keeps the request in flight long enough to see
    // the publish button disabled.
    auto answer = server().hold("lbbs/post_sub_reply", standin::Reply::json({{"ret", 1}, {"point", 2}}));
    ASSERT_TRUE(ui.tap("发表"));
    EXPECT_FALSE(page->publishButton()->isEnabled()) << "one answer in flight";
    answer->release();
    ASSERT_TRUE(pumpUntil([&] { return !onShow(page); }));

    const auto sent = server().requests("lbbs/post_sub_reply");
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::pair<std::string, std::string>> mine;
    const std::vector<std::string> keys
        = {"reply_id", "content", "uid", "xid", "xkind", "xlen", "gps_lng", "gps_lat", "addr"};
    // Walks the query in the order it was sent and keeps the listed keys, so the comparison checks
    // order, missing fields and repeats, while other fields in the request do not disturb it.
    for (const auto& field : sent[0].query)
        if (std::find(keys.begin(), keys.end(), field.first) != keys.end())
            mine.push_back(field);
    const LastPosition& setting = LastPosition::shared();
    const std::vector<std::pair<std::string, std::string>> expected = {{"reply_id", "905"},
        {"content", "谢谢[f000] [不是表情]"}, {"uid", "20001"}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}, {"addr", "杭州西湖"}};
    EXPECT_EQ(mine, expected);
    // The opener gets the converted text, the same as the server, and not what was typed.
    EXPECT_EQ(opener->heard, std::vector<std::string>{"3 谢谢[f000] [不是表情]"});
}

TEST_F(SubReplyPageTest, ATextOfEmojiOnlyIsEmptyAndSendsNothing)
{
    logIn();
    auto page = open();
    // The second character, U+2764, is a heart from the older symbol range and has to be stripped
    // like the first.
    ui.type("😀\u2764");
    ASSERT_TRUE(ui.tap("发表"));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入内容为空!"});
    // Waits for outstanding work, so a request sent late would still be seen by the next check.
    waitUntilIdle();
    EXPECT_TRUE(server().requests("lbbs/post_sub_reply").empty());
    EXPECT_TRUE(page->publishButton()->isEnabled());
}

TEST_F(SubReplyPageTest, AFailureNamesItsReasonAndKeepsTheText)
{
    logIn();
    struct Case {
        const char* name;
        standin::Reply reply;
        const char* alert;
    } cases[] = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "内容重复"}}),
            "回复评论失败:回复评论失败:内容重复"},
        {"refused without a reason", standin::Reply::json({{"ret", "0"}}),
            "回复评论失败:回复评论失败:请检查网络连接"},
        {"connection dropped", standin::Reply::dropped(), "回复评论失败:回复评论失败:请检查网络连接"},
    };
    auto opener = std::make_shared<Opener>(true);
    // One page and one typed text serve all three rounds, so each later round also depends on the
    // text having been kept after the failure before it.
    auto page = open(opener);
    ui.type("好的");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue("lbbs/post_sub_reply", c.reply);
        ASSERT_TRUE(ui.tap("发表"));
        // The answer arrives asynchronously, so the alert is awaited before its text is compared.
        ASSERT_TRUE(pumpUntil([] { return !alertsOnScreen().empty(); }));
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(page->publishButton()->isEnabled());
        EXPECT_TRUE(onShow(page));
        EXPECT_EQ(page->contentTV()->text(), "好的");
        EXPECT_TRUE(opener->heard.empty());
        // The alert must be closed before the next round, or its wait would end at once on the old
        // alert.
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }
}

TEST_F(SubReplyPageTest, AnOpenerThatDoesNotListenStillSeesThePageLeave)
{
    logIn();
    struct Case {
        const char* name;
        std::shared_ptr<Opener> opener;
    } cases[] = {
        {"silent", std::make_shared<Opener>(false)},
        {"gone", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round ended with its page popped, so each round pushes a new page onto the
        // list.
        auto page = open(c.opener);
        ui.type("收到");
        // Here ret is the text "1", where the first test answers with the number 1; both count as
        // success.
        server().enqueue("lbbs/post_sub_reply", standin::Reply::json({{"ret", "1"}}));
        ASSERT_TRUE(ui.tap("发表"));
        ASSERT_TRUE(pumpUntil([&] { return !onShow(page); }));
        if (c.opener) {
            EXPECT_TRUE(c.opener->heard.empty());
        }
        EXPECT_TRUE(alertsOnScreen().empty());
    }
}

TEST_F(SubReplyPageTest, AVisitorGetsTheLoginPageInsteadOfTheInput)
{
    auto page = open();
    EXPECT_TRUE(ScreenRouter::isScreen(navigation->presentedViewController(), routes::kLogin));
    // The input is not built at all for a visitor, so code using these views has to expect null.
    EXPECT_EQ(page->boxView(), nullptr);
    EXPECT_EQ(page->contentTV(), nullptr);
}

TEST_F(SubReplyPageTest, RendersTheInputOverTheKeyboard)
{
    logIn();
    auto page = open();
    ui.type("说得好[微笑]");
    advance(1);
    ui.settle();
    ASSERT_TRUE(page->boxView());
    // The page starts below the navigation bar; the bar still sits right on the keyboard.
    EXPECT_EQ(ui.frameOf(*page->boxView()),
        (ui::Rect{0, ui::Screen::main().size().height - ui::Keyboard::kHeight - 40, 375, 40}));
    EXPECT_TRUE(ui.snapshot(home() + "/subreply-page.png"));
}

// The publish word was cut at its 40 points in Tibetan: the button widens to its word in every
// language, within the bar.
TEST_F(SubReplyPageTest, ThePublishWordShowsWholeInEveryLanguage)
{
    // Adds a made-up language in which the publish word is much longer. It is declared outside the
    // loop because the last round selects it.
    LongWordsLanguage longWords(home() + "/long-words", {{"发表", "Publish it now"}});
    logIn();
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Chosen before the page opens, so its button is built with the word of this language.
        QLLocalizable::setUserlanguage(language);
        auto page = open();
        const auto& button = page->publishButton();
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("发表"));
        EXPECT_FALSE(drawn->cut) << drawn->text;
        // The ink rectangle is in the label's coordinates and has to be converted to the button's
        // before the two can be compared.
        EXPECT_TRUE(button->bounds().contains(button->titleLabel()->convertRectTo(drawn->ink, button.get())));
        // 40 points is the least width: a short word keeps it and a longer one may exceed it.
        EXPECT_GE(button->frame().width(), 40);
        const auto bar = navigation->navigationBar();
        EXPECT_TRUE(bar->bounds().contains(button->convertRectTo(button->bounds(), bar.get())));
        // Takes the page away so the next language starts from the list again.
        navigation->popViewController(false);
        ui.settle();
    }
    // The language is set through a static call and outlasts the page, so it is put back to the
    // Chinese used elsewhere in these tests.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Opened by its name, the page is presented on its own: its back arrow closes it, as every composer's.
TEST_F(SubReplyPageTest, ThePresentedPageClosesByItsBackArrow)
{
    logIn();
    // The name can be opened only once the screens are registered, so this comes before the router
    // call.
    postpage::registerScreens();
    const auto opened = ScreenRouter::shared().open(
        "SubReplyViewController", {{"reply_id", 905}, {"index", 3}}, list, ScreenRouter::How::Present);
    ASSERT_TRUE(opened);
    ui.settle();
    // A presented page arrives inside a navigation controller of its own, so the page is that
    // controller's top and not the presented controller itself.
    auto presented
        = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto page = std::dynamic_pointer_cast<SubReplyViewController>(presented->topViewController());
    ASSERT_TRUE(page);
    auto arrow = page->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(arrow && arrow->customView) << "no way back";
    ASSERT_TRUE(ui.tap(arrow->customView));
    // Closing takes time, so the test waits for the presentation to end before it looks at the
    // keyboard.
    ASSERT_TRUE(pumpUntil([&] { return navigation->presentedViewController() == nullptr; }));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

} // namespace
