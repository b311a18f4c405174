#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"

#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "kits/ShareSheet.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using namespace velmora::test;
using kits::ShareSheet;
using kits::Sharing;

namespace {

class BridgeShareTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        server().on("/site/share.html", [](const standin::Request&) {
            return standin::Reply::text("<title>share</title>", "text/html");
        });
        // The failure toast shows on the asking screen's navigation controller.
        window->setRootViewController(std::make_shared<ui::NavigationController>(asking));
        page = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
        asking->view()->addSubview(page);
        page->loadRequest({site() + "share.html"});
        settle();
        // The older moments share is called without a screen, so the shared object has to know
        // which one is asking.
        KRHtmlToApp::sharedKRHtmlToApp().setVc(asking);
    }
    void TearDown() override
    {
        page.reset();
        LinkRouterTest::TearDown();
    }

    bool share(const std::string& action, const std::string& json)
    {
        // Takes the way a page's own call takes, so reading the address and its JSON is part of
        // what is tested. The result says whether the call was accepted, not how the share ended.
        return KRHtmlToApp::isJsWithUrlStr("vaz://wy." + action + "?" + base::percentEncode(json) + "#",
            asking, page, ui::WebFrame::mainFrame());
    }
    // The statements the page got since `before`.
    std::vector<std::string> answersSince(size_t before) const
    {
        // `before` has to be a size read earlier from this same page; a greater number would start
        // beyond the end of the list.
        const auto& scripts = page->evaluatedScripts();
        return {scripts.begin() + static_cast<long>(before), scripts.end()};
    }
    std::string toast() const
    {
        // No toast showing gives an empty text, which is what the cases without one expect.
        auto hud = kits::ProgressHUD::HUDForView(asking->navigationController()->view());
        return hud ? hud->labelText() : std::string();
    }

    // Held here and by the asking screen's view; the test that closes the page has to let go of
    // both.
    std::shared_ptr<ui::WebView> page;
};

