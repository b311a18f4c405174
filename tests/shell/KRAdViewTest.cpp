/*
 * Puts an ad page on screen in a window and checks its layout, its taps, its picture request and
 * its lifetime. The fixture switches the support line on and creates a recording delegate; each
 * test then calls the show helper, which builds a new page and window and lets the UI settle.
 * Anything the view reads while being built, such as settings, screen size or a queued picture
 * reply, has to be prepared before that call. Taps go in through the UI driver and come out as
 * strings in the recorder, while picture requests are counted at the test server.
 */
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "shell/KRAdVC.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

using namespace velmora::test;

namespace {

// Keeps the callbacks in the order they arrive. Tests compare the whole vector, so an extra,
// missing or reordered call fails as well.
class Recorder : public KRAdVCDelegate {
public:
    std::vector<std::string> calls;
    // Feeds both respondsTo queries, so setting it to false turns the recorder into a delegate
    // that implements neither the skip nor the tap callback. The back callback has no such query
    // here.
    bool answers = true;
    void adVCIgnore(KRAdVC&) override { calls.push_back("ignore"); }
    void adVCClickedAd(KRAdVC&) override { calls.push_back("clicked"); }
    void adVCOpenedWithBack(KRAdVC&) override { calls.push_back("back"); }
    bool respondsToAdVCIgnore() const override { return answers; }
    bool respondsToAdVCClickedAd() const override { return answers; }
};

class KRAdViewTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // Has to come before any page is built, because the support line is decided at that moment
        // and later changes do not reach an existing view.
        editSetting([&](KRAppSetting& s) { s.openAppCopyright = true; });
        recorder = std::make_shared<Recorder>();
    }
    // The page on screen as the window's root, the way the start window shows it.
    void show(const std::string& imageID)
    {
        // A repeated call replaces the previous page and window, which lets the table-driven tests
        // run each case on a fresh view. The recorder is shared between them, so its calls must be
        // cleared per case.
        page = std::make_shared<KRAdVC>(imageID, recorder);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        ui.settle();
    }
    void servePicture(int times = 1)
    {
        // The 40 by 60 size is what the loading test later expects from the image view, so change
        // both together.
        auto png = gfx::Image::solidColor(ui::Color::rgb(200, 30, 30), {40, 60}).pngData();
        for (int i = 0; i < times; ++i)
            server().enqueue("comm/comm_img", standin::Reply::text(*png, "image/png"));
    }
    UIDriver ui;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<KRAdVC> page;
    std::shared_ptr<ui::Window> window;
};

TEST_F(KRAdViewTest, LaysOutFullScreenWithSkipAtTopRightAndSupportLineAtBottom)
{
    struct Case {
        gfx::Size screen;
        ui::Rect into, ignore, line;
    };
    // The frames follow from the screen size. For 375 x 667 the bottom bar starts at 667 - 44 =
    // 623, the skip button at 375 - 8 - 70 = 297, and the 180 wide support line is centred at (375
    // - 180) / 2 = 97.5, with its top 30 above the bottom edge at 637.
    const Case cases[] = {
        {{375, 667}, {0, 623, 375, 44}, {297, 28, 70, 27}, {97.5, 637, 180, 20}},
        {{320, 480}, {0, 436, 320, 44}, {242, 28, 70, 27}, {70, 450, 180, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width);
        // The size is set before the page is built, so the view is created for the screen under
        // test.
        ui::Screen::main().setSize(c.screen);
        show("7");
        auto ad = page->adView();
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->frame(), ui::Rect(0, 0, c.screen.width, c.screen.height));
        EXPECT_EQ(ad->imageBtn()->frame(), ad->bounds());
        EXPECT_EQ(ad->imageIv()->frame(), ad->bounds());
        EXPECT_EQ(ad->imageIv()->contentMode(), ui::ContentMode::ScaleAspectFill);
        EXPECT_EQ(ad->intoBtn()->frame(), c.into);
        EXPECT_TRUE(ad->intoBtn()->isHidden());
        EXPECT_EQ(ad->ignoreBtn()->frame(), c.ignore);
        ASSERT_TRUE(ad->copyrightLabel());
        EXPECT_EQ(ad->copyrightLabel()->frame(), c.line);
        EXPECT_EQ(ad->copyrightLabel()->text(), "由Velmora提供技术支持");
        EXPECT_TRUE(ui.findText("跳过<<"));
    }
}

TEST_F(KRAdViewTest, SupportLineFollowsTheSettingWhenTheViewIsBuilt)
{
    editSetting([&](KRAppSetting& s) { s.openAppCopyright = false; });
    show("7");
    EXPECT_FALSE(page->adView()->copyrightLabel());
    EXPECT_FALSE(ui.findText("由Velmora提供技术支持"));

    // Switching it on later leaves the view on screen as it was built.
    editSetting([&](KRAppSetting& s) { s.openAppCopyright = true; });
    // Forces another layout pass, so the check also covers a view that might add the line during
    // layout and not only at construction.
    page->adView()->setNeedsLayout();
    ui.settle();
    EXPECT_FALSE(ui.findText("由Velmora提供技术支持"));
}

