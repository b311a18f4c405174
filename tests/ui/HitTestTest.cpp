/*
 * Checks which view a window point lands on, how points convert between views, and which responder
 * gets a touch. The table test builds a window, parent and child for each row, applies the row's
 * change and compares the tag of the view that was hit. The conversion test sends a point out
 * through a rotation and back again. The touch test taps through the UI driver and counts
 * arrivals; its counters run on from tap to tap, so the order of its steps matters.
 */
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using ui::Rect;
using ui::View;
using velmora::test::UITest;

class HitTestTest : public UITest { };

// A window with a 200 × 200 parent at (50, 50) holding one 100 × 100 child at (20, 20), tag 2.
struct Case {
    const char* name;
    std::function<void(View& parent, View& child)> setup;
    ui::Point point; // window coordinates
    // The window's tag is left unset, so 0 stands for it. A null result does not pass as 0: the
    // ASSERT_TRUE ahead of the comparison stops it.
    int expectedTag; // 0: the window itself
};

// For the rotated rows, the child's half diagonal is 50√2, about 70.7, so its tips reach 190.7 in
// the window. (120, 185) is 65 from the centre along that diagonal and hits, while (75, 75) is
// about 63.6 away towards the middle of a side, which is only 50 out, and misses.
TEST_F(HitTestTest, FindsTheFrontmostInteractiveViewUnderThePoint)
{
    const Case cases[] = {
        {"inside the child", [](View&, View&) {}, {100, 100}, 2},
        {"parent outside the child", [](View&, View&) {}, {240, 240}, 1},
        {"outside everything", [](View&, View&) {}, {10, 10}, 0},
        {"hidden child", [](View&, View& c) { c.setHidden(true); }, {100, 100}, 1},
        {"transparent child", [](View&, View& c) { c.setAlpha(0); }, {100, 100}, 1},
        {"nearly transparent child", [](View&, View& c) { c.setAlpha(0.005); }, {100, 100}, 1},
        {"faint but visible child", [](View&, View& c) { c.setAlpha(0.02); }, {100, 100}, 2},
        {"child without interaction", [](View&, View& c) { c.setUserInteractionEnabled(false); }, {100, 100},
            1},
        {"parent without interaction", [](View& p, View&) { p.setUserInteractionEnabled(false); }, {100, 100},
            0},
        {"hidden parent", [](View& p, View&) { p.setHidden(true); }, {100, 100}, 0},
        // Outside the parent's bounds a child is never hit, clipped or not.
        {"child past the parent's edge",
            [](View&, View& c) {
                // The child now covers 200…300 in the window, but the parent ends at 250, so 270
                // lies in the child's frame alone.
                c.setFrame({150, 150, 100, 100});
            },
            {270, 270}, 0},
        {"clipped child past the edge",
            [](View& p, View& c) {
                p.setClipsToBounds(true);
                c.setFrame({150, 150, 100, 100});
            },
            {260, 260}, 0},
        {"clipped child inside the edge",
            [](View& p, View& c) {
                // 230 is within both views: (180, 180) in the parent and (30, 30) in the child.
                p.setClipsToBounds(true);
                c.setFrame({150, 150, 100, 100});
            },
            {230, 230}, 2},
        // Halved about its centre (120, 120 in the window), the child covers 95…145.
        {"scaled child, inside its new frame",
            [](View&, View& c) { c.setTransform(ui::AffineTransform::scaling(0.5, 0.5)); }, {140, 140}, 2},
        {"scaled child, outside its new frame",
            [](View&, View& c) { c.setTransform(ui::AffineTransform::scaling(0.5, 0.5)); }, {150, 150}, 1},
        // Turned 45°, the child's corner region is empty and its diagonal reaches further out.
        {"rotated child, corner left empty",
            [](View&, View& c) { c.setTransform(ui::AffineTransform::rotation(M_PI / 4)); }, {75, 75}, 1},
        {"rotated child, diagonal tip",
            [](View&, View& c) { c.setTransform(ui::AffineTransform::rotation(M_PI / 4)); }, {120, 185}, 2},
        {"scrolled parent bounds",
            [](View& p, View&) {
                // Bounds that start at y = 50 draw the content 50 higher. Window y 160 is 110
                // below the parent's top, so 160 in its coordinates, past the child's end at 120.
                p.setBounds({0, 50, 200, 200});
            },
            {100, 160}, 1},
        {"scrolled parent bounds, child moved up",
            [](View& p, View&) {
                // Window y 60 becomes 10 + 50 = 60, inside the child's 20…120; without the scroll
                // it would be 10 and miss the child.
                p.setBounds({0, 50, 200, 200});
            },
            {100, 60}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New views for each row, so that no flag, alpha or transform carries over to the next.
        auto window = std::make_shared<ui::Window>();
        auto parent = std::make_shared<View>(Rect(50, 50, 200, 200));
        parent->setTag(1);
        auto child = std::make_shared<View>(Rect(20, 20, 100, 100));
        child->setTag(2);
        parent->addSubview(child);
        window->addSubview(parent);
        // Applied after both views are attached, so each row tests a change to a hierarchy already
        // in place.
        c.setup(*parent, *child);
        auto hit = window->hitTest(c.point);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->tag(), c.expectedTag);
    }
}

