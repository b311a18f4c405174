#include "uikit/feedback/ProgressOfValue.h"
#include "uikit/feedback/ProgressView.h"
#include "uikit/feedback/TRMProgressView.h"

#include "core/util/QLLocalizable.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/TextMeasure.h"
#include "support/VelmoraTest.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

class ProgressBarsTest : public velmora::test::VelmoraTest {
protected:
    // A plain bar: no stroke, no inner shadow, flat, not animated.
    static std::shared_ptr<TRMProgressView> plainBar(double width, gfx::Color color = {0.1, 0.2, 0.6, 1})
    {
        auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, width, 20});
        bar->setAnimate(false);
        bar->setFlat(true);
        bar->setShowStroke(false);
        bar->setShowBackgroundInnerShadow(false);
        bar->setColor(color);
        return bar;
    }
    static double lightness(const gfx::Color& c) { return (c.red + c.green + c.blue) / 3; }
    // The lightest and darkest pixels of a region.
    static std::pair<double, double> range(const gfx::Image& image, int x0, int y0, int x1, int y1)
    {
        double low = 1, high = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double l = lightness(image.pixel(x, y));
                low = std::min(low, l);
                high = std::max(high, l);
            }
        return {low, high};
    }
    static std::shared_ptr<ui::Window> shownWindow()
    {
        auto window = std::make_shared<ui::Window>();
        window->setVisible(true);
        return window;
    }
    static bool samePixels(const gfx::Image& a, const gfx::Image& b)
    {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
            return false;
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < a.pixelWidth(); ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y)))
                    return false;
        return true;
    }
};

TEST_F(ProgressBarsTest, AnimatedProgressReachesTheTargetExactlyAndStopsItsTimer)
{
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, 200, 10});
    bar->setProgress(0.5f);
    EXPECT_EQ(bar->progress(), 0);
    EXPECT_TRUE(bar->isAnimatingProgress());
    advance(TRMProgressView::kProgressInterval * 45);
    EXPECT_LT(bar->progress(), 0.5f);
    EXPECT_TRUE(bar->isAnimatingProgress());
    advance(TRMProgressView::kProgressInterval * 6);
    EXPECT_EQ(bar->progress(), 0.5f);
    EXPECT_FALSE(bar->isAnimatingProgress());

    // Back down, and a new target while moving replaces the old one.
    bar->setProgress(0.2f);
    advance(TRMProgressView::kProgressInterval * 10);
    bar->setProgress(0.45f);
    advance(TRMProgressView::kProgressInterval * 40);
    EXPECT_EQ(bar->progress(), 0.45f);
    EXPECT_FALSE(bar->isAnimatingProgress());

    bar->setAnimate(false);
    bar->setProgress(0.8f);
    EXPECT_EQ(bar->progress(), 0.8f);
}

TEST_F(ProgressBarsTest, FarOrUnusableTargetsStillEndTheAnimation)
{
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, 200, 10});
    for (float target : {2e9f, -5.0f, 0.3f, std::nanf("")}) {
        SCOPED_TRACE(target);
        bar->setProgress(target);
        advance(TRMProgressView::kProgressInterval * 210);
        EXPECT_FALSE(bar->isAnimatingProgress());
        EXPECT_EQ(bar->progress(), std::isnan(target) ? 0.0f : target);
    }
}

