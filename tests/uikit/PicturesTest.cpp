/*
 * Checks the zooming picture page, its thin progress bar and the full-screen viewer that pages
 * through several pictures. PicturesTest sets a 320 x 480 screen, so expected frames can be plain
 * numbers, and gives pages their pictures directly, through the shared image cache or from the
 * fixture's server. ViewerTest adds a presented viewer whose five pictures are cached beforehand,
 * so its pages need no download. Results that come later are awaited with pumpUntil, and timed
 * ones by advancing the time before looking.
 */
#include "uikit/pictures/DV_ImageZoomView.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/pictures/MZProgressView.h"

#include "core/util/QLLocalizable.h"
#include "kits/PhotoAlbum.h"
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "ui/Screen.h"
#include "ui/UIDriver.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PicturesTest : public velmora::test::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ui::Screen::main().setSize({320, 480});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<DV_ImageZoomView> page()
    {
        auto page = DV_ImageZoomView::make({0, 0, 320, 480});
        window->addSubview(page);
        return page;
    }
    static gfx::Image picture(double width, double height)
    {
        return gfx::Image::solidColor(gfx::Color::rgb(200, 40, 40), {width, height});
    }
    // Serves a PNG under the image host and answers its address.
    std::string servePicture(const std::string& name, double width, double height)
    {
        // Registered without a query, although the page asks with ?is_watermark=2 added: the
        // download test relies on the path alone finding the file.
        server().serveFile("/img/" + name, *picture(width, height).pngData(), "image/png");
        return baseUrl() + "/img/" + name;
    }
    // The text of the HUD over the window, "" when none shows.
    std::string hudText() const
    {
        auto hud = kits::ProgressHUD::HUDForView(window);
        return hud && hud->isShowing() ? hud->labelText() : std::string();
    }
    static std::string text(const char* key) { return QLLocalizable::localizedString(key); }

    std::shared_ptr<ui::Window> window;
    ui::UIDriver ui;
};

