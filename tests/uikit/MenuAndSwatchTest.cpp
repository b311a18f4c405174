/*
 * Tests a pop-up menu built from JSON entries and a colour swatch button chosen by tag. The menu
 * tests tap entries by title, or a point outside, and then compare what the delegate recorded with
 * what is still on screen. Closing takes time, so the clock is advanced before a menu is expected
 * to be gone. The swatch tests need no window and read the button's state directly.
 */
#include "uikit/controls/ColorTagButton.h"
#include "uikit/controls/TabPostManagerView.h"

#include "support/UIDriver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

// Keeps the chosen titles in order. With answers set to false it claims not to handle choices, and
// the menu then neither reports the tap nor closes.
struct Recorder : TabPostManagerViewDelegate {
    std::vector<std::string> chosen;
    bool answers = true;
    void tabPostManagerView(TabPostManagerView&, const std::string& title) override
    {
        chosen.push_back(title);
    }
    bool respondsToSelectedButtonTitle() const override { return answers; }
};

class MenuTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        menu = std::make_shared<TabPostManagerView>(
            base::Json::parse(
                R"([{"title":"刷新","image":"a"},{"title":"复制链接","image":"b"},{"title":"举报","image":"c"}])"),
            recorder);
        // The position is set before show, and the background view is later expected at exactly
        // this origin.
        menu->viewFrame.origin = {200, 64};
        menu->show();
        ui.settle();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<TabPostManagerView> menu;
};

TEST_F(MenuTest, ThreeEntriesMakeA150By132PanelWithTwoSeparators)
{
    // Three rows of 44 points make 132.
    EXPECT_EQ(menu->panel()->frame(), (ui::Rect{0, 0, 150, 132}));
    EXPECT_EQ(menu->bgView()->frame(), (ui::Rect{200, 64, 150, 132}));
    int separators = 0;
    // Adds 1 for each subview with exactly the separator's frame, half a point high at the foot of
    // a row. Three rows with two separators means that one row goes without.
    for (const auto& row : menu->panel()->subviews())
        for (const auto& sub : row->subviews())
            separators += sub->frame() == ui::Rect{0, 43, 150, 0.5};
    EXPECT_EQ(separators, 2);
}

TEST_F(MenuTest, ChoosingReportsTheTitleAndClosesTheMenu)
{
    ASSERT_TRUE(ui.tap("复制链接"));
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"复制链接"});
    // Still on screen right after the tap, as the menu takes a moment to close.
    EXPECT_TRUE(ui.findText("举报"));
    advance(0.25);
    EXPECT_FALSE(ui.findText("举报"));
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(MenuTest, TapOutsideClosesWithoutTellingAndASilentDelegateKeepsItOpen)
{
    recorder->answers = false;
    ASSERT_TRUE(ui.tap("刷新"));
    advance(0.25);
    EXPECT_TRUE(ui.findText("刷新"));

    // Outside the panel, which covers x from 200 to 350 and y from 64 to 196.
    ui.tapAt({20, 600});
    advance(0.25);
    EXPECT_FALSE(ui.findText("刷新"));
    EXPECT_TRUE(recorder->chosen.empty());
}

using SwatchTest = velmora::test::UITest;

TEST_F(SwatchTest, TagPicksTheColourAndSelectionShowsTheCheckMark)
{
    ColorTagButton swatch({0, 0, 50, 50}, 157);
    EXPECT_EQ(swatch.colorStr(), "00b7ee");
    // The picture is 10 points smaller than the 50-point button in each direction.
    EXPECT_EQ(swatch.imageForState(ui::StateNormal).size(), (ui::Size{40, 40}));
    EXPECT_EQ(swatch.imageForState(ui::StateNormal).pixel(20, 20), ui::Color::rgb(0, 0xb7, 0xee));
    swatch.setSelected(true);
    EXPECT_FALSE(swatch.selectImageV()->isHidden());
    // The check mark is centred: (50 − 18) / 2 = 16 and (50 − 13) / 2 = 18.5.
    EXPECT_EQ(swatch.selectImageV()->frame(), (ui::Rect{16, 18.5, 18, 13}));
    swatch.setSelected(false);
    EXPECT_TRUE(swatch.selectImageV()->isHidden());

    // Tags without a colour give an empty string instead of failing.
    EXPECT_EQ(ColorTagButton(ui::Rect{}, 150).colorStr(), "");
    EXPECT_EQ(ColorTagButton(ui::Rect{}, 159).colorStr(), "");
    EXPECT_EQ(ColorTagButton::colorFromStr("fa6464"), ui::Color::rgb(0xfa, 0x64, 0x64));
    // Nothing at all, one digit short, one too many, letters that are not hexadecimal, and a sign
    // that a lenient number parser would accept.
    for (const char* bad : {"", "fa646", "fa64644", "zz0000", "-a6464"})
        EXPECT_FALSE(ColorTagButton::colorFromStr(bad)) << bad;
}

} // namespace
