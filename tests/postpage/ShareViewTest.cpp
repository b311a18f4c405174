/*
 * Drives the share panel through taps on a simulated screen and checks what reaches the share
 * sheet and the delegate. Each test shows a panel over a key window, taps a button or the
 * background, and lets the UI settle before looking. Pictures are put in the image cache
 * beforehand, so the panel's choice of picture can be told by its size. The share sheet is a
 * shared object that records calls and the last shared content, and the outcome comes back through
 * a listener held by the fixture. The last test reads pixels from snapshots instead.
 */
#include "support/UIDriver.h"

#include "postpage/sharing/HNPShareView.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "kits/ShareSheet.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using kits::ShareSheet;

// Records a message even when answers is false. A panel that called the delegate without asking
// respondsTo first would therefore leave an entry in heard and fail the silent cases.
class Listener : public showMsgDelegate {
public:
    bool answers = true;
    std::vector<std::string> heard;
    void showMsg() override { heard.push_back("ok"); }
    bool respondsToShowMsg() const override { return answers; }
    void showErrorMsg(const std::string& error) override { heard.push_back("error " + error); }
    bool respondsToShowErrorMsg() const override { return answers; }
};

class ShareViewTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        // The logo id must match the first picture stored below. The two pictures differ in size,
        // 16 by 16 for the logo and 20 by 10 for id 777, which is how the tests tell which one was
        // shared.
        base::Bundle::main().setInfoValue("app_logo", 4242);
        keepPicture(4242, gfx::Color::rgb(240, 120, 0), {16, 16});
        keepPicture(777, gfx::Color::rgb(0, 120, 240), {20, 10});
        ui.settle();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so its views are not kept alive by
        // this fixture past that point.
        window.reset();
        UITest::TearDown();
    }

    static void keepPicture(int id, gfx::Color colour, gfx::Size size)
    {
        // The key is the address ApiUrl builds from the id, so a lookup for the same id through
        // ApiUrl finds this picture.
        kits::ImageCache::shared().store(
            gfx::Image::solidColor(colour, size), ApiUrl::getImageUrlStrFromID(id), false);
    }

    // The text, picture and delegate are all set before show, and the settle lets the panel reach
    // its place before a test taps it. An empty list stands for a post without pictures.
    std::shared_ptr<HNPShareView> showPanel(std::vector<std::string> pictures = {"777"})
    {
        const double width = ui::Screen::main().size().width;
        // Leaves 23.47 points on the left and 23.46 on the right: on a screen 375 points wide the
        // panel is 328.07 wide and ends at 351.54.
        auto panel = HNPShareView::make({23.47, 250, width - 46.93, 120});
        panel->post = std::make_shared<Post>();
        panel->post->imageList = std::move(pictures);
        panel->shareTitle = "周末徒步";
        panel->shareURL = "http://127.0.0.1/app/1/post/9";
        panel->shareDesc = std::string(90, 'a');
        panel->delegate = listener;
        panel->show();
        ui.settle();
        return panel;
    }

    // Asks the view tree rather than the pointer, because a test still holds the panel after it
    // has left the screen.
    bool panelOnScreen() const { return ui.findClass<HNPShareView>() != nullptr; }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ShareViewTest, ButtonsShareByTheirPlace)
{
    struct Case {
        size_t button;
        kits::Sharing::Service service;
    } cases[] = {
        {0, kits::Sharing::Service::WeChatSession},
        {1, kits::Sharing::Service::WeChatTimeline},
        {2, kits::Sharing::Service::QQ},
        {3, kits::Sharing::Service::SinaWeibo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The listener is shared by the rounds of this loop, so an "ok" from the previous button
        // has to go before the next check.
        listener->heard.clear();
        auto panel = showPanel();
        ASSERT_TRUE(ui.tap(panel->button(c.button)));
        ui.settle();
        EXPECT_FALSE(panelOnScreen());
        // The panel object outlives its removal here, so this shows that it also let go of its
        // background button.
        EXPECT_EQ(panel->bgBtn(), nullptr);

        // The editor comes styled as the post page styles it.
        auto editor = ShareSheet::shared().editor();
        ASSERT_NE(editor, nullptr);
        auto titleView = editor->navigationItem().titleView();
        ASSERT_NE(titleView, nullptr);
        // The bar centres it vertically.
        EXPECT_EQ(titleView->frame().x(), ui::Screen::main().size().width / 2 - 50);
        // The width of 100 is why the x above is half the screen less 50: at 375 points that gives
        // 137.5.
        EXPECT_EQ(titleView->frame().size, (gfx::Size{100, 40}));
        EXPECT_EQ(titleView->backgroundColor(), ui::Color::rgb(247, 247, 248));
        ASSERT_EQ(titleView->subviews().size(), 1u);
        EXPECT_EQ(UIDriver::textOf(*titleView->subviews()[0]), "分享话题");
        EXPECT_EQ(editor->navigationItem().rightBarButtonItem()->tintColor, ui::Color::rgb(87, 95, 103));
        EXPECT_EQ(editor->navigationItem().leftBarButtonItem()->tintColor, ui::Color::rgb(87, 95, 103));
        // Opening the editor is not an outcome yet; the delegate hears something after the send
        // below.
        EXPECT_TRUE(listener->heard.empty());

        ASSERT_TRUE(ui.tap("发送"));
        ui.settle();
        const auto& shared = ShareSheet::shared().lastShared();
        ASSERT_TRUE(shared);
        // The latest call is the one for this round, since the sheet keeps the calls of earlier
        // rounds as well.
        EXPECT_EQ(ShareSheet::shared().calls().back().arguments[0], kits::Sharing::serviceName(c.service));
        // The panel shares its text whole, unlike the page's cut description.
        EXPECT_EQ(shared->content, std::string(90, 'a'));
        EXPECT_EQ(shared->title, "周末徒步");
        EXPECT_EQ(shared->url, "http://127.0.0.1/app/1/post/9");
        EXPECT_EQ(shared->mediaType, kits::ShareContent::MediaType::Link);
        EXPECT_EQ(shared->imageName, "test22.jpg");
        // The content carries encoded bytes, so they are decoded to compare sizes. A size of 20 by
        // 10 is the picture stored under id 777.
        const auto picture = gfx::Image::decode(shared->imageData);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), (gfx::Size{20, 10})) << "the post's first picture";
        EXPECT_EQ(listener->heard, std::vector<std::string>{"ok"});
    }

    // Pick zones end five points right of each button; beyond the last nothing is shared.
    const std::vector<std::pair<double, std::optional<long>>> zones{
        {0, 22}, {28.46, 22}, {28.47, 23}, {90.32, 23}, {152.18, 24}, {214.04, 1}, {214.05, std::nullopt}};
    // The right end belongs to its zone: 28.46 still gives 22 while 28.47 gives 23. The ends lie
    // 61.86 apart, so 28.46 is followed by 90.32, 152.18 and 214.04, and 214.05 gives no service.
    for (const auto& [x, service] : zones)
        EXPECT_EQ(HNPShareView::serviceForButtonX(x), service) << x;
}

