/*
 * Opens the picture composer the way a screen would, hands it five pictures and checks their
 * order, their grid and the way back. The fixture supplies a plain home screen in a navigation
 * stack. The channel id and pictures are set before the composer is presented.
 */
#include "support/UIDriver.h"

#include "composer/public/KRWaterfallNewPostVC.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/HNPNavigationController.h"

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <vector>

using namespace velmora::test;

namespace {

class PictureComposerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        home = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(home);
        window = keyWindow(nav, ui);
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

// Presented as the picture home presents it: the pictures it was handed show in their order, four to a
// row, and its own back button closes it.
TEST_F(PictureComposerTest, ShowsThePicturesItGotInOrderAndClosesByItsBackButton)
{
    std::vector<std::shared_ptr<WaitUploadImage>> images;
    for (int i = 0; i < 5; ++i) {
        auto image = std::make_shared<WaitUploadImage>();
        // The small picture is 10 by 10 and the full one 100 by 80, so the pixel check below can
        // tell which of them is shown. The red part rises by 40 per picture.
        image->smallImage = gfx::Image::solidColor(gfx::Color::rgb(40 * i, 0, 0), {10, 10});
        image->fullImage = gfx::Image::solidColor(gfx::Color::rgb(40 * i, 0, 0), {100, 80});
        images.push_back(image);
    }
    auto composer = std::make_shared<KRWaterfallNewPostVC>();
    composer->setPindaoId("3301");
    composer->setAssets(images);
    // The composer gets a navigation controller of its own, whose bar holds the back button tapped
    // at the end.
    nav->presentViewController(std::make_shared<HNPNavigationController>(composer), false);
    ui.settle();

    EXPECT_EQ(composer->title(), "晒图");
    EXPECT_EQ(composer->pindaoId(), "3301");
    ASSERT_EQ(composer->pictureViews().size(), 5u);
    // On a 375-point screen a side is 88.75 and a gap 10 / 3, about 3.33. The fourth picture then
    // starts at 286.25 and ends exactly at the right edge.
    const double side = (375 - 20) / 4.0;
    const double gap = (375 - 10 - 4 * side) / 3;
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& picture = composer->pictureViews()[i];
        EXPECT_TRUE(picture->image().sharesPixelsWith(images[i]->smallImage));
        EXPECT_FALSE(picture->isHidden());
        EXPECT_DOUBLE_EQ(picture->frame().width(), side);
    }
    // The fifth starts the second row at x 10.
    EXPECT_DOUBLE_EQ(composer->pictureViews()[4]->frame().x(), 10);
    EXPECT_DOUBLE_EQ(
        composer->pictureViews()[4]->frame().y(), composer->pictureViews()[0]->frame().y() + side + gap);
    EXPECT_DOUBLE_EQ(composer->pictureViews()[3]->frame().x(), 10 + 3 * (side + gap));

    auto back = composer->navigationItem().leftBarButtonItem();
    // Both the item and its custom view are needed, as the tap goes to that view.
    ASSERT_TRUE(back && back->customView);
    ASSERT_TRUE(ui.tap(back->customView));
    // Lets the dismissal finish before the presented screen is checked.
    advance(0.5);
    ui.settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

} // namespace
