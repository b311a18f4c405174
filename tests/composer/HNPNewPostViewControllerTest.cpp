/*
 * Pushes the paid step over a composer in a navigation stack and checks what it keeps, what it
 * shows and where back leads. One test fills the step before the push, the other mostly after it,
 * so both ways of reaching the labels are covered. After each push or return the tests advance the
 * clock and let the driver settle before they look at the screen.
 */
#include "support/UIDriver.h"

#include "composer/HNPNewPostViewController.h"
#include "composer/public/PostingViewController.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>

using namespace velmora::test;

namespace {

// The paid step as the long-post composer pushes it: filled first, then pushed over the composer.
class HNPNewPostViewControllerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        composer = std::make_shared<PostingViewController>();
        // As root of the stack, the composer is what back() has to bring up again.
        nav = std::make_shared<ui::NavigationController>(composer);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ui.settle();
    }

    static std::shared_ptr<WaitUploadImage> picture(const gfx::Color& color)
    {
        auto image = std::make_shared<WaitUploadImage>();
        image->smallImage = gfx::Image::solidColor(color, {30, 20});
        image->fullImage = image->smallImage;
        return image;
    }

    void push(const std::shared_ptr<ui::ViewController>& screen)
    {
        // The push is animated, so time has to pass and the views settle before anything on screen
        // is looked up.
        nav->pushViewController(screen, true);
        advance(0.5);
        ui.settle();
    }

    std::shared_ptr<PostingViewController> composer;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(HNPNewPostViewControllerTest, KeepsWhatTheComposerHandsOverAndShowsItUnderTheChannelsName)
{
    auto step = std::make_shared<HNPNewPostViewController>();
    auto first = picture(gfx::Color::rgb(200, 40, 40));
    auto third = picture(gfx::Color::rgb(40, 40, 200));
    step->setAttachmentCount(2);
    step->setTitleStr("七个小技巧");
    step->setKind_id("105");
    step->setContent("开头一段[img:6002]\n第二段[yy:3001:12]\n[file:12:2]");
    step->setGps_lng("116.397128");
    step->setGps_lat("39.916527");
    step->setAddr("北京市海淀区");
    step->setChannelName("摄影课堂");
    step->setBuyMoneyPostChannel(true);
    // Slot 2 stays null, so the previews later show a hidden one between two visible ones.
    step->setShowImage1(first);
    step->setShowImage3(third);
    step->setEditingsubject(true);
    step->setController(composer);

    EXPECT_EQ(step->AttachmentCount(), 2);
    EXPECT_EQ(step->titleStr(), "七个小技巧");
    EXPECT_EQ(step->kind_id(), "105");
    EXPECT_EQ(step->content(), "开头一段[img:6002]\n第二段[yy:3001:12]\n[file:12:2]");
    EXPECT_EQ(step->gps_lng(), "116.397128");
    EXPECT_EQ(step->gps_lat(), "39.916527");
    EXPECT_EQ(step->addr(), "北京市海淀区");
    EXPECT_TRUE(step->buyMoneyPostChannel());
    EXPECT_FALSE(step->buyGiftPostChannel());
    EXPECT_EQ(step->showImage1(), first);
    EXPECT_EQ(step->showImage2(), nullptr);
    EXPECT_EQ(step->showImage3(), third);
    EXPECT_TRUE(step->Editingsubject());
    EXPECT_EQ(step->Controller(), composer);

    push(step);
    // The channel's name is the title; the post's title, words and place show, its tags do not.
    EXPECT_EQ(step->navigationItem().titleView(), step->channelLabel());
    EXPECT_TRUE(ui.findText("摄影课堂"));
    EXPECT_TRUE(ui.findText("七个小技巧"));
    // Dropping the three tags leaves a line break at the end, where the file tag stood alone; that
    // has to go too.
    EXPECT_EQ(step->contentLabel()->text(), "开头一段\n第二段");
    EXPECT_TRUE(ui.findText("北京市海淀区"));
    // The two previews given sit side by side in the order given, below the text.
    const auto& previews = step->previewViews();
    // Indexes 0 to 2 match showImage1 to showImage3. The visible ones are asserted, because the
    // image and frame checks below mean little for a hidden preview.
    ASSERT_FALSE(previews[0]->isHidden());
    EXPECT_TRUE(previews[1]->isHidden());
    ASSERT_FALSE(previews[2]->isHidden());
    EXPECT_EQ(previews[0]->image().size(), first->smallImage.size());
    EXPECT_LT(previews[0]->frame().x(), previews[2]->frame().x());
    EXPECT_EQ(previews[0]->frame().y(), previews[2]->frame().y());
    EXPECT_GT(previews[0]->frame().y(), step->addrLabel()->frame().maxY());
    EXPECT_GT(step->contentLabel()->frame().y(), step->titleLabel()->frame().maxY());

    // The step never keeps a composer alive.
    auto gone = std::make_shared<PostingViewController>();
    // This replaces the composer set earlier. The local pointer is the only other owner, so
    // Controller() turns null only if the step holds a weak reference.
    step->setController(gone);
    gone.reset();
    EXPECT_EQ(step->Controller(), nullptr);

    // Controller() is null by now, so the way back has to come from the navigation stack and not
    // from that reference.
    step->back();
    advance(0.5);
    ui.settle();
    EXPECT_EQ(nav->topViewController(), composer);
}

// Filled after it is on screen (or with nothing to show), the page follows; no place, no pictures.
TEST_F(HNPNewPostViewControllerTest, WhatArrivesLaterShowsAndWhatIsMissingLeavesNoGap)
{
    auto step = std::make_shared<HNPNewPostViewController>();
    step->setBuyGiftPostChannel(true);
    push(step);
    EXPECT_EQ(step->navigationItem().titleView(), nullptr);
    EXPECT_TRUE(step->titleLabel()->isHidden());

    // The step is already on screen, so these setters have to bring the labels up to date; the
    // test only lets the views settle before reading them.
    step->setChannelName("积分问答");
    step->setTitleStr("怎么攒积分");
    step->setContent("[img:6001]只有一段");
    ui.settle();
    EXPECT_EQ(step->navigationItem().titleView(), step->channelLabel());
    EXPECT_EQ(step->channelLabel()->text(), "积分问答");
    EXPECT_EQ(step->titleLabel()->text(), "怎么攒积分");
    EXPECT_EQ(step->contentLabel()->text(), "只有一段");
    // No place or picture was ever set here, so these views have to be hidden without any setter
    // being called.
    EXPECT_TRUE(step->addrLabel()->isHidden());
    for (const auto& preview : step->previewViews())
        EXPECT_TRUE(preview->isHidden());
}

} // namespace
