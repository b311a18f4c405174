#include "uikit/AdjustFrame.h"
#include "uikit/HNPExtension.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FrameAccessorsTest = velmora::test::VelmoraTest;

TEST_F(FrameAccessorsTest, EachSetterKeepsTheOtherEdges)
{
    struct Case {
        const char* name;
        std::function<void(ui::View&)> set;
        ui::Rect expected;
    };
    const ui::Rect start{10, 20, 30, 40};
    const Case cases[] = {
        {"x", [](ui::View& v) { AdjustFrame::setX(v, 5); }, {5, 20, 30, 40}},
        {"y", [](ui::View& v) { AdjustFrame::setY(v, 5); }, {10, 5, 30, 40}},
        {"width", [](ui::View& v) { AdjustFrame::setWidth(v, 5); }, {10, 20, 5, 40}},
        {"height", [](ui::View& v) { AdjustFrame::setHeight(v, 5); }, {10, 20, 30, 5}},
        {"size",
            [](ui::View& v) {
                AdjustFrame::setSize(v, {1, 2});
            },
            {10, 20, 1, 2}},
        {"origin",
            [](ui::View& v) {
                AdjustFrame::setOrigin(v, {1, 2});
            },
            {1, 2, 30, 40}},
        {"centerX", [](ui::View& v) { HNPExtension::setCenterX(v, 100); }, {85, 20, 30, 40}},
        {"centerY", [](ui::View& v) { HNPExtension::setCenterY(v, 100); }, {10, 80, 30, 40}},
        {"left", [](ui::View& v) { HNPExtension::setLeft(v, 0); }, {0, 20, 30, 40}},
        {"top", [](ui::View& v) { HNPExtension::setTop(v, 0); }, {10, 0, 30, 40}},
        {"right", [](ui::View& v) { HNPExtension::setRight(v, 100); }, {70, 20, 30, 40}},
        {"bottom", [](ui::View& v) { HNPExtension::setBottom(v, 100); }, {10, 60, 30, 40}},
    };
    for (const auto& c : cases) {
        ui::View view(start);
        c.set(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
    ui::View view(start);
    EXPECT_EQ(HNPExtension::right(view), 40);
    EXPECT_EQ(HNPExtension::bottom(view), 60);
    EXPECT_EQ(HNPExtension::centerX(view), 25);
    EXPECT_EQ(AdjustFrame::size(view), (ui::Size{30, 40}));
}

TEST_F(FrameAccessorsTest, BarItemSpacerRuleComparesTheBottomInsetExactly)
{
    struct Case {
        double bottom;
        double side;
    };
    for (const Case c : {Case{1, 3}, Case{0, 15}, Case{1.5, 15}}) {
        auto item = HNPExtension::itemWithImage("", "", nullptr, {0, 0, c.bottom, 0});
        ASSERT_TRUE(item.customView);
        EXPECT_EQ(item.customView->frame().size, (ui::Size{c.side, c.side})) << c.bottom;
    }
}

} // namespace