// The stripes travel one stripe width a second, as they always did, in 25 redraws of 2 points each,
// and wrap to the same picture one width back without standing still for a tick.
TEST_F(ProgressBarsTest, StripesTravelFiftyPointsASecondInTwentyFiveRedraws)
{
    std::vector<float> offsets;
    auto window = shownWindow();
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, 200, 10});
    window->addSubview(bar);
    bar->setAnimate(false);
    bar->setProgress(0.5f);
    ui::Screen::setDisplayAreaHook(
        [&](const std::optional<gfx::Rect>&) { offsets.push_back(bar->offset()); });
    bar->setAnimate(true);
    // A second YES keeps the running timer instead of doubling the speed.
    bar->setAnimate(true);
    advance(1.001);
    ASSERT_EQ(offsets.size(), 25u) << "redraws in a second";
    float travelled = 0, last = 0;
    for (float offset : offsets) {
        EXPECT_GT(offset, -50);
        EXPECT_LE(offset, 0);
        const float step = offset - last;
        EXPECT_EQ(step < 0 ? step + 50 : step, 2) << "a tick from " << last << " to " << offset;
        travelled += step < 0 ? step + 50 : step;
        last = offset;
    }
    EXPECT_EQ(travelled, 50);
    ui::Screen::setDisplayHook(nullptr);

    struct Wrap {
        int32_t type;
        float from, to;
    };
    for (const Wrap& wrap : {Wrap{0, -3, -1}, Wrap{0, -1, -49}, Wrap{0, -2, 0}, Wrap{0, 0, -48},
             Wrap{1, -1, -14}, Wrap{1, 0, -13}}) {
        bar->setType(wrap.type);
        bar->setOffset(wrap.from);
        bar->incrementOffset();
        EXPECT_EQ(bar->offset(), wrap.to) << "type " << wrap.type << " from " << wrap.from;
    }

    bar->setAnimate(false);
    EXPECT_FALSE(bar->isStriping());
    const float offset = bar->offset();
    advance(1);
    EXPECT_EQ(bar->offset(), offset);
    window->setVisible(false);
}

