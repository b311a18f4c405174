#include "uikit/KRVOpproveButton.h"
#include "uikit/ManagementCell.h"
#include "uikit/PostButton.h"

#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using SmallButtonsTest = velmora::test::UITest;

TEST_F(SmallButtonsTest, PostButtonPutsItsIconLeftOfTheCaption)
{
    PostButton button({0, 0, 80, 70}, 80, 70, 40);
    button.setTitle("复制链接");
    button.setImage(gfx::Image::solidColor(ui::Color::black(), {60, 60}));
    button.layoutIfNeeded();
    EXPECT_EQ(button.imageView()->frame(), (ui::Rect{2, 2, 40, 40}));
    EXPECT_EQ(button.titleLabel()->frame(), (ui::Rect{44, 0, 36, 70}));
    EXPECT_EQ(button.titleLabel()->font().pointSize(), 14);
    EXPECT_EQ(button.titleColorForState(ui::StateNormal), ui::Color::rgb(102, 102, 102));
}

TEST_F(SmallButtonsTest, CertificationTagNeverLooksPressed)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto plain = ui::Button::make(ui::ButtonType::Custom, {0, 100, 100, 40});
    auto tag = std::make_shared<KRVOpproveButton>(ui::ButtonType::Custom, ui::Rect{0, 200, 100, 40});
    int taps = 0;
    for (const auto& button : {plain, std::static_pointer_cast<ui::Button>(tag)}) {
        button->setTitle("认证");
        button->setTitleColor(ui::Color::black());
        button->setTitleColor(ui::Color::white(1), ui::StateHighlighted);
        button->addTarget(ui::TouchUpInside, [&taps](ui::Control&) { ++taps; });
        window->addSubview(button);
    }
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();

    // The plain button shows that a held finger does press a button.
    app.touchBegan({50, 120});
    EXPECT_TRUE(plain->isHighlighted());
    app.touchEnded({50, 120});

    app.touchBegan({50, 220});
    EXPECT_FALSE(tag->isHighlighted());
    EXPECT_EQ(tag->currentTitleColor(), ui::Color::black());
    app.touchEnded({50, 220});
    // Still a button.
    EXPECT_EQ(taps, 2);
}

TEST_F(SmallButtonsTest, ManagementRowKeepsItsPlaceWhateverRowItIsGiven)
{
    auto cell = std::make_shared<ManagementCell>("management");
    for (const ui::Rect given : {ui::Rect{0, 88, 320, 44}, ui::Rect{10, 0, 300, 50}}) {
        cell->setFrame(given);
        EXPECT_EQ(cell->frame(), (ui::Rect{given.x(), 158, given.width(), given.height()}));
    }
}

} // namespace