TEST_F(HitTestTest, ConvertsPointsThroughTransformsBothWays)
{
    auto window = std::make_shared<ui::Window>();
    auto parent = std::make_shared<View>(Rect(50, 50, 200, 200));
    auto child = std::make_shared<View>(Rect(20, 20, 100, 100));
    child->setTransform(ui::AffineTransform::rotation(M_PI / 2));
    parent->addSubview(child);
    window->addSubview(parent);
    // A null view stands for the window's coordinates here.
    ui::Point inWindow = child->convertPointTo({0, 0}, nullptr);
    // The child's top left turns about its centre (120, 120 in the window) to its top right.
    EXPECT_NEAR(inWindow.x, 170, 1e-9);
    EXPECT_NEAR(inWindow.y, 70, 1e-9);
    ui::Point back = child->convertPointFrom(inWindow, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // A square turned by a quarter covers the same square again, so the child's bounds come back
    // as its untransformed frame, 20…120.
    Rect r = parent->convertRectFrom(child->bounds(), child.get());
    EXPECT_NEAR(r.x(), 20, 1e-9);
    EXPECT_NEAR(r.width(), 100, 1e-9);
}

TEST_F(HitTestTest, TouchesTravelTheResponderChainAndDisabledControlsPassThem)
{
    struct Recorder : View {
        using View::View;
        int began = 0;
        // The base is not called, so the touch ends at this view and each count is one arrival.
        void touchesBegan(const ui::Touch&) override { ++began; }
    };
    auto window = std::make_shared<ui::Window>();
    auto parent = std::make_shared<Recorder>(Rect(0, 0, 300, 300));
    auto plain = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto button = ui::Button::make(ui::ButtonType::Custom, Rect(100, 0, 100, 100));
    parent->addSubview(plain);
    parent->addSubview(button);
    window->addSubview(parent);
    window->makeKeyAndVisible();
    int upInside = 0;
    button->addTarget(ui::TouchUpInside, [&](ui::Control&) { ++upInside; });

    ui.tapAt({50, 50});
    EXPECT_EQ(parent->began, 1) << "a plain view hands the touch to its superview";
    ui.tapAt({150, 50});
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(parent->began, 1) << "the button keeps its touch";
    button->setEnabled(false);
    ui.tapAt({150, 50});
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(parent->began, 2) << "a disabled control lets the touch through";

    // An overridden next responder wins over the superview.
    auto other = std::make_shared<Recorder>();
    // `other` has no superview and is in no window, so only the override can bring it the touch.
    plain->setNextResponderOverride(other);
    ui.tapAt({50, 50});
    EXPECT_EQ(other->began, 1);
    EXPECT_EQ(parent->began, 2);
}

} // namespace
