/*
 * Builds the two chip views at a fixed frame, then reads their geometry or taps them. The geometry
 * test needs no window; the tap tests first put the chip in a visible key window, let the UI
 * settle, and count button actions in a local counter. Taps by position use window coordinates, so
 * each point is the chip's origin plus an offset inside it.
 */
#include "channeladmin/public/NaviPindaoView.h"

#include "support/UIDriver.h"

#include "ui/Window.h"

#include <memory>

using namespace velmora::test;

namespace navi_chips {

class NaviChipsUITest : public UITest { };

TEST_F(NaviChipsUITest, FacesSitInsideTheChipAndStayWhenItMoves)
{
    auto shown = std::make_shared<NaviPindaoView>(ui::Rect{10, 44, 80, 40});
    auto removed = std::make_shared<NaviPindaoDelView>(ui::Rect{10, 44, 80, 40});
    // A margin of 6 on every side of the 80 by 40 chip: 80 - 12 = 68 and 40 - 12 = 28.
    const ui::Rect face{6, 6, 68, 28};
    EXPECT_EQ(shown->titleLab->frame(), face);
    EXPECT_EQ(removed->titleBtn->frame(), face);
    EXPECT_EQ(shown->delBtn->frame(), (ui::Rect{0, 0, 30, 30}));
    // Later frames do not move the faces.
    shown->setFrame({0, 0, 160, 80});
    removed->setFrame({0, 0, 160, 80});
    EXPECT_EQ(shown->titleLab->frame(), face);
    EXPECT_EQ(removed->titleBtn->frame(), face);
    // The cross above the face, pulled onto its corner.
    EXPECT_EQ(shown->subviews().back(), shown->delBtn);
    const ui::EdgeInsets insets = shown->delBtn->imageEdgeInsets();
    EXPECT_EQ(insets.top, -15);
    EXPECT_EQ(insets.left, -15);
    EXPECT_EQ(insets.bottom, 0);
    EXPECT_EQ(insets.right, 0);
}

TEST_F(NaviChipsUITest, TheCrossAnswersItsSquareOverTheFaceCorner)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto chip = std::make_shared<NaviPindaoView>(ui::Rect{40, 100, 80, 40});
    chip->pindao = std::make_shared<NaviPindao>(NaviPindao{"100", "音乐", std::nullopt});
    chip->titleLab->setText("音乐");
    window->addSubview(chip);
    int removed = 0;
    chip->delBtn->addTarget(ui::TouchUpInside, [&](ui::Control&) { ++removed; });
    ui.settle();

    // Inside the square and over the face's corner: the cross.
    ui.tapAt({40 + 25, 100 + 25});
    ui.settle();
    // Offset (25, 25) lies in both the 30 by 30 square and the face, which starts at 6, so the
    // cross must win where they overlap.
    EXPECT_EQ(removed, 1);
    // On the face beyond the square: not the cross.
    ui.tapAt({40 + 50, 100 + 20});
    ui.settle();
    EXPECT_EQ(removed, 1);

    // The editor hides the cross of channel "1".
    chip->delBtn->setHidden(true);
    // Offset (10, 10) is inside the square, so a count still at 1 shows that a hidden cross takes
    // no touch.
    ui.tapAt({40 + 10, 100 + 10});
    ui.settle();
    EXPECT_EQ(removed, 1);
}

TEST_F(NaviChipsUITest, ARemovedChipIsOneButton)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto chip = std::make_shared<NaviPindaoDelView>(ui::Rect{40, 100, 80, 40});
    chip->titleBtn->setTitle("图片", ui::StateNormal);
    window->addSubview(chip);
    int added = 0;
    chip->titleBtn->addTarget(ui::TouchUpInside, [&](ui::Control&) { ++added; });
    ui.settle();
    EXPECT_TRUE(ui.tap("图片"));
    ui.settle();
    EXPECT_EQ(added, 1);
}

} // namespace navi_chips