TEST_F(BridgeShareTest, DirectSharesGoToTheirServiceAndAnswerWithTheirKey)
{
    struct Case {
        const char* action;
        Sharing::Service service;
        ShareSheet::State scripted;
        long code;
        std::vector<std::string> answers;
        std::string tip;
    };
    // What the page hears and what the user sees are separate: Success gives both an answer and a
    // tip, Cancel an answer alone, Fail with code 5 a tip alone, and Begin neither.
    const Case cases[] = {
        {"shareToWechatMoments", Sharing::Service::WeChatTimeline, ShareSheet::State::Success, 0,
            {web::shareSuccessStatement("shareToWechatMoments")}, "分享成功"},
        {"shareToQZone", Sharing::Service::QZone, ShareSheet::State::Cancel, 0,
            {web::shareCancelStatement("shareToQZone")}, ""},
        {"shareToQQ", Sharing::Service::QQ, ShareSheet::State::Success, 0,
            {web::shareSuccessStatement("shareToQQ")}, "分享成功"},
        {"shareToWechat", Sharing::Service::WeChatSession, ShareSheet::State::Success, 0,
            {web::shareSuccessStatement("shareToWechat")}, "分享成功"},
        // A failed direct share never answers, and only the client's −22003 says anything.
        {"shareToQQ", Sharing::Service::QQ, ShareSheet::State::Fail, 5, {}, "分享失败"},
        {"shareToWechat", Sharing::Service::WeChatSession, ShareSheet::State::Begin, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(static_cast<int>(c.scripted)));
        const size_t before = page->evaluatedScripts().size();
        // The list of calls is carried from case to case, so one more than before is expected, not
        // one in all.
        const size_t sharesBefore = ShareSheet::shared().calls().size();
        ShareSheet::shared().scriptResult(c.scripted, "网络错误", c.code);
        // The answer goes to the page that shared, not to the one a pick or scan left behind.
        KRHtmlToApp::sharedKRHtmlToApp().setWebView(nullptr);
        EXPECT_TRUE(share(
            c.action, R"({"imgUrl":"http://img/1.jpg","title":"标题","text":"正文","url":"http://x/p"})"));
        EXPECT_TRUE(answersSince(before).empty()) << "the answer comes later";
        settle();
        ASSERT_EQ(ShareSheet::shared().calls().size(), sharesBefore + 1);
        EXPECT_EQ(ShareSheet::shared().calls().back().arguments[0], Sharing::serviceName(c.service));
        EXPECT_EQ(answersSince(before), c.answers);
        EXPECT_EQ(ShareSheet::shared().statusBarTip(), c.tip);
        EXPECT_TRUE(alertsOnScreen().empty());
        EXPECT_EQ(ShareSheet::shared().sheet(), nullptr) << "a direct share shows no menu";
        // Gives the tip time to go. The cancelled case follows a successful one and expects no
        // tip, so a leftover 分享成功 would fail it.
        advance(3);
        settle();
    }
}

TEST_F(BridgeShareTest, TheClientsUnavailableErrorIsAnAlertAndNoAnswer)
{
    // The state is Fail, as in the table above, but this code turns the tip into an alert that
    // shows the service's own message.
    ShareSheet::shared().scriptResult(
        ShareSheet::State::Fail, "尚未安装微信", ShareSheet::kErrorClientUnavailable);
    const size_t before = page->evaluatedScripts().size();
    EXPECT_TRUE(share("shareToWechat", R"({"title":"T"})"));
    settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:尚未安装微信"});
    EXPECT_NE(ui.findText("我知道了"), nullptr);
    EXPECT_TRUE(answersSince(before).empty());

    // The older moments share knows only this alert.
    ShareSheet::shared().scriptResult(
        ShareSheet::State::Fail, "尚未安装微信", ShareSheet::kErrorClientUnavailable);
    KRHtmlToApp::shareImageToWechatMomentsWithImageUrl("http://img/2.jpg", "T", "t", "http://x/");
    settle();
    // Two, because the first alert was not dismissed and is still on the screen.
    EXPECT_EQ(alertsOnScreen().size(), 2u);
    EXPECT_EQ(ShareSheet::shared().calls().back().arguments[0], "WeChatTimeline");
    EXPECT_TRUE(answersSince(before).empty());
}

TEST_F(BridgeShareTest, TheMenuOffersEveryServiceAndAnswersOnShareWhicheverWasPicked)
{
    struct Case {
        const char* name;
        // Left empty, nothing is scripted and the share sheet's own outcome applies, which the
        // expected answers show to be a success.
        std::optional<ShareSheet::State> scripted;
        // A position in the list of captions checked below: 0 is 微信好友, 2 is QQ, 3 is QQ空间, 4 is
        // 新浪微博 and 5 is 取消.
        size_t tapped;
        std::vector<std::string> answers;
        std::string toast;
    };
    const std::string success = web::shareSuccessStatement("onShare");
    // Tapping 取消 answers with the cancel statement without a result being scripted. A failure is
    // silent towards the page here too, but it shows as a toast with the service's message, where
    // a direct share uses the status bar.
    const Case cases[] = {
        {"WeChat chat", std::nullopt, 0, {success}, ""},
        {"QZone", std::nullopt, 3, {success}, ""},
        {"Weibo", std::nullopt, 4, {success}, ""},
        {"cancelled", std::nullopt, 5, {web::shareCancelStatement("onShare")}, ""},
        {"failed", ShareSheet::State::Fail, 2, {}, "分享失败:网络错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = page->evaluatedScripts().size();
        if (c.scripted)
            ShareSheet::shared().scriptResult(*c.scripted, "网络错误");
        EXPECT_TRUE(share("onShare", R"({"title":"活动","url":"http://x/e"})"));
        settle();
        // The menu is looked up after settle(), and the share goes on only when one of its entries
        // is tapped.
        auto sheet = ShareSheet::shared().sheet();
        ASSERT_NE(sheet, nullptr);
        std::vector<std::string> captions;
        for (const auto& action : sheet->actions())
            captions.push_back(action->title);
        EXPECT_EQ(captions,
            (std::vector<std::string>{"微信好友", "微信朋友圈", "QQ", "QQ空间", "新浪微博", "取消"}));
        EXPECT_EQ(sheet->title(), "分享话题");
        sheet->tapAction(c.tapped);
        settle();
        EXPECT_EQ(answersSince(before), c.answers);
        EXPECT_EQ(toast(), c.toast);
        advance(3);
        settle();
    }
    // Read once after the loop, so these are the options of the last share that was given any.
    const auto& options = ShareSheet::shared().lastOptions();
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->qqButtonHidden && options->wxSessionButtonHidden && options->wxTimelineButtonHidden);
    EXPECT_FALSE(options->autoEditorKeyboard);
    EXPECT_EQ(options->authViewStyle, 2);
    EXPECT_TRUE(options->autoAuth && options->allowCallback);
}

TEST_F(BridgeShareTest, TheContentCarriesThePagesValuesAndLeavesMissingOnesOut)
{
    struct Case {
        const char* json;
        std::string imageUrl, title, text, url;
    };
    // A number is turned into its text, 2024 into "2024", while a null or a list counts as
    // missing. Unlike in ajax and vlApi, a null does not refuse the call, and even an empty object
    // is shared.
    const Case cases[] = {
        {R"({"imgUrl":"http://img/1.jpg","title":"标题","text":"正文","url":"http://x/p"})",
            "http://img/1.jpg", "标题", "正文", "http://x/p"},
        {R"({})", "", "", "", ""},
        {R"({"title":2024,"text":null,"url":["a"]})", "", "2024", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t before = page->evaluatedScripts().size();
        EXPECT_TRUE(share("shareToQQ", c.json));
        settle();
        const auto& content = ShareSheet::shared().lastShared();
        ASSERT_TRUE(content);
        EXPECT_EQ(content->imageUrl, c.imageUrl);
        EXPECT_EQ(content->title, c.title);
        EXPECT_EQ(content->content, c.text);
        EXPECT_EQ(content->url, c.url);
        // This is the fixed word "text" in all three cases, also where the page sent 正文; the
        // page's own text is in content.
        EXPECT_EQ(content->defaultContent, "text");
        EXPECT_EQ(content->description, "");
        EXPECT_EQ(content->mediaType, kits::ShareContent::MediaType::Link);
        EXPECT_TRUE(content->imageData.empty()) << "the service fetches the picture itself";
        EXPECT_EQ(answersSince(before), std::vector<std::string>{web::shareSuccessStatement("shareToQQ")});
    }
    // Not an object: nothing is shared.
    const size_t shares = ShareSheet::shared().calls().size();
    // A list is valid JSON but has no keys to read, so the call returns false and the count of
    // shares stays where it was.
    EXPECT_FALSE(share("shareToQQ", R"(["a"])"));
    settle();
    EXPECT_EQ(ShareSheet::shared().calls().size(), shares);
}

TEST_F(BridgeShareTest, APageClosedBeforeTheResultHearsNothing)
{
    // The result has not been delivered when share() returns, which leaves room to close the page
    // in between.
    EXPECT_TRUE(share("shareToWechatMoments", R"({"title":"T"})"));
    // A weak pointer watches the page without keeping it alive; a shared one would spoil the check
    // below.
    auto gone = std::weak_ptr<ui::WebView>(page);
    page->removeFromSuperview();
    page.reset();
    settle();
    // Holds only if the pending share keeps no strong reference to the page. The late result then
    // finds no page to answer and must pass without a crash.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(ShareSheet::shared().calls().size(), 1u) << "the share itself still went out";
}

} // namespace
