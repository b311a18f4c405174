/*
 * Checks rectangle arithmetic, affine transforms and colour parsing against values worked out by
 * hand. The tests share no state, so they can run in any order. Results expected to be exact are
 * compared directly, while coordinates that went through a round trip or a rotation get a
 * tolerance of 1e-12.
 */
#include "gfx/Geometry.h"
#include "GfxPrinters.h"
#include "gfx/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace gfx;

TEST(GeometryTest, RectHelpers)
{
    Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.midY(), 45);
    // A negative size counts from the far edge.
    EXPECT_EQ(Rect(110, 70, -100, -50).standardized(), r);
    // Each inset is taken off both sides: 100 - 2 × 5 = 90 and 50 - 2 × 10 = 30.
    EXPECT_EQ(r.insetBy(5, 10), (Rect{15, 30, 90, 30}));
    // The order is top, left, bottom, right: x 10 + 2, y 20 + 1, width 100 - 2 - 4, height 50 - 1
    // - 3.
    EXPECT_EQ(r.inset({1, 2, 3, 4}), (Rect{12, 21, 94, 46}));
    // Rounds outwards: x runs from 0.4 to 10.6, which widens to 0 and 11.
    EXPECT_EQ(Rect(0.4, 0.6, 10.2, 10).integral(), (Rect{0, 0, 11, 11}));

    struct Case {
        Point p;
        bool inside;
    };
    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    for (const Case& c : std::vector<Case>{{{10, 20}, true}, {{109.9, 69.9}, true}, {{110, 30}, false},
             {{50, 70}, false}, {{9.9, 30}, false}}) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }

    Rect other(100, 60, 20, 20);
    EXPECT_TRUE(r.intersects(other));
    EXPECT_EQ(r.intersection(other), (Rect{100, 60, 10, 10}));
    EXPECT_FALSE(r.intersects(Rect(110, 20, 5, 5))); // touching is not overlapping
    EXPECT_EQ(r.intersection(Rect(500, 500, 1, 1)), Rect());
    EXPECT_EQ(r.united(other), (Rect{10, 20, 110, 60}));
    // An empty rectangle adds nothing to a union; counting its origin would give 120 × 80 from (0,
    // 0).
    EXPECT_EQ(Rect().united(other), other);
    EXPECT_TRUE(r.contains(Rect(20, 30, 10, 10)));
    EXPECT_FALSE(r.contains(other));
}

TEST(GeometryTest, AffineTransforms)
{
    // The step chained last acts on the point first: 1 × 2 + 10 = 12 and 1 × 3 + 5 = 8.
    AffineTransform t = AffineTransform::identity().translated(10, 5).scaled(2, 3);
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 8}));
    AffineTransform back = t.inverted();
    Point p = back.apply(t.apply(Point{-3, 7}));
    EXPECT_NEAR(p.x, -3, 1e-12);
    EXPECT_NEAR(p.y, 7, 1e-12);
    // Concatenation applies the left transform first.
    AffineTransform move = AffineTransform::translation(5, 0);
    AffineTransform grow = AffineTransform::scaling(2, 2);
    EXPECT_EQ(move.concat(grow).apply(Point{1, 1}), (Point{12, 2}));
    EXPECT_EQ(grow.concat(move).apply(Point{1, 1}), (Point{7, 2}));
    Point turned = AffineTransform::rotation(std::acos(-1) / 2).apply(Point{1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // Gives the box around the turned corners, so 4 × 2 becomes 2 × 4.
    Rect box = AffineTransform::rotation(std::acos(-1) / 2).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.width(), 2, 1e-12);
    EXPECT_NEAR(box.height(), 4, 1e-12);
    // A zero scale cannot be undone; the expected answer is the identity.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).inverted().isIdentity());
}

TEST(GeometryTest, ColoursFromHexAndInts)
{
    struct Case {
        std::string text;
        std::optional<uint32_t> argb;
    };
    // Six digits get full alpha, eight carry alpha first, and the three-digit short form is
    // refused.
    const std::vector<Case> cases = {
        {"#ff6600", 0xffff6600u},
        {"FF6600", 0xffff6600u},
        {"0x3D73E3", 0xff3d73e3u},
        {"80FF0000", 0x80ff0000u},
        {"F00", std::nullopt},
        {"#ff66zz", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> color = Color::fromHex(c.text);
        ASSERT_EQ(color.has_value(), c.argb.has_value());
        if (color) {
            EXPECT_EQ(color->argb(), *c.argb);
        }
    }
    EXPECT_EQ(Color::rgb(255, 102, 0).argb(), 0xffff6600u);
    EXPECT_EQ(Color::rgb(255, 102, 0, 0.5).withAlpha(1), Color::rgb(255, 102, 0));
}

} // namespace