// The stripes tick only while the bar can be seen: once its screen is left (the tab or page taken
// out of the window), the window hidden, or the bar or a view above it hidden or transparent, no
// tick moves them and no timer stays behind; back on screen they move again.
TEST_F(ProgressBarsTest, StripesMoveOnlyWhileTheBarIsOnScreen)
{
    using Change = std::function<void(ui::Window&, ui::View & page, ui::View & bar)>;
    struct Case {
        const char* name;
        Change leave;
        Change back;
    };
    const Case cases[] = {
        {"page leaves the window", [](ui::Window&, ui::View& page, ui::View&) { page.removeFromSuperview(); },
            [](ui::Window& window, ui::View& page, ui::View&) { window.addSubview(page.sharedView()); }},
        {"window hidden", [](ui::Window& window, ui::View&, ui::View&) { window.setVisible(false); },
            [](ui::Window& window, ui::View&, ui::View&) { window.setVisible(true); }},
        {"page hidden", [](ui::Window&, ui::View& page, ui::View&) { page.setHidden(true); },
            [](ui::Window&, ui::View& page, ui::View&) { page.setHidden(false); }},
        {"page transparent", [](ui::Window&, ui::View& page, ui::View&) { page.setAlpha(0); },
            [](ui::Window&, ui::View& page, ui::View&) { page.setAlpha(1); }},
        {"bar hidden", [](ui::Window&, ui::View&, ui::View& bar) { bar.setHidden(true); },
            [](ui::Window&, ui::View&, ui::View& bar) { bar.setHidden(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = shownWindow();
        auto page = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(page);
        auto bar = std::make_shared<TRMProgressView>(ui::Rect{20, 30, 200, 10});
        page->addSubview(bar);
        bar->setAnimate(true);
        EXPECT_TRUE(bar->isStriping());
        advance(TRMProgressView::kStripeInterval * 3 + 0.001);
        EXPECT_EQ(bar->offset(), -50 + 3 * TRMProgressView::kStripeStep);

        c.leave(*window, *page, *bar);
        advance(5);
        EXPECT_EQ(bar->offset(), -50 + 3 * TRMProgressView::kStripeStep);
        EXPECT_FALSE(bar->isStriping());
        EXPECT_LT(loop().nextDueIn(), 0);

        // Back on screen: the window draws the bar again, which starts its stripes.
        c.back(*window, *page, *bar);
        (void)ui::Application::shared().snapshot(1);
        EXPECT_TRUE(bar->isStriping());
        advance(TRMProgressView::kStripeInterval * 2 + 0.001);
        EXPECT_EQ(bar->offset(), -50 + 5 * TRMProgressView::kStripeStep);
        window->setVisible(false);
    }
}

// A tick asks the window to draw again only the bar's own rectangle, in screen points, wherever the
// bar sits (here in a scrolled list inside a page).
TEST_F(ProgressBarsTest, ATickRedrawsOnlyTheBar)
{
    std::vector<std::optional<gfx::Rect>> asked;
    ui::Screen::setDisplayAreaHook([&asked](const std::optional<gfx::Rect>& area) { asked.push_back(area); });
    auto window = shownWindow();
    auto page = std::make_shared<ui::View>(ui::Rect{0, 64, 375, 603});
    window->addSubview(page);
    page->setBounds({0, 100, 375, 603});
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{57, 150, 180, 10});
    page->addSubview(bar);
    bar->setAnimate(true);
    bar->setProgress(0.5f);
    advance(0.501);
    asked.clear();
    advance(TRMProgressView::kStripeInterval * 3);
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& area : asked) {
        ASSERT_TRUE(area);
        EXPECT_EQ(*area, (gfx::Rect{57, 114, 180, 10}));
    }
    ui::Screen::setDisplayHook(nullptr);
    window->setVisible(false);
}

// An empty or full bar, or one of a type without stripes, looks the same at every tick: its ticks
// ask for no frame. Stripes and bands ask for one at each tick.
TEST_F(ProgressBarsTest, ATickRedrawsNothingWhenNoStripesShow)
{
    struct Case {
        const char* name;
        float progress;
        int32_t type;
        size_t redraws;
    };
    for (const Case& c : {Case{"empty", 0, 0, 0}, Case{"full", 1, 0, 0}, Case{"plain type", 0.5f, 2, 0},
             Case{"stripes", 0.5f, 0, 25}, Case{"bands", 0.5f, 1, 25}}) {
        SCOPED_TRACE(c.name);
        size_t asked = 0;
        auto window = shownWindow();
        auto bar = std::make_shared<TRMProgressView>(ui::Rect{20, 30, 200, 10});
        window->addSubview(bar);
        bar->setAnimate(false);
        bar->setProgress(c.progress);
        bar->setType(c.type);
        bar->setAnimate(true);
        ui::Screen::setDisplayAreaHook([&asked](const std::optional<gfx::Rect>&) { ++asked; });
        advance(1.001);
        EXPECT_TRUE(bar->isStriping());
        EXPECT_EQ(asked, c.redraws);
        ui::Screen::setDisplayHook(nullptr);
        window->setVisible(false);
    }
}

// A tick draws the bar's rectangle again, and the labels beside it whose ink may reach into it: none
// of their texts, nor the bar's percentage, is laid out again when it has not changed.
TEST_F(ProgressBarsTest, ATickLaysOutNoTextAgain)
{
    auto window = shownWindow();
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{57, 150, 180, 14});
    window->addSubview(bar);
    for (const auto& [text, frame] : {std::pair<const char*, ui::Rect>{"Lv.3", {10, 150, 40, 14}},
             {"还差 120 经验", {245, 150, 120, 14}}, {"等级", {57, 134, 60, 14}}}) {
        auto label = std::make_shared<ui::Label>(frame);
        label->setText(text);
        window->addSubview(label);
    }
    bar->setAnimate(true);
    bar->setProgress(0.5f);
    advance(1);
    ASSERT_FALSE(bar->isAnimatingProgress());
    gfx::BitmapCanvas canvas({375, 667}, 2);
    ui::ViewRenderer::drawSubview(*window, canvas.painter());

    const size_t before = gfx::laidOutTextCount();
    for (int tick = 0; tick < 5; ++tick) {
        const float offset = bar->offset();
        advance(TRMProgressView::kStripeInterval);
        EXPECT_NE(bar->offset(), offset) << "the stripes move";
        gfx::Painter& painter = canvas.painter();
        painter.save();
        painter.clipToRect(bar->frame());
        ui::ViewRenderer::drawSubview(*window, painter);
        painter.restore();
    }
    EXPECT_EQ(gfx::laidOutTextCount(), before) << "texts laid out again at the ticks";
    window->setVisible(false);
}

