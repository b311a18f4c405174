/*
 * Checks that a text notice is attached to a view, takes no touches, and removes itself when its
 * own duration ends. The two timed tests show notices through the static call, move time with
 * advance(), then compare the view's subviews with the notice the utility still tracks.
 */
#include "core/util/HudUtil.h"

#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

namespace {

class HudUtilTest : public velmora::test::VelmoraTest {
protected:
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    int notices() const
    {
        int n = 0;
        // The cast gives null for any other kind of subview, so a HUD adds one and the rest add
        // zero.
        for (const auto& sub : view->subviews())
            n += std::dynamic_pointer_cast<kits::ProgressHUD>(sub) != nullptr;
        return n;
    }
};

TEST_F(HudUtilTest, NoticeShowsOnlyTheTextAndLeavesTheViewUsable)
{
    HudUtil::showTextDialog("复制成功", view, 2);
    auto notice = HudUtil::currentNoticeForTesting();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->superviewPointer(), view.get());
    EXPECT_EQ(notice->detailsLabelText(), "复制成功");
    EXPECT_EQ(notice->detailsLabelFont(), gfx::Font::systemFont(13));
    EXPECT_EQ(notice->mode(), kits::ProgressHUD::Mode::CustomView);
    EXPECT_FALSE(notice->customView());
    EXPECT_FALSE(notice->isUserInteractionEnabled());

    // 1.9 s falls just short of the 2 s asked for; the next 0.2 s makes 2.1.
    advance(1.9);
    EXPECT_EQ(notices(), 1);
    advance(0.2);
    EXPECT_EQ(notices(), 0);
    EXPECT_FALSE(HudUtil::currentNoticeForTesting());
}

TEST_F(HudUtilTest, OverlappingNoticesEachGoAtTheirOwnTime)
{
    HudUtil::showTextDialog("first", view, 2);
    auto first = HudUtil::currentNoticeForTesting();
    advance(1);
    HudUtil::showTextDialog("second", view, 2);
    auto second = HudUtil::currentNoticeForTesting();
    ASSERT_NE(first, second);

    // The first one's time ends: it goes, the second stays and stays tracked.
    advance(1.1);
    // The time is now 2.1 s: the first was due at 2, while the second, shown at 1, is due at 3.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superviewPointer(), view.get());
    EXPECT_EQ(HudUtil::currentNoticeForTesting(), second);

    advance(1);
    EXPECT_EQ(notices(), 0);
    EXPECT_FALSE(HudUtil::currentNoticeForTesting());
}

TEST_F(HudUtilTest, NoViewShowsNothing)
{
    HudUtil::showTextDialog("x", nullptr, 1);
    EXPECT_FALSE(HudUtil::currentNoticeForTesting());
}

} // namespace