TEST_F(ShareViewTest, EmptyTitleAndNoPictureFallBack)
{
    auto panel = showPanel({});
    panel->shareTitle.clear();
    // Calls the share directly with 23, the value the second pick zone gives, so the title can be
    // emptied after the panel is shown and no tap is involved.
    panel->shareWithType(23);
    // Read before the UI settles, so the fallback title has to be written during the call itself.
    EXPECT_EQ(panel->shareTitle, "图片") << "kept for the next share";
    ui.settle();
    ASSERT_TRUE(ui.tap("发送"));
    ui.settle();
    const auto& shared = ShareSheet::shared().lastShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->title, "图片");
    const auto picture = gfx::Image::decode(shared->imageData);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (gfx::Size{16, 16})) << "the app's logo";
}

// A failure reaches the delegate with its text, a cancel reports nothing, and a delegate that does
// not answer is left alone on both success and failure.
TEST_F(ShareViewTest, OutcomesReachOnlyADelegateThatAnswers)
{
    struct Case {
        const char* name;
        // Empty means no result is scripted; a plain send then succeeds, as the buttons test shows
        // with its "ok".
        std::optional<ShareSheet::State> scripted;
        const char* button;
        bool answers;
        std::vector<std::string> heard;
    } cases[] = {
        {"failure", ShareSheet::State::Fail, "发送", true, {"error 未安装"}},
        {"cancel", std::nullopt, "取消", true, {}},
        {"silent delegate, success", std::nullopt, "发送", false, {}},
        {"silent delegate, failure", ShareSheet::State::Fail, "发送", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        listener->answers = c.answers;
        // The result is scripted before the share starts, so it is in place when the send button
        // is tapped.
        if (c.scripted)
            ShareSheet::shared().scriptResult(*c.scripted, "未安装");
        auto panel = showPanel();
        ASSERT_TRUE(ui.tap(panel->button(0)));
        ui.settle();
        ASSERT_TRUE(ui.tap(c.button));
        ui.settle();
        EXPECT_EQ(listener->heard, c.heard);
    }
}

TEST_F(ShareViewTest, BackgroundTapClosesWithoutSharing)
{
    auto panel = showPanel();
    // Stops the test here when there is no background button, since the next line dereferences it.
    ASSERT_NE(panel->bgBtn(), nullptr);
    EXPECT_EQ(panel->bgBtn()->backgroundColor(), ui::Color::rgb(100, 100, 100).withAlpha(0.39));
    // This point lies outside the frame given to the panel, which starts at x 23.47 and y 250, so
    // the tap lands on the background.
    ui.tapAt({5, 5});
    ui.settle();
    EXPECT_FALSE(panelOnScreen());
    EXPECT_EQ(panel->bgBtn(), nullptr);
    EXPECT_EQ(ShareSheet::shared().editor(), nullptr);
    // The sheet is shared, so this also relies on no call being left over from an earlier test.
    EXPECT_TRUE(ShareSheet::shared().calls().empty());
}

// The picture shows the panel over the dimmed screen: white, its caption in dark letters over the
// grey rule, and a drawn icon on each of the four buttons.
TEST_F(ShareViewTest, RendersThePanel)
{
    // Taken before the panel exists, as the dimming is checked against the colours that were
    // underneath.
    const gfx::Image before = ui.snapshot();
    auto panel = showPanel();
    ASSERT_NE(ui.findText("用心写下的东西，和朋友分享一下吧！"), nullptr);
    const gfx::Image shot = ui.snapshot();
    // Points become pixels through the image's own scale, cut to whole numbers: at scale 2, point
    // 5 is pixel 10.
    auto pixel = [](const gfx::Image& image, ui::Point point) {
        return image.pixel(
            static_cast<int>(point.x * image.scale()), static_cast<int>(point.y * image.scale()));
    };
    // Allows just under 0.02 on each colour channel, about five steps out of 255, to absorb
    // rounding. Alpha is not compared.
    auto near = [](const gfx::Color& actual, const gfx::Color& expected) {
        return std::abs(actual.red - expected.red) < 0.02 && std::abs(actual.green - expected.green) < 0.02
            && std::abs(actual.blue - expected.blue) < 0.02;
    };
    // How many pixels of a rectangle (in points) hold.
    auto count = [&](ui::Rect rect, const std::function<bool(const gfx::Color&)>& holds) {
        size_t found = 0;
        const double scale = shot.scale();
        // The far edges are excluded, so two rectangles sharing an edge do not count a pixel
        // twice.
        for (int y = static_cast<int>(rect.y() * scale); y < static_cast<int>(rect.maxY() * scale); ++y)
            for (int x = static_cast<int>(rect.x() * scale); x < static_cast<int>(rect.maxX() * scale); ++x)
                found += holds(shot.pixel(x, y));
        return found;
    };

    // The dimming: grey at 0.39 over what was there.
    const double alpha = 0.39;
    const double grey = 100.0 / 255;
    for (const ui::Point point : {ui::Point{5, 5}, ui::Point{187, 600}}) {
        SCOPED_TRACE(point.y);
        const gfx::Color under = pixel(before, point);
        // Plain blending per channel. White underneath gives 1 * 0.61 + 0.392 * 0.39, about 0.763.
        const gfx::Color dimmed{under.red * (1 - alpha) + grey * alpha,
            under.green * (1 - alpha) + grey * alpha, under.blue * (1 - alpha) + grey * alpha, 1};
        EXPECT_TRUE(near(pixel(shot, point), dimmed));
    }

    // The pixels are read in window coordinates, so the panel's bounds are converted first and the
    // later rectangles are built from this frame.
    const ui::Rect frame = panel->convertRectTo(panel->bounds(), nullptr);
    const ui::Color white = ui::Color::white(1);
    EXPECT_TRUE(near(pixel(shot, {frame.x() + 5, frame.y() + 5}), white));
    EXPECT_TRUE(near(pixel(shot, {frame.maxX() - 5, frame.maxY() - 5}), white));
    EXPECT_TRUE(near(pixel(shot, {frame.midX(), frame.y() + 43.16}), ui::Color::rgb(241, 241, 241)))
        << "the rule";
    // Ends 37.65 points below the panel's top, above the rule at 43.16, so the rule cannot be
    // counted among the letters.
    const ui::Rect caption{frame.x() + 20, frame.y() + 13.65, 300, 24};
    EXPECT_GT(
        count(caption, [](const gfx::Color& c) { return c.red < 0.5 && c.green < 0.5 && c.blue < 0.5; }), 50u)
        << "the caption's letters";
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ui::Rect button{frame.x() + HNPShareView::kButtonX[i], frame.y() + HNPShareView::kButtonY,
            HNPShareView::kButtonSize, HNPShareView::kButtonSize};
        // Counting with a condition that holds for each pixel gives the area under the same
        // rounding as the drawn count. With 100 pixels in all, at least 26 must differ from white.
        const size_t all = count(button, [](const gfx::Color&) { return true; });
        const size_t drawn = count(button, [&](const gfx::Color& c) { return !near(c, white); });
        EXPECT_GT(drawn, all / 4) << "the icon";
    }
}

} // namespace