TEST_F(KRAdViewTest, SkipAndTapReachThePagesDelegate)
{
    show("7");
    EXPECT_TRUE(ui.tap("跳过<<"));
    // Anywhere else on the picture, the hidden bottom bar's place included, is a tap on the ad.
    ui.tapAt({180, 300});
    ui.tapAt({180, 650});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"ignore", "clicked", "clicked"}));

    recorder->calls.clear();
    recorder->answers = false;
    ui.tap("跳过<<");
    ui.tapAt({180, 300});
    EXPECT_TRUE(recorder->calls.empty()) << "a delegate that does not answer is not called";

    // Drops the fixture's reference to the delegate while the page stays on screen. The taps that
    // follow have no expectation attached: they only have to run without crashing.
    recorder.reset();
    ui.tap("跳过<<");
    ui.tapAt({180, 300});
}

TEST_F(KRAdViewTest, ComingBackFromTheOpenedPageIsReportedOnlyAfterATap)
{
    show("7");
    auto opened = std::make_shared<ui::ViewController>();
    // Covers the page being covered and uncovered without adOpened, which must not count as a
    // return from the ad.
    page->presentViewController(opened, false);
    page->dismissViewController(false);
    ui.settle();
    EXPECT_TRUE(recorder->calls.empty()) << "nothing was opened by the ad";

    // Marks the ad as opened. The same present and dismiss as before now yields exactly one
    // "back".
    page->adOpened();
    page->presentViewController(opened, false);
    advance(10);
    page->dismissViewController(false);
    ui.settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"back"}));
}

TEST_F(KRAdViewTest, LoadsThePictureOfTheImageIdAtWidth1000)
{
    servePicture();
    show("42");
    // The picture arrives asynchronously, so the test pumps until the image view has one; settling
    // the UI alone is no guarantee that the transfer has finished.
    ASSERT_TRUE(pumpUntil([&] { return !page->adView()->imageIv()->image().isNull(); }));
    auto asked = server().requests("comm/comm_img");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("id"), "42");
    EXPECT_EQ(asked[0].param("w"), "1000");
    // A named constant is needed because the preprocessor would split a braced {40, 60} inside the
    // macro at its comma.
    const gfx::Size served{40, 60};
    EXPECT_EQ(page->adView()->imageIv()->image().size(), served);

    // Later layouts keep the picture without asking again.
    page->adView()->setNeedsLayout();
    ui.settle();
    EXPECT_EQ(server().requests("comm/comm_img").size(), 1u);
    EXPECT_FALSE(page->adView()->imageIv()->image().isNull());
}

TEST_F(KRAdViewTest, AFailedOrMissingPictureLeavesAWorkingEmptyAd)
{
    struct Case {
        const char* imageID;
        size_t requests;
    };
    // Only "42" is expected to reach the server, where it gets a 404. Zero, a non-numeric id and
    // an empty id must not cause a request at all.
    const Case cases[] = {{"42", 1}, {"0", 0}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageID);
        server().clearRequests();
        recorder->calls.clear();
        server().enqueue("comm/comm_img", standin::Reply::text("not found", "text/plain", 404));
        show(c.imageID);
        // With zero expected requests this holds at once. The wait for active transfers and the
        // exact count after it are what catch a request that should not have been made.
        ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/comm_img").size() >= c.requests; }));
        pumpUntil([&] { return !kits::ImageCache::shared().activeTransfers(); });
        EXPECT_EQ(server().requests("comm/comm_img").size(), c.requests);
        EXPECT_TRUE(page->adView()->imageIv()->image().isNull());
        ui.tap("跳过<<");
        ui.tapAt({180, 300});
        EXPECT_EQ(recorder->calls, (std::vector<std::string>{"ignore", "clicked"}));
    }
}

TEST_F(KRAdViewTest, NeitherViewNorPageKeepsTheOtherOrTheDelegateAlive)
{
    show("7");
    // Weak pointers are taken while everything is still alive. Once the fixture's strong
    // references are gone, a reference cycle between page, view and delegate would leave one of
    // them unexpired.
    std::weak_ptr<KRAdVC> weakPage = page;
    std::weak_ptr<KRAdView> weakView = page->adView();
    std::weak_ptr<Recorder> weakDelegate = recorder;
    window->setRootViewController(nullptr);
    window.reset();
    page.reset();
    recorder.reset();
    ui.settle();
    EXPECT_TRUE(weakPage.expired());
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakDelegate.expired());
}

} // namespace
