/*
 * Checks the geometry helpers of three classes by running tables of cases, each on a freshly built
 * view. A row applies one setter, and the loop then compares the whole frame, or the inset, offset
 * and content size together, so a setter that disturbs a neighbouring value fails too. The rows
 * wrap lambdas in std::function, which lets setters taking a number, a size or a point share one
 * loop. The last test covers the square custom view of an image bar item, whose side depends on
 * the bottom inset.
 */
#include "uikit/refresh/TRMCopyrightRefresh.h"
#include "uikit/support/AdjustFrame.h"
#include "uikit/support/HNPExtension.h"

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
    // The four numbers differ, so a setter that writes the wrong component cannot pass by
    // coincidence.
    const ui::Rect start{10, 20, 30, 40};
    // The centre, right and bottom setters move the origin and keep the size. On this start,
    // centerX 100 gives x = 100 - 30 / 2 = 85, centerY 100 gives y = 100 - 40 / 2 = 80, right 100
    // gives x = 100 - 30 = 70 and bottom 100 gives y = 100 - 40 = 60.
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
        {"TRMCopyright_x", [](ui::View& v) { TRMCopyrightExtension::setTRMCopyright_x(v, 5); },
            {5, 20, 30, 40}},
        {"TRMCopyright_y", [](ui::View& v) { TRMCopyrightExtension::setTRMCopyright_y(v, 5); },
            {10, 5, 30, 40}},
        {"TRMCopyright_w", [](ui::View& v) { TRMCopyrightExtension::setTRMCopyright_w(v, 5); },
            {10, 20, 5, 40}},
        {"TRMCopyright_h", [](ui::View& v) { TRMCopyrightExtension::setTRMCopyright_h(v, 5); },
            {10, 20, 30, 5}},
        {"TRMCopyright_size",
            [](ui::View& v) {
                TRMCopyrightExtension::setTRMCopyright_size(v, {1, 2});
            },
            {10, 20, 1, 2}},
        {"TRMCopyright_origin",
            [](ui::View& v) {
                TRMCopyrightExtension::setTRMCopyright_origin(v, {1, 2});
            },
            {1, 2, 30, 40}},
    };
    for (const auto& c : cases) {
        ui::View view(start);
        c.set(view);
        EXPECT_EQ(view.frame(), c.expected) << c.name;
    }
    ui::View view(start);
    // The derived getters on the untouched frame: right is 10 + 30, bottom is 20 + 40 and centerX
    // is 10 + 30 / 2.
    EXPECT_EQ(HNPExtension::right(view), 40);
    EXPECT_EQ(HNPExtension::bottom(view), 60);
    EXPECT_EQ(HNPExtension::centerX(view), 25);
    EXPECT_EQ(AdjustFrame::size(view), (ui::Size{30, 40}));
    EXPECT_EQ(TRMCopyrightExtension::TRMCopyright_size(view), (ui::Size{30, 40}));
    EXPECT_EQ(TRMCopyrightExtension::TRMCopyright_origin(view), (ui::Point{10, 20}));
}

TEST_F(FrameAccessorsTest, ScrollViewSettersKeepTheOtherComponents)
{
    using E = TRMCopyrightExtension;
    struct Case {
        const char* name;
        std::function<void(ui::ScrollView&)> set;
        // Reads back the component that `set` wrote, so a getter and its setter are checked as a
        // pair.
        std::function<double(const ui::ScrollView&)> get;
        ui::EdgeInsets inset;
        ui::Point offset;
        ui::Size content;
    };
    // No starting value repeats and none is 9, the number the setters write, so a 9 in the wrong
    // place is noticed.
    const ui::EdgeInsets inset{1, 2, 3, 4};
    const ui::Point offset{5, 6};
    const ui::Size content{700, 800};
    const Case cases[] = {
        {"insetT", [](auto& s) { E::setTRMCopyright_insetT(s, 9); }, E::TRMCopyright_insetT, {9, 2, 3, 4},
            offset, content},
        {"insetL", [](auto& s) { E::setTRMCopyright_insetL(s, 9); }, E::TRMCopyright_insetL, {1, 9, 3, 4},
            offset, content},
        {"insetB", [](auto& s) { E::setTRMCopyright_insetB(s, 9); }, E::TRMCopyright_insetB, {1, 2, 9, 4},
            offset, content},
        {"insetR", [](auto& s) { E::setTRMCopyright_insetR(s, 9); }, E::TRMCopyright_insetR, {1, 2, 3, 9},
            offset, content},
        {"offsetX", [](auto& s) { E::setTRMCopyright_offsetX(s, 9); }, E::TRMCopyright_offsetX, inset, {9, 6},
            content},
        {"offsetY", [](auto& s) { E::setTRMCopyright_offsetY(s, 9); }, E::TRMCopyright_offsetY, inset, {5, 9},
            content},
        {"contentW", [](auto& s) { E::setTRMCopyright_contentW(s, 9); }, E::TRMCopyright_contentW, inset,
            offset, {9, 800}},
        {"contentH", [](auto& s) { E::setTRMCopyright_contentH(s, 9); }, E::TRMCopyright_contentH, inset,
            offset, {700, 9}},
    };
    // The contentW and contentH rows shrink the content to 9, below the 100-point view, and still
    // expect the offset {5, 6}: changing the content size must not pull the offset back.
    for (const auto& c : cases) {
        ui::ScrollView list(ui::Rect(0, 0, 100, 100));
        list.setContentInset(inset);
        list.setContentSize(content);
        list.setContentOffset(offset);
        c.set(list);
        EXPECT_EQ(c.get(list), 9) << c.name;
        EXPECT_EQ(list.contentInset(), c.inset) << c.name;
        EXPECT_EQ(list.contentOffset(), c.offset) << c.name;
        EXPECT_EQ(list.contentSize(), c.content) << c.name;
    }
}

TEST_F(FrameAccessorsTest, BarItemSpacerRuleComparesTheBottomInsetExactly)
{
    struct Case {
        double bottom;
        double side;
    };
    // A bottom inset of 1 gives a side of 3, the other two give 15. The 1.5 row is there because a
    // comparison that first truncated the inset to an integer would see 1 and wrongly give 3.
    for (const Case c : {Case{1, 3}, Case{0, 15}, Case{1.5, 15}}) {
        auto item = HNPExtension::itemWithImage("", "", nullptr, {0, 0, c.bottom, 0});
        ASSERT_TRUE(item.customView);
        EXPECT_EQ(item.customView->frame().size, (ui::Size{c.side, c.side})) << c.bottom;
    }
}

} // namespace