// A striping bar draws its shapes and text once per position of the stripes, a period's worth, and
// every later tick shows the picture it kept, pixel for pixel what drawing it would give, wherever the
// bar falls within a pixel. Any change to what it shows draws it again.
TEST_F(ProgressBarsTest, AStripingBarDrawsEachPositionOnceAndShowsItsPictureAfter)
{
    auto window = shownWindow();
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{57.3, 150.6, 180, 10});
    window->addSubview(bar);
    bar->setFlat(true);
    bar->setShowStroke(false);
    bar->setShowBackgroundInnerShadow(false);
    bar->setBackground(ui::Color::rgb(239, 239, 239));
    bar->setColor(ui::Color::rgb(27, 206, 0));
    bar->setAnimate(true);
    bar->setProgress(0.6f);
    advance(1);
    ASSERT_FALSE(bar->isAnimatingProgress());
    ASSERT_TRUE(bar->isStriping());

    // The same bar drawn each time, at the same stripes' position.
    auto twin = std::make_shared<TRMProgressView>(bar->frame());
    twin->setAnimate(false);
    twin->setFlat(true);
    twin->setShowStroke(false);
    twin->setShowBackgroundInnerShadow(false);
    twin->setBackground(ui::Color::rgb(239, 239, 239));
    twin->setColor(ui::Color::rgb(27, 206, 0));
    twin->setProgress(0.6f);

    auto draw = [](ui::View& view) {
        gfx::BitmapCanvas canvas({300, 200}, 2);
        canvas.painter().setFillColor(gfx::Color::white(1));
        canvas.painter().fillRect({0, 0, 300, 200});
        ui::ViewRenderer::drawSubview(view, canvas.painter());
        return canvas.takeImage();
    };
    const uint64_t before = bar->barDrawings();
    int compared = 0;
    for (int tick = 0; tick < 60; ++tick) {
        advance(TRMProgressView::kStripeInterval);
        const gfx::Image shown = draw(*bar);
        if (tick % 7 != 0)
            continue;
        twin->setOffset(bar->offset());
        const gfx::Image drawn = draw(*twin);
        double worst = 0;
        for (int y = 290; y < 330; ++y)
            for (int x = 100; x < 490; ++x) {
                const gfx::Color a = shown.pixel(x, y), b = drawn.pixel(x, y);
                worst = std::max({worst, std::fabs(a.red - b.red), std::fabs(a.green - b.green),
                    std::fabs(a.blue - b.blue)});
            }
        EXPECT_LE(worst, 2.5 / 255) << "at offset " << bar->offset();
        ++compared;
    }
    EXPECT_GT(compared, 5);
    EXPECT_EQ(bar->barDrawings() - before, 50 / TRMProgressView::kStripeStep)
        << "one drawing per position of the stripes";

    // A change to what the bar shows is drawn, and kept again.
    for (const auto& change : std::vector<std::function<void()>>{[&] { bar->overrideProgressText("3/5"); },
             [&] { bar->setColor(ui::Color::rgb(200, 0, 0)); },
             [&] {
                 bar->setFrame({57.3, 150.6, 120, 10});
             }}) {
        change();
        const uint64_t kept = bar->barDrawings();
        (void)draw(*bar);
        EXPECT_EQ(bar->barDrawings(), kept + 1) << "the change drawn";
        (void)draw(*bar);
        EXPECT_EQ(bar->barDrawings(), kept + 1) << "the change kept";
    }
    window->setVisible(false);
}

TEST_F(ProgressBarsTest, StripeWidthFollowsTheTypeWhateverIsSet)
{
    TRMProgressView bar;
    for (int type : {0, 1, 2, -1}) {
        bar.setType(type);
        bar.setStripeWidth(7);
        EXPECT_EQ(bar.stripeWidth(), type == 1 ? 15 : 50) << type;
    }
}

TEST_F(ProgressBarsTest, DefaultsOfUnsetSwitches)
{
    TRMProgressView bar({0, 0, 100, 12});
    EXPECT_TRUE(bar.animate());
    EXPECT_TRUE(bar.showStroke());
    EXPECT_TRUE(bar.showText());
    EXPECT_FALSE(bar.flat());
    EXPECT_EQ(bar.borderRadius(), 6);
    EXPECT_FALSE(bar.outerStrokeWidth());
    EXPECT_EQ(bar.backgroundColor(), ui::Color::clear());
}

TEST_F(ProgressBarsTest, TimersEndWithTheBar)
{
    std::weak_ptr<TRMProgressView> weak;
    {
        auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, 200, 10});
        bar->setAnimate(true);
        bar->setProgress(0.7f);
        weak = bar;
        advance(0.1);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_LT(loop().nextDueIn(), 0);
}

