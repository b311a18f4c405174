#include "gfx/BitmapCanvas.h"
#include "support/UIDriver.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmora::test::UITest;

class WindowDrawingTest : public UITest { };

// A window over the screen's lower half, red on white, drawn as the screen shows it at each alpha:
// a window faded out (a payment sheet on its way out) shows nothing, as it takes no touch.
TEST_F(WindowDrawingTest, AWindowShowsWithItsOwnAlpha)
{
    struct Case {
        double alpha;
        bool hidden;
        double green; // of the pixel in the window's middle, red throughout
    };
    const Case cases[] = {
        {1, false, 0},
        {0.5, false, 0.5},
        {0, false, 1},
        {1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << (c.hidden ? ", hidden" : ""));
        auto window = std::make_shared<ui::Window>(ui::Rect{0, 300, 375, 367});
        window->setBackgroundColor(ui::Color::rgb(255, 0, 0));
        window->setWindowLevel(100);
        window->setVisible(true);
        window->setAlpha(c.alpha);
        window->setHidden(c.hidden);
        const gfx::Image shot = ui.snapshot();
        const auto at = [&shot](double x, double y) {
            return shot.pixel(static_cast<int>(x * shot.scale()), static_cast<int>(y * shot.scale()));
        };
        EXPECT_NEAR(at(187, 480).red, 1, 0.01);
        EXPECT_NEAR(at(187, 480).green, c.green, 0.01);
        // Above the window the screen stays white.
        EXPECT_NEAR(at(187, 100).green, 1, 0.01);
        window->setVisible(false);
    }
}

// What a failed step says was on screen: each shown window, topmost first, with its screens and texts;
// a window faded out is not on screen.
TEST_F(WindowDrawingTest, TheScreenAsDescribedNamesShownWindowsTheirScreensAndTexts)
{
    auto page = std::make_shared<ui::ViewController>();
    auto title = std::make_shared<ui::Label>(ui::Rect{10, 10, 200, 20});
    title->setText("社区小店");
    page->view()->addSubview(title);
    auto main = velmora::test::keyWindow(page, ui);

    auto sheet = std::make_shared<ui::Window>(ui::Rect{0, 300, 375, 367});
    sheet->setWindowLevel(100);
    auto notice = std::make_shared<ui::Label>(ui::Rect{10, 10, 200, 20});
    notice->setText("星币不足");
    sheet->addSubview(notice);
    sheet->setVisible(true);

    const std::string both = ui.describeScreen();
    EXPECT_EQ(both.find("ui::Window: “星币不足”\nui::Window showing ui::ViewController: “社区小店”"), 0u)
        << both;
    sheet->setAlpha(0);
    EXPECT_EQ(ui.describeScreen(), "ui::Window showing ui::ViewController: “社区小店”");
    main->setVisible(false);
    sheet->setVisible(false);
    EXPECT_EQ(ui.describeScreen(), "no window");
}

