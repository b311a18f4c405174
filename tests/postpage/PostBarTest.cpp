/*
 * Drives the bar under a post and the file preview page inside a shown window, so that frames,
 * drawn text and taps are read from laid-out views. PostBarTest builds a navigation stack over a
 * plain controller, and showBar adds a bar to that controller's view. PreviewTest reuses the
 * stack: it writes files into the test's home folder and pushes a preview for each path. The tree
 * has to settle after a change before anything is measured, and a preview also has to be idle,
 * since its content comes after the push.
 */
#include "support/UIDriver.h"

#include "postpage/page/PreviewVC.h"
#include "postpage/public/PostZanAndReplyView.h"
#include "postpage/public/PostpageScreens.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

using namespace velmora::test;

namespace {

// Keeps the titles in the order of the taps. An absent title is stored as nullopt, so a tap on an
// unnamed button would still show up in the list.
struct Heard : PostZanAndReplyViewDelegate {
    std::vector<std::optional<std::string>> titles;
    void postZanAndReplyView(PostZanAndReplyView& /*view*/, const std::optional<std::string>& title,
        ui::Button& /*sender*/) override
    {
        titles.push_back(title);
    }
};

class PostBarTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The expected titles, the field's prompt and the first badge texts are Chinese, so the
        // language is fixed before a view is built.
        QLLocalizable::initUserLanguageToChinese();
        page = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(page);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    std::shared_ptr<PostZanAndReplyView> showBar()
    {
        // The bar starts at 667 - 49 - 64 = 554 in the page's view. Its width of 375 and height of
        // 49 are what the expected frames in the layout test are worked out from.
        auto bar = std::make_shared<PostZanAndReplyView>(ui::Rect{0, 667 - 49 - 64, 375, 49});
        page->view()->addSubview(bar);
        ui.settle();
        return bar;
    }

    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(PostBarTest, IconsSitFromTheRightEdgeAndTheFieldTakesTheRest)
{
    auto bar = showBar();
    // Icons are 20 wide and 40 apart, counted from the right: 375 - 15 - 20 = 340, then 300 and
    // 260. They are centred in the height, (49 - 20) / 2 = 14.5. The field takes what is left,
    // from 15 to 245, which is 15 short of the count icon.
    EXPECT_EQ(bar->shareBtn()->frame(), (ui::Rect{340, 14.5, 20, 20}));
    EXPECT_EQ(bar->colloctBtn()->frame(), (ui::Rect{300, 14.5, 20, 20}));
    EXPECT_EQ(bar->replyCountBtn()->frame(), (ui::Rect{260, 14.5, 20, 20}));
    EXPECT_EQ(bar->replyBtn()->frame(), (ui::Rect{15, 8, 230, 33}));
    EXPECT_EQ(bar->replyBtn()->currentTitle(), "我也来说一句...");
    // The badge is a child of the count button, so its own frame is in that button's coordinates.
    EXPECT_EQ(bar->replyNumlabel()->superview(), bar->replyCountBtn());
    EXPECT_TRUE(bar->replyNumlabel()->isHidden());
    EXPECT_EQ(bar->zanBtn, nullptr);
}

TEST_F(PostBarTest, BadgeShowsTheCountAtItsWidth)
{
    auto bar = showBar();
    struct Case {
        const char* language;
        int n;
        bool hidden;
        const char* text;
        // A lower bound; the upper one comes from the distance to the collect button.
        double width;
    };
    // In order: every badge hangs over the icon's corner, is at least its width and shows its whole
    // text, and ends clear of the collect button ("15021" used to run into the star); counts from a
    // thousand show in the language's unit: tens of thousands in Chinese and Tibetan, thousands in
    // English ("0.12×10K" read as nothing an English reader says).
    const Case cases[] = {
        {"zh-Hans", 0, true, "0", 15},
        {"zh-Hans", 1, false, "1", 15},
        {"zh-Hans", 10, false, "10", 20},
        {"zh-Hans", 100, false, "100", 25},
        {"zh-Hans", 1234, false, "0.12万", 25},
        {"zh-Hans", 5, false, "5", 15},
        {"zh-Hans", 12345, false, "1.2万", 25},
        {"zh-Hans", 15021, false, "1.5万", 25},
        {"zh-Hans", 999999, false, "100万", 25},
        {"zh-Hans", 12345678, false, "0.1亿", 25},
        {"zh-Hans", -3, true, "-3", 15},
        {"en", 1234, false, "1.2K", 25},
        {"en", 15021, false, "15.0K", 25},
        {"en", 999, false, "999", 25},
        {"bo-CN", 1234, false, "ཁྲི་0.12", 25},
        {"bo-CN", 15021, false, "ཁྲི་1.5", 25},
    };
    // One bar goes through all the cases, so a count has to undo what the one before it left: 1
    // shows the badge that 0 hid, and -3 hides it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n));
        // The language comes before the count, because the text is checked right after
        // setReplyNum.
        QLLocalizable::setUserlanguage(c.language);
        bar->setReplyNum(c.n);
        EXPECT_EQ(bar->replyNum(), c.n);
        EXPECT_EQ(bar->replyNumlabel()->isHidden(), c.hidden);
        EXPECT_EQ(bar->replyNumlabel()->text(), c.text);
        const auto badge = bar->replyNumlabel();
        // Over the icon's corner, as high as its letters need (12 at least).
        EXPECT_EQ(badge->frame().minX(), 13);
        // With the least height of 12 the badge reaches from -5 to 7, partly above the icon.
        EXPECT_EQ(badge->frame().midY(), 1);
        EXPECT_GE(badge->frame().height(), 12);
        EXPECT_GE(badge->frame().width(), c.width);
        if (!c.hidden) {
            // The two views have different parents, so both are compared through ui.frameOf. The
            // badge starts at 260 + 13 = 273 and the collect button at 300, so with the gap of 2
            // it can be 25 wide at most.
            EXPECT_LE(ui.frameOf(*badge).maxX() + 2, ui.frameOf(*bar->colloctBtn()).minX());
            const auto drawn = badge->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut);
            EXPECT_GE(drawn->ink.minX(), 0);
            EXPECT_LE(drawn->ink.maxX(), badge->bounds().width());
            // The letters' box lies inside the badge's rounded ends ("ཁྲི" lost its top to the corner).
            const double r = badge->cornerRadius();
            const ui::Rect b = badge->bounds();
            for (const ui::Point corner : {ui::Point{drawn->ink.minX(), drawn->ink.minY()},
                     ui::Point{drawn->ink.maxX(), drawn->ink.minY()},
                     ui::Point{drawn->ink.minX(), drawn->ink.maxY()},
                     ui::Point{drawn->ink.maxX(), drawn->ink.maxY()}}) {
                // How far the corner lies beyond the straight middle part, 0 when it is inside it.
                // With r = 6 and a width of 25, a corner at x = 4 gives dx = 2; with dy = 5 that
                // makes 4 + 25 = 29, within r * r = 36.
                const double dx = std::max(0.0, std::max(r - corner.x, corner.x - (b.width() - r)));
                const double dy = std::max(0.0, std::max(r - corner.y, corner.y - (b.height() - r)));
                EXPECT_LE(dx * dx + dy * dy, r * r) << corner.x << ", " << corner.y;
            }
        }
    }
    // The language is not part of the bar and outlives it, so it is put back.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PostBarTest, TapsNameTheirElementAndCollectFollowsItsSelection)
{
    auto bar = showBar();
    auto heard = std::make_shared<Heard>();
    bar->setDelegate(heard);

    ASSERT_TRUE(ui.tap(bar->replyBtn()));
    ASSERT_TRUE(ui.tap(bar->replyCountBtn()));
    ASSERT_TRUE(ui.tap(bar->colloctBtn()));
    // The same button gives "收藏" before this line and "已收藏" after it; the title follows the
    // selected state at the time of the tap.
    bar->colloctBtn()->setSelected(true);
    ASSERT_TRUE(ui.tap(bar->colloctBtn()));
    ASSERT_TRUE(ui.tap(bar->shareBtn()));
    const std::vector<std::optional<std::string>> expected = {"reply", "评论数", "收藏", "已收藏", "分享"};
    EXPECT_EQ(heard->titles, expected);

    // The page's own praise button (tag 0) and a stranger.
    auto praise = ui::Button::make();
    EXPECT_EQ(PostZanAndReplyView::titleForButton(*praise), "zan");
    praise->setTag(7);
    EXPECT_EQ(PostZanAndReplyView::titleForButton(*praise), std::nullopt);

    // A delegate gone hears nothing, and the bar does not mind.
    heard.reset();
    EXPECT_TRUE(ui.tap(bar->shareBtn()));
}