TEST_F(ProgressBarsTest, RenderedBarShowsStripesAndItsPercentage)
{
    auto bar = plainBar(200);
    bar->setProgress(0.9f);
    const gfx::Image image = ui::ViewRenderer::image(*bar, 1);
    // The first stripe crosses the middle line from x 6.25 to 31.25; the next starts at 56.25.
    const double stripe = lightness(image.pixel(18, 10));
    const double fill = lightness(image.pixel(45, 10));
    EXPECT_GT(stripe, fill + 0.1);
    // "90%" in white at the right end of the dark fill.
    EXPECT_GT(range(image, 150, 4, 174, 16).second, 0.6);
    // Nothing right of the fill but the background.
    EXPECT_NEAR(lightness(image.pixel(190, 10)), 0.51, 0.02);
}

TEST_F(ProgressBarsTest, TextColourFollowsTheFillsLightness)
{
    const struct {
        gfx::Color color;
        bool darkText;
    } cases[] = {{{0.1, 0.2, 0.6, 1}, false}, {{1, 1, 0.6, 1}, true}};
    for (const auto& c : cases) {
        auto bar = plainBar(200, c.color);
        bar->setType(2);
        bar->setProgress(0.9f);
        auto [low, high] = range(ui::ViewRenderer::image(*bar, 1), 150, 4, 174, 16);
        if (c.darkText)
            EXPECT_LT(low, 0.5);
        else
            EXPECT_GT(high, 0.6);
    }
}

TEST_F(ProgressBarsTest, NoTextOnNarrowBarsAndNoStripesWhenFull)
{
    // The percentage is drawn only on a fill wider than 40 points: an empty override looks the same.
    for (double width : {40.0, 41.0, 120.0}) {
        auto bar = plainBar(width);
        bar->setProgress(1.0f);
        const gfx::Image withText = ui::ViewRenderer::image(*bar, 1);
        bar->overrideProgressText("");
        const bool same = samePixels(withText, ui::ViewRenderer::image(*bar, 1));
        // A 41-point bar is 40 wide once inset for the text.
        EXPECT_EQ(same, width <= 41) << width;
    }
    for (float progress : {1.0f, 0.99f}) {
        auto bar = plainBar(200);
        bar->setShowText(false);
        bar->setProgress(progress);
        const gfx::Image striped = ui::ViewRenderer::image(*bar, 1);
        bar->setType(2);
        EXPECT_EQ(samePixels(striped, ui::ViewRenderer::image(*bar, 1)), progress == 1.0f) << progress;
    }
}

TEST_F(ProgressBarsTest, ProgressFarAboveOneDrawsAsAnyOverfullBar)
{
    // Experience far beyond the next grade: the bar shows full, its stripes do not run on for ever.
    auto overfull = plainBar(200);
    overfull->setProgress(5);
    auto huge = plainBar(200);
    huge->setProgress(1e9f);
    const gfx::Image a = ui::ViewRenderer::image(*overfull, 1), b = ui::ViewRenderer::image(*huge, 1);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            differing += !(a.pixel(x, y) == b.pixel(x, y));
    EXPECT_EQ(differing, 0);
}

TEST_F(ProgressBarsTest, InnerShadowDarkensTheTopEdgeOnly)
{
    auto bar = plainBar(200);
    bar->setShowBackgroundInnerShadow(true);
    const gfx::Image image = ui::ViewRenderer::image(*bar, 2);
    EXPECT_LT(lightness(image.pixel(200, 3)), 0.45);
    EXPECT_NEAR(lightness(image.pixel(200, 36)), 0.51, 0.03);
}

TEST_F(ProgressBarsTest, UploadCaptionAndValueBar)
{
    ProgressView upload({0, 0, 100, 100});
    upload.Setprograss(0.376f);
    EXPECT_EQ(upload.PercentageLab()->text(), QLLocalizable::localizedString("上传中...") + " 38%");
    EXPECT_EQ(upload.PercentageLab()->frame(), (ui::Rect{0, 0, 375 - 30, 30}));

    auto value = std::make_shared<ProgressOfValue>(ui::Rect{0, 0, 300, 20});
    value->SetProgressWidthValue(120, "40%");
    value->SetProgressWidthValue(0, "41%");
    value->layoutIfNeeded();
    EXPECT_EQ(value->ProgressView()->frame(), (ui::Rect{0, 8.1, 120, 3.8}));
    EXPECT_EQ(value->ProgressLab()->text(), "41%");
    EXPECT_EQ(value->ProgressLab()->frame(), (ui::Rect{220, 0, 80, 20}));
}

} // namespace