// A typed password never reaches the description a failed step prints: a secure field, on a page or in
// an alert, is described by its placeholder whether or not anything was typed in it.
TEST_F(WindowDrawingTest, SecureFieldsAreDescribedWithoutTheirText)
{
    struct Case {
        bool secure;
        std::string typed;
        std::string shown; // what the description holds for the field
    };
    const Case cases[] = {
        {false, "13800000000", "“13800000000”"},
        {false, "", "“手机号”"},
        {true, "s3cret-pass", "“手机号”"},
        {true, "", "“手机号”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.secure ? " (secure)" : ""));
        auto page = std::make_shared<ui::ViewController>();
        auto field = std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30});
        field->setPlaceholder("手机号");
        field->secureTextEntry = c.secure;
        field->setText(c.typed);
        page->view()->addSubview(field);
        auto window = velmora::test::keyWindow(page, ui);
        EXPECT_EQ(ui.describeScreen(), "ui::Window showing ui::ViewController: " + c.shown);
        EXPECT_EQ(UIDriver::textOf(*field), c.shown.substr(3, c.shown.size() - 6));
        window->setVisible(false);
    }

    auto page = std::make_shared<ui::ViewController>();
    auto window = velmora::test::keyWindow(page, ui);
    auto alert = ui::AlertView::make("支付密码", "请输入支付密码", {}, "取消", {"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    alert->show();
    ui.settle();
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    ASSERT_TRUE(ui.tap(alert->textFieldAtIndex(0)));
    ui.type("990011");
    ASSERT_EQ(alert->textFieldAtIndex(0)->text(), "990011");
    const std::string described = ui.describeScreen();
    EXPECT_NE(described.find("请输入支付密码"), std::string::npos) << described;
    EXPECT_EQ(described.find("990011"), std::string::npos) << described;
}

// The window presents a frame when something on screen changed: a change nobody can see (a page not
// in a shown window, under a hidden or transparent view) asks for none; hiding a view on screen does.
TEST_F(WindowDrawingTest, OnlyAChangeThatCanShowAsksForAFrame)
{
    int asked = 0;
    ui::Screen::setDisplayHook([&asked] { ++asked; });
    struct Case {
        std::string name;
        // Builds the tree and returns the change.
        std::function<std::function<void()>()> make;
        bool frame;
    };
    const auto labelIn = [](const std::shared_ptr<ui::View>& parent) {
        auto label = std::make_shared<ui::Label>(ui::Rect{10, 10, 200, 20});
        parent->addSubview(label);
        return label;
    };
    const auto shownWindow = [] {
        auto window = std::make_shared<ui::Window>();
        window->setVisible(true);
        return window;
    };
    std::vector<std::shared_ptr<ui::Window>> windows;
    const Case cases[] = {
        {"a label in a shown window",
            [&] {
                windows.push_back(shownWindow());
                auto label = labelIn(windows.back());
                return std::function<void()>([label] { label->setText("现在"); });
            },
            true},
        {"a label hiding itself in a shown window",
            [&] {
                windows.push_back(shownWindow());
                auto label = labelIn(windows.back());
                return std::function<void()>([label] { label->setHidden(true); });
            },
            true},
        {"a view leaving a shown window",
            [&] {
                windows.push_back(shownWindow());
                auto label = labelIn(windows.back());
                return std::function<void()>([label] { label->removeFromSuperview(); });
            },
            true},
        {"a shown window hiding",
            [&] {
                windows.push_back(shownWindow());
                labelIn(windows.back());
                auto window = windows.back();
                return std::function<void()>([window] { window->setVisible(false); });
            },
            true},
        {"a label in a window never shown",
            [&] {
                windows.push_back(std::make_shared<ui::Window>());
                auto label = labelIn(windows.back());
                return std::function<void()>([label] { label->setText("现在"); });
            },
            false},
        {"a label in a page outside every window",
            [&] {
                auto page = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
                auto label = labelIn(page);
                return std::function<void()>([page, label] { label->setText("现在"); });
            },
            false},
        {"a label under a hidden view",
            [&] {
                windows.push_back(shownWindow());
                auto tab = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
                windows.back()->addSubview(tab);
                tab->setHidden(true);
                auto label = labelIn(tab);
                return std::function<void()>([label] { label->setText("现在"); });
            },
            false},
        {"a label under a transparent view",
            [&] {
                windows.push_back(shownWindow());
                auto sheet = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
                windows.back()->addSubview(sheet);
                sheet->setAlpha(0);
                auto label = labelIn(sheet);
                return std::function<void()>([label] { label->setFrame({20, 20, 100, 20}); });
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto change = c.make();
        asked = 0;
        change();
        EXPECT_EQ(asked > 0, c.frame);
    }
    for (const auto& window : windows)
        window->setVisible(false);
    ui::Screen::setDisplayHook(nullptr);
}

// A view that counts its drawings.
class CountingView : public ui::View {
public:
    using ui::View::View;
    void drawRect(gfx::Painter&, const ui::Rect&) override { ++drawn; }
    int drawn = 0;
};

// A part of the screen drawn alone (the painter clipped to it) draws the views it touches and passes
// over views whose drawing, their subviews' included, lies wholly outside it. A view whose subviews
// reach out of its frame into the part is still drawn.
TEST_F(WindowDrawingTest, APartDrawnAloneDrawsOnlyTheViewsItTouches)
{
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::map<std::string, std::shared_ptr<CountingView>> views;
    const auto add = [&views](const std::string& name, ui::View& parent, ui::Rect frame) {
        auto view = std::make_shared<CountingView>(frame);
        parent.addSubview(view);
        views[name] = view;
        return view;
    };
    add("inside", *window, {20, 100, 200, 10});
    add("beside", *window, {20, 125, 200, 10});
    add("far", *window, {20, 400, 200, 40});
    auto box = add("box", *window, {0, 500, 375, 100});
    // Drawn outside the box, which does not clip.
    add("reaching out", *box, {20, -395, 100, 10});
    auto clipping = add("clipping box", *window, {0, 300, 375, 50});
    clipping->setClipsToBounds(true);
    add("clipped", *clipping, {20, 10, 100, 10});
    // Neither it nor its subviews come near the part.
    auto farBox = add("far box", *window, {0, 600, 375, 60});
    add("far box's child", *farBox, {20, 10, 100, 10});

    gfx::BitmapCanvas canvas({375, 667}, 1);
    canvas.painter().clipToRect({20, 100, 200, 10});
    ui::ViewRenderer::drawSubview(*window, canvas.painter());
    const std::map<std::string, int> expected = {{"inside", 1}, {"beside", 1}, {"far", 0}, {"box", 1},
        {"reaching out", 1}, {"clipping box", 0}, {"clipped", 0}, {"far box", 0}, {"far box's child", 0}};
    for (const auto& [name, count] : expected)
        EXPECT_EQ(views[name]->drawn, count) << name;
}

// A change asked for a rectangle reaches the screen in screen points, through moved and scrolled
// views; a plain change asks for the whole screen.
TEST_F(WindowDrawingTest, AChangedRectangleIsToldInScreenPoints)
{
    std::vector<std::optional<gfx::Rect>> asked;
    ui::Screen::setDisplayAreaHook([&asked](const std::optional<gfx::Rect>& area) { asked.push_back(area); });
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 20, 375, 647});
    window->setVisible(true);
    auto list = std::make_shared<ui::View>(ui::Rect{10, 64, 355, 500});
    window->addSubview(list);
    list->setBounds({0, 300, 355, 500});
    auto row = std::make_shared<ui::View>(ui::Rect{0, 320, 355, 44});
    list->addSubview(row);
    asked.clear();
    row->setNeedsDisplayInRect({5, 6, 100, 10});
    row->setNeedsDisplay();
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_TRUE(asked[0]);
    EXPECT_EQ(*asked[0], (gfx::Rect{15, 110, 100, 10}));
    EXPECT_FALSE(asked[1]);
    window->setVisible(false);
    ui::Screen::setDisplayHook(nullptr);
}

// Fills that reach a bitmap, counted, and the bitmap's bytes.
class CountedBitmap {
public:
    CountedBitmap(int width, int height, double scale)
        : image_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
        , observer_(cairo_surface_create_observer(image_, CAIRO_SURFACE_OBSERVER_NORMAL))
    {
        cairo_surface_observer_add_fill_callback(
            observer_, [](cairo_surface_t*, cairo_surface_t*, void* fills) { ++*static_cast<int*>(fills); },
            &fills);
        cairo_t* cairo = cairo_create(observer_);
        cairo_scale(cairo, scale, scale);
        painter_ = std::make_unique<gfx::Painter>(cairo);
        cairo_destroy(cairo);
    }
    ~CountedBitmap()
    {
        painter_.reset();
        cairo_surface_destroy(observer_);
        cairo_surface_destroy(image_);
    }
    CountedBitmap(const CountedBitmap&) = delete;
    CountedBitmap& operator=(const CountedBitmap&) = delete;

    gfx::Painter& painter() { return *painter_; }
    std::vector<unsigned char> bytes()
    {
        cairo_surface_flush(image_);
        const unsigned char* data = cairo_image_surface_get_data(image_);
        return {data, data + cairo_image_surface_get_stride(image_) * cairo_image_surface_get_height(image_)};
    }
    int fills = 0;

private:
    cairo_surface_t* image_;
    cairo_surface_t* observer_;
    std::unique_ptr<gfx::Painter> painter_;
};

// A list's background under rows that cover it is not filled: the rows' own fills replace every pixel.
// Where any pixel of it could show (a gap, a see-through or rounded row, an edge through a pixel, a
// clip through a pixel), it is filled, and every picture is the one drawn with the background first.
TEST_F(WindowDrawingTest, ABackgroundUnderOpaqueRowsIsNotFilledAndThePictureStaysTheSame)
{
    struct Row {
        ui::Rect frame;
        ui::Color colour = ui::Color::white(1);
        double alpha = 1;
        double radius = 0;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        double scale = 2;
        std::optional<ui::Rect> clip;
        bool listClips = true;
        bool filled; // the list's background
    };
    const ui::Color see = ui::Color::rgb(255, 255, 255).withAlpha(0.5);
    const std::vector<Case> cases = {
        {"two rows", {{{0, 0, 100, 50}}, {{0, 50, 100, 50}}}, 2, {}, true, false},
        {"rows past the list's ends", {{{0, -20, 100, 70}}, {{0, 50, 100, 80}}}, 2, {}, true, false},
        {"one wide row, the list not clipping", {{{-10, -10, 120, 120}}}, 2, {}, false, false},
        {"half a point, whole pixels at 2", {{{0, 0, 100, 49.5}}, {{0, 49.5, 100, 50.5}}}, 2, {}, true,
            false},
        {"a clip in whole pixels", {{{0, 0, 100, 30}}}, 2, ui::Rect{0, 0, 100, 25.5}, true, false},
        {"a gap", {{{0, 0, 100, 40}}, {{0, 50, 100, 50}}}, 2, {}, true, true},
        {"a row short of the width", {{{0, 0, 100, 50}}, {{10, 50, 90, 50}}}, 2, {}, true, true},
        {"an edge through a pixel", {{{0, 0, 100, 49.75}}, {{0, 49.75, 100, 50.25}}}, 2, {}, true, true},
        {"half a point at 1", {{{0, 0, 100, 49.5}}, {{0, 49.5, 100, 50.5}}}, 1, {}, true, true},
        {"a clip through a pixel", {{{0, 0, 100, 100}}}, 2, ui::Rect{0, 0, 100, 25.25}, true, true},
        {"a see-through row", {{{0, 0, 100, 50}}, {{0, 50, 100, 50}, ui::Color::white(1), 0.5}}, 2, {}, true,
            true},
        {"a see-through colour", {{{0, 0, 100, 50}}, {{0, 50, 100, 50}, see}}, 2, {}, true, true},
        {"a rounded row", {{{0, 0, 100, 50}}, {{0, 50, 100, 50}, ui::Color::white(1), 1, 6}}, 2, {}, true,
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&c](bool backgroundFirst) {
            auto list = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
            list->setClipsToBounds(c.listClips);
            if (!backgroundFirst)
                list->setBackgroundColor(ui::Color::rgb(30, 90, 200));
            for (const Row& row : c.rows) {
                auto view = std::make_shared<ui::View>(row.frame);
                view->setBackgroundColor(row.colour);
                view->setAlpha(row.alpha);
                view->setCornerRadius(row.radius);
                list->addSubview(view);
            }
            auto bitmap = std::make_unique<CountedBitmap>(
                static_cast<int>(110 * c.scale), static_cast<int>(110 * c.scale), c.scale);
            gfx::Painter& painter = bitmap->painter();
            painter.translate(5, 5);
            if (c.clip)
                painter.clipToRect(*c.clip);
            if (backgroundFirst) {
                // What drawing the list's background amounts to, done by hand.
                painter.setFillColor(ui::Color::rgb(30, 90, 200));
                painter.fillRect(list->bounds());
                bitmap->fills = 0;
            }
            ui::ViewRenderer::drawSubview(*list, painter);
            return bitmap;
        };
        auto drawn = draw(false);
        auto reference = draw(true);
        const int rowFills = reference->fills;
        EXPECT_EQ(drawn->fills, rowFills + (c.filled ? 1 : 0));
        EXPECT_TRUE(drawn->bytes() == reference->bytes());
    }
}

// Whatever a view draws, the painter comes back as it was: what is drawn after it (its siblings, the
// rest of the screen) lands where it should and in its own colour.
TEST_F(WindowDrawingTest, DrawingAViewLeavesThePainterAsItFoundIt)
{
    const auto label = [](ui::Rect frame, const std::string& text) {
        auto shown = std::make_shared<ui::Label>(frame);
        shown->setText(text);
        shown->setTextColor(ui::Color::rgb(200, 0, 0));
        return shown;
    };
    std::vector<std::pair<std::string, std::shared_ptr<ui::View>>> views;
    auto plain = std::make_shared<ui::View>(ui::Rect{12.5, 30, 100, 40});
    plain->setBackgroundColor(ui::Color::rgb(0, 200, 0));
    plain->addSubview(label({5, 5, 80, 20}, "频道"));
    views.emplace_back("a plain view with a label", plain);
    auto clipping = std::make_shared<ui::View>(ui::Rect{10, 10, 50, 50});
    clipping->setClipsToBounds(true);
    clipping->setCornerRadius(6);
    clipping->addSubview(label({0, 0, 50, 20}, "社区"));
    views.emplace_back("a rounded clipping view", clipping);
    auto faded = std::make_shared<ui::View>(ui::Rect{10, 10, 50, 50});
    faded->setAlpha(0.5);
    faded->addSubview(label({0, 0, 50, 20}, "post"));
    views.emplace_back("a faded view", faded);
    // Lower than its line: drawn clipped.
    views.emplace_back("a label cut at its edges", label({10, 10, 100, 6}, "音乐 reply"));
    views.emplace_back("a label", label({10, 10, 100, 30}, "音乐 reply"));
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        gfx::BitmapCanvas canvas({200, 200}, 2);
        gfx::Painter& painter = canvas.painter();
        painter.translate(3, 4);
        painter.setFillColor(ui::Color::rgb(0, 0, 255));
        const gfx::AffineTransform before = painter.transform();
        ui::ViewRenderer::drawSubview(*view, painter);
        EXPECT_TRUE(painter.transform() == before);
        EXPECT_TRUE(painter.fillColor() == ui::Color::rgb(0, 0, 255));
    }
}

} // namespace