class PreviewTest : public PostBarTest {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = home() + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a preview reads it. Binary mode keeps zero bytes and line ends as they
        // are.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::shared_ptr<PreviewVC> open(const std::string& path)
    {
        auto preview = std::make_shared<PreviewVC>(path);
        nav->pushViewController(preview, false);
        ui.settle();
        // The wait lets the file's content arrive; the second settle lays out what it changed.
        waitUntilIdle();
        ui.settle();
        return preview;
    }
};

TEST_F(PreviewTest, PicturesTextAndOtherFilesEachShowTheirWay)
{
    const auto png = gfx::Image::solidColor(gfx::Color::rgb(200, 30, 30), {40, 30}).pngData();
    ASSERT_TRUE(png);
    const std::string picture = write("photo.png", *png);
    // A long text is cut inside a three-byte character: the half character is dropped. Short lines
    // keep its layout cheap; one unbroken line of half a megabyte costs the text engine seconds.
    std::string longText;
    // Stops one byte below the limit, so just the first of the three bytes of "汉" would still fit.
    // Lines are 79 letters and a break.
    while (longText.size() < PreviewVC::kMaxTextBytes - 1)
        longText += longText.size() % 80 == 79 ? '\n' : 'a';
    const std::string kept = longText;
    longText += "汉字";
    const std::string text = write("readme.txt", "第一行\nsecond line\n");
    const std::string cut = write("long.log", longText);
    // The length is given because the literal holds zero bytes, which would end it early. 12 +
    // 2000 = 2012 bytes are 1.96 KB, shown as "2.0 KB".
    const std::string binary
        = write("setup.apk", std::string("PK\x03\x04\0\0binary", 12) + std::string(2000, 'x'));
    const std::string empty = write("empty.doc", "");

    auto shown = open(picture);
    EXPECT_EQ(shown->shownKind(), ui::PreviewKind::Picture);
    EXPECT_FALSE(shown->imageView()->isHidden());
    EXPECT_EQ(shown->imageView()->image().size(), (gfx::Size{40, 30}));
    EXPECT_EQ(shown->imageView()->frame(), shown->view()->bounds());

    struct Case {
        std::string path;
        ui::PreviewKind kind;
        std::string shown; // the text, or the name and size of a file
    };
    // An empty document and a path without a file both end up as a file of 0 B, not as an error.
    const Case cases[] = {
        {text, ui::PreviewKind::Text, "第一行\nsecond line\n"},
        {cut, ui::PreviewKind::Text, kept},
        {binary, ui::PreviewKind::File, "setup.apk 2.0 KB"},
        {empty, ui::PreviewKind::File, "empty.doc 0 B"},
        {home() + "/missing.pdf", ui::PreviewKind::File, "missing.pdf 0 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Takes the last preview off first, so each case opens over the plain page.
        nav->popViewController(false);
        ui.settle();
        auto preview = open(c.path);
        EXPECT_EQ(preview->shownKind(), c.kind);
        EXPECT_TRUE(preview->imageView()->isHidden());
        if (c.kind == ui::PreviewKind::Text) {
            EXPECT_EQ(preview->textView()->text(), c.shown);
            EXPECT_FALSE(preview->textView()->editable);
        } else {
            EXPECT_TRUE(preview->textView()->isHidden());
            EXPECT_EQ(preview->nameLabel()->text() + " " + preview->sizeLabel()->text(), c.shown);
            EXPECT_NE(ui.findText(preview->nameLabel()->text()), nullptr);
        }
    }
}

TEST_F(PreviewTest, OpensByRouteAndSwipeBackIsOffOnlyWhileItShows)
{
    // Has to come before the router is asked for the preview's route.
    postpage::registerScreens();
    // The recognizer belongs to the navigation controller, not to the preview, so what the preview
    // switches off has to be switched on again when it leaves.
    auto swipe = nav->interactivePopGestureRecognizer();
    ScreenRouter::shared().open(routes::kFilePreview, {{"url", write("a.txt", "hello")}}, page);
    ui.settle();
    waitUntilIdle();
    ui.settle();
    auto preview = std::dynamic_pointer_cast<PreviewVC>(nav->topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->shownKind(), ui::PreviewKind::Text);
    EXPECT_EQ(preview->shownPath(), home() + "/a.txt");
    EXPECT_EQ(preview->navigationItem().title(), "a.txt");
    EXPECT_FALSE(swipe->enabled);

    nav->popViewController(false);
    ui.settle();
    EXPECT_TRUE(swipe->enabled);
}

TEST(PreviewSizeText, ReadsInBinaryUnits)
{
    // Below 1024 the number stays whole; above it there is one decimal: 1536 / 1024 = 1.5.
    EXPECT_EQ(ui::PreviewController::sizeText(0), "0 B");
    EXPECT_EQ(ui::PreviewController::sizeText(1023), "1023 B");
    EXPECT_EQ(ui::PreviewController::sizeText(1536), "1.5 KB");
    // 3LL makes the product 64 bits wide; 3221225472 does not fit into a 32-bit int.
    EXPECT_EQ(ui::PreviewController::sizeText(3LL * 1024 * 1024 * 1024), "3.0 GB");
}

} // namespace