// The smaller of the two side ratios sets the scale, and a picture that already fits is not
// enlarged. 1000 x 500 gives 0.32 and 0.96, so 320 x 160; 500 x 2000 gives 0.64 and 0.24, so 120 x
// 480. A zero or negative side yields an empty size.
TEST_F(PicturesTest, FittedSizes)
{
    const struct {
        ui::Size picture, fitted;
    } cases[] = {
        {{300, 200}, {300, 200}},
        {{1000, 500}, {320, 160}},
        {{500, 2000}, {120, 480}},
        {{320, 480}, {320, 480}},
        {{0, 200}, {0, 0}},
        {{300, 0}, {0, 0}},
        {{-5, 10}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DV_ImageZoomView::newSizeByoriginalSize(c.picture, {320, 480}), c.fitted)
            << c.picture.width << "x" << c.picture.height;
}

// The container carries the centring and the image view sits at its origin: (320 - 300) / 2 = 10
// and (480 - 200) / 2 = 140. The second picture replaces the first; fitted to 320 x 160, it starts
// at y 160.
TEST_F(PicturesTest, ShownPictureIsFittedAndCentred)
{
    auto p = page();
    p->setImageViewWithImg(picture(300, 200));
    EXPECT_EQ(p->imageView()->frame(), (ui::Rect{0, 0, 300, 200}));
    EXPECT_EQ(p->containerView()->frame(), (ui::Rect{10, 140, 300, 200}));
    EXPECT_FALSE(p->isViewing());
    p->setImageViewWithImg(picture(1000, 500));
    EXPECT_EQ(p->containerView()->frame(), (ui::Rect{0, 160, 320, 160}));
}

// The parameter is joined with ? when the address has no query and with & when it has one. An
// address that already names is_watermark stays as it is, whatever the value and wherever it
// stands.
TEST_F(PicturesTest, WatermarkRule)
{
    const struct {
        const char* url;
        const char* loaded;
    } cases[] = {
        {"http://h/img/1.jpg", "http://h/img/1.jpg?is_watermark=2"},
        {"http://h/img?id=1", "http://h/img?id=1&is_watermark=2"},
        {"http://h/img?id=1&is_watermark=0", "http://h/img?id=1&is_watermark=0"},
        {"http://h/img/1.jpg?is_watermark=1&w=2", "http://h/img/1.jpg?is_watermark=1&w=2"},
        {"", "?is_watermark=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DV_ImageZoomView::watermarkedUrl(c.url), c.loaded);
}

TEST_F(PicturesTest, CachedPictureShowsAtOnceAndADownloadShowsItsBar)
{
    auto p = page();
    const std::string cached = baseUrl() + "/img/cached.png";
    // Stored under the watermarked address, the one the page looks up; under the plain one the
    // page would not find it and would ask the server.
    kits::ImageCache::shared().store(picture(100, 50), DV_ImageZoomView::watermarkedUrl(cached));
    p->resetViewFrame({0, 0, 320, 480});
    EXPECT_FALSE(p->progress()->isHidden());
    EXPECT_EQ(p->progress()->frame(), (ui::Rect{15, 239, 290, 2}));
    p->uddateImageWithUrl(cached);
    EXPECT_TRUE(p->progress()->isHidden());
    EXPECT_EQ(p->imageView()->frame().size, (ui::Size{100, 50}));
    EXPECT_TRUE(server().requests().empty());

    const std::string url = servePicture("big.png", 2048, 1536);
    p->resetViewFrame({0, 0, 320, 480});
    p->uddateImageWithUrl(url);
    EXPECT_EQ(p->downImgUrl(), url + "?is_watermark=2");
    EXPECT_TRUE(p->image().isNull());
    EXPECT_FALSE(p->progress()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return !p->image().isNull(); }));
    EXPECT_TRUE(p->progress()->isHidden());
    EXPECT_EQ(p->progress()->progress(), 1.0f);
    EXPECT_EQ(p->imageView()->frame().size, (ui::Size{320, 240}));
    EXPECT_TRUE(p->scrollView()->isScrollEnabled());
}

TEST_F(PicturesTest, MissingPictureLeavesTheBarHiddenAndThePageEmpty)
{
    auto p = page();
    p->resetViewFrame({0, 0, 320, 480});
    p->uddateImageWithUrl(baseUrl() + "/img/missing.png");
    ASSERT_TRUE(pumpUntil([&] { return p->progress()->isHidden(); }));
    EXPECT_TRUE(p->image().isNull());
    p->savePicture();
    EXPECT_EQ(hudText(), text("图片未加载完，请稍后！"));
}

// A late reply for an address the page has left must not replace the newer picture; the sizes 10 x
// 10 and 200 x 100 tell the two apart.
TEST_F(PicturesTest, ReusedPageIgnoresTheEarlierAddress)
{
    auto p = page();
    auto earlier
        = server().hold("/img/slow.png", standin::Reply::text(*picture(10, 10).pngData(), "image/png"));
    p->uddateImageWithUrl(baseUrl() + "/img/slow.png");
    // Waits until the first request is on the server, so that the download is really under way
    // when the address changes.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("/img/slow.png").size() == 1; }));
    const std::string second = baseUrl() + "/img/second.png";
    kits::ImageCache::shared().store(picture(200, 100), DV_ImageZoomView::watermarkedUrl(second));
    p->uddateImageWithUrl(second);
    ASSERT_TRUE(pumpUntil([&] { return p->image().size() == ui::Size{200, 100}; }));
    // Released only once the second picture shows; waiting for idle then gives the late reply its
    // chance to overwrite it.
    earlier->release();
    waitUntilIdle();
    EXPECT_EQ(p->image().size(), (ui::Size{200, 100}));
}

// setProgress() limits the value to 0 to 1, turns NaN into 0 and may also lower it;
// setWebViewProgress() ignores a value below the current one, so 0.3 after 0.5 changes nothing.
TEST_F(PicturesTest, BarClampsMovesForwardOnlyAndFades)
{
    MZProgressView bar({0, 0, 100, 2});
    const struct {
        float set, stored;
    } cases[] = {{1.7f, 1}, {-0.2f, 0}, {0.4f, 0.4f}, {NAN, 0}};
    for (const auto& c : cases) {
        bar.setProgress(c.set);
        EXPECT_EQ(bar.progress(), c.stored) << c.set;
    }
    bar.setProgress(0.5f);
    bar.setWebViewProgress(0.3f);
    EXPECT_EQ(bar.progress(), 0.5f);
    bar.setWebViewProgress(0.6f);
    EXPECT_EQ(bar.progress(), 0.6f);

    auto fading = std::make_shared<MZProgressView>(ui::Rect{0, 0, 100, 2});
    // At 1 the bar's alpha is 0 at once, but the progress is kept until the fade time is over.
    // Then the bar is back at 0 and opaque.
    fading->automaticHidden = true;
    fading->setProgress(1);
    EXPECT_EQ(fading->alpha(), 0);
    advance(MZProgressView::kFadeDuration - 0.01);
    EXPECT_EQ(fading->progress(), 1);
    advance(0.01);
    EXPECT_EQ(fading->progress(), 0);
    EXPECT_EQ(fading->alpha(), 1);

    // A full bar draws its inner colour across; an empty one only its empty colour.
    bar.innerColor = gfx::Color::black();
    bar.emptyColor = gfx::Color::white(1);
    bar.setProgress(1.7f);
    EXPECT_EQ(ui::ViewRenderer::image(bar, 1).pixel(99, 1), gfx::Color::black());
    bar.setProgress(-0.2f);
    EXPECT_EQ(ui::ViewRenderer::image(bar, 1).pixel(0, 1), gfx::Color::white(1));
}

// A page at 5 goes back to 1; 1 and the in-between 2.5 both go to 5. isViewing() is true while the
// page is zoomed.
TEST_F(PicturesTest, DoubleTapZoomsToFiveAndBack)
{
    auto p = page();
    p->setImageViewWithImg(picture(300, 200));
    ui::TapGestureRecognizer doubleTap;
    doubleTap.numberOfTapsRequired = 2;
    const struct {
        double before, after;
    } cases[] = {{1, 5}, {5, 1}, {2.5, 5}};
    for (const auto& c : cases) {
        p->scrollView()->setZoomScale(c.before);
        p->TapsAction(doubleTap);
        EXPECT_EQ(p->scrollView()->zoomScale(), c.after) << c.before;
        EXPECT_EQ(p->isViewing(), c.after != 1);
    }
    // Zoomed, the picture fills the page from its corner.
    p->scrollView()->setZoomScale(5);
    EXPECT_EQ(p->containerView()->frame(), (ui::Rect{0, 0, 1500, 1000}));
}

// Turns add to the current one and put the zoom back to 1. Two quarter turns make a half turn,
// whose cosine of -1 is in a and d.
TEST_F(PicturesTest, TurnsAddUpAndTheNextPictureStandsUpright)
{
    auto p = page();
    p->setImageViewWithImg(picture(300, 200));
    p->scrollView()->setZoomScale(3);
    p->rotationAngle(90);
    EXPECT_EQ(p->scrollView()->zoomScale(), 1);
    p->rotationAngle(90);
    const gfx::AffineTransform turned = p->imageView()->transform();
    EXPECT_NEAR(turned.a, -1, 1e-9);
    EXPECT_NEAR(turned.d, -1, 1e-9);
    p->rotationAngle(-90);
    p->rotationAngle(-90);
    // Turning back may leave a rounding remainder, so a nearly upright transform passes too.
    EXPECT_TRUE(
        p->imageView()->transform().isIdentity() || std::fabs(p->imageView()->transform().a - 1) < 1e-9);

    p->rotationAngle(90);
    // A quarter turn is still in force here; a new picture must not inherit it.
    p->setImageViewWithImg(picture(100, 100));
    EXPECT_TRUE(p->imageView()->transform().isIdentity());
}

TEST_F(PicturesTest, SavingTellsHowItWent)
{
    auto p = page();
    p->savePicture();
    EXPECT_EQ(hudText(), text("图片未加载完，请稍后！"));

    p->setImageViewWithImg(picture(300, 200));
    kits::PhotoAlbum::shared().setFailure("disk full");
    p->savePicture();
    ASSERT_TRUE(pumpUntil([&] { return hudText() == text("保存图片失败"); }));
    EXPECT_TRUE(kits::PhotoAlbum::shared().savedFiles().empty());

    kits::PhotoAlbum::shared().setFailure("");
    p->savePicture();
    ASSERT_TRUE(pumpUntil([&] { return hudText() == text("保存图片成功"); }));
    ASSERT_TRUE(pumpUntil([&] { return kits::PhotoAlbum::shared().savedFiles().size() == 1; }));
    EXPECT_EQ(p->hud()->margin(), 10);
    // Gone from the window after three seconds.
    advance(DV_ImageZoomView::kTextDuration + 0.5);
    ui.settle();
    // Asks for the HUD itself, since hudText() would also be empty for one that is merely hidden.
    EXPECT_EQ(kits::ProgressHUD::HUDForView(window), nullptr);
}

class ViewerTest : public PicturesTest {
protected:
    // Presents a viewer over a new root at the given index. The widths run from 200 to 240 in
    // steps of 10, so a page's size tells which picture it holds: index 2 is 220 wide. With
    // stopSave the viewer refuses to save.
    std::shared_ptr<LookPictureVC> present(int index, bool stopSave = false)
    {
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        std::vector<std::string> urls;
        for (int i = 0; i < 5; ++i) {
            const std::string url = baseUrl() + "/img/p" + std::to_string(i) + ".png";
            kits::ImageCache::shared().store(
                picture(200 + i * 10, 150), DV_ImageZoomView::watermarkedUrl(url));
            urls.push_back(url);
        }
        auto viewer = std::make_shared<LookPictureVC>(urls, index, stopSave);
        root->presentViewController(viewer, false);
        ui.settle();
        return viewer;
    }
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ViewerTest, OpensAtTheIndexAndSwipesToTheNextPicture)
{
    auto viewer = present(2);
    EXPECT_EQ(viewer->pageLabel()->text(), "3/5");
    EXPECT_EQ(viewer->img()->currentRow(), 2);
    auto cell = viewer->img()->currentCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->imgName(), viewer->imageStrs()[2]);
    // The page stands upright and fills the screen.
    EXPECT_EQ(ui.frameOf(*cell->page()), (ui::Rect{0, 0, 320, 480}));
    EXPECT_EQ(ui.frameOf(*cell->page()->imageView()).size, (ui::Size{220, 150}));

    bool done = false;
    // A swipe to the left moves on by one row, from 2 to 3; the label counts from 1 and so reads
    // 4/5.
    ui.swipe({250, 240}, {50, 240}, 6, 0.2, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ui.settle();
    EXPECT_EQ(viewer->img()->currentRow(), 3);
    EXPECT_EQ(viewer->pageLabel()->text(), "4/5");
    EXPECT_EQ(ui.frameOf(*viewer->img()->currentCell()->page()), (ui::Rect{0, 0, 320, 480}));
}

TEST_F(ViewerTest, FirstIndexStaysAtTheStart)
{
    auto viewer = present(0);
    EXPECT_EQ(viewer->img()->m_TableView()->contentOffset(), (ui::Point{0, 0}));
    EXPECT_EQ(viewer->pageLabel()->text(), "1/5");
}

// The save button took 44 points whatever its word: the Tibetan one was cut.
TEST_F(ViewerTest, TheSaveButtonShowsItsWordWholeInEveryLanguage)
{
    velmora::test::LongWordsLanguage longWords(home() + "/long-words", {{"保存", "Save picture"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", velmora::test::LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        present(0);
        auto save
            = std::dynamic_pointer_cast<ui::Button>(ui.findText(QLLocalizable::localizedString("保存")));
        ASSERT_TRUE(save);
        const auto drawn = save->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
        const ui::Rect frame = ui.frameOf(*save);
        EXPECT_GE(frame.width(), 44);
        // The button grows to the left from x 316, which is why the page number must be checked
        // for overlap.
        EXPECT_DOUBLE_EQ(frame.maxX(), 316) << "its right edge stays";
        EXPECT_LT(ui.frameOf(*ui.findText("1/5")).maxX(), frame.x()) << "clear of the page number";
        root->dismissViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ViewerTest, RefusedSavingToastsAndLeavesTheAlbumAlone)
{
    auto viewer = present(1, true);
    ASSERT_TRUE(ui.tap(text("保存")));
    EXPECT_TRUE(ui.findText(text("交易频道图片不可以保存")));
    waitUntilIdle();
    EXPECT_TRUE(kits::PhotoAlbum::shared().savedFiles().empty());
}

TEST_F(ViewerTest, SingleTapClosesAndDoubleTapZooms)
{
    auto viewer = present(1);
    auto page = viewer->img()->currentCell()->page();
    const ui::Point middle{160, 240};
    ui.tapAt(middle);
    // Two taps with no time between them count as one double tap, and the first must not close the
    // viewer.
    ui.tapAt(middle);
    ui.settle();
    EXPECT_EQ(page->scrollView()->zoomScale(), 5);
    EXPECT_EQ(root->presentedViewController(), viewer);

    ui.tapAt(middle);
    // A single tap closes only after the interval in which a second tap could follow, so time has
    // to pass. The page is still at 5 here: being zoomed does not prevent closing.
    advance(ui::TapGestureRecognizer::kTapInterval + 0.05);
    ui.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewerTest, LeftThenRightLeavesThePictureUpright)
{
    auto viewer = present(1);
    auto page = viewer->img()->currentCell()->page();
    ASSERT_TRUE(ui.tap(viewer->img()->leftRotationBtn()));
    // b is the sine of the angle: -1 after a quarter turn to the left, 0 again once the right turn
    // has undone it.
    EXPECT_NEAR(page->imageView()->transform().b, -1, 1e-9);
    ASSERT_TRUE(ui.tap(viewer->img()->rightRotationBtn()));
    EXPECT_NEAR(page->imageView()->transform().a, 1, 1e-9);
    EXPECT_NEAR(page->imageView()->transform().b, 0, 1e-9);
}

} // namespace
