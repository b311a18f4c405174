/*
 * Presents SinglePicturePicker over a navigation controller in a key window, with a camera fed
 * from a file or a seeded photo album as the source, and checks what reaches the picture callback.
 * Each test acts on the controller that comes up, lets it close and then reads the gathered
 * images. That list belongs to the fixture and outlives a single presentation, so it is cleared
 * before another round counts its pictures.
 */
#include "support/UIDriver.h"

#include "composer/public/SinglePicturePicker.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/Files.h"
#include "gfx/Image.h"
#include "kits/Camera.h"
#include "kits/PhotoAlbum.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <vector>

using namespace velmora::test;

namespace {

class SinglePicturePickerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        host = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = keyWindow(navigation, ui);
    }

    std::shared_ptr<SinglePicturePicker> present(kits::ImagePickerSourceType source)
    {
        // The callback only appends, so a list of exactly one picture also shows that it ran once
        // for that presentation. The returned pointer is null when there is no camera to present.
        auto picker = SinglePicturePicker::present(
            *host, source, [this](const gfx::Image& image) { picked.push_back(image); });
        ui.settle();
        return picker;
    }

    bool statusBarHidden() const
    {
        return HNPTopWindowViewController::sharedInstance()->prefersStatusBarHidden();
    }

    // What a picker shows over: a page in a navigation controller, which presents.
    std::shared_ptr<ui::ViewController> shown() const { return navigation->presentedViewController(); }

    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::vector<gfx::Image> picked;
};

TEST_F(SinglePicturePickerTest, TheCameraHandsOnItsPhotoAndACancelOnlyCloses)
{
    // No camera: nothing shows.
    EXPECT_FALSE(present(kits::ImagePickerSourceType::Camera));
    EXPECT_FALSE(shown());

    const std::string photo = home() + "/camera.png";
    // Setting the photo path is what makes the camera available: before it, present gave null. The
    // image is 40 pixels wide, so the width checked after the shutter identifies this photo.
    ASSERT_TRUE(base::writeFileAtomically(
        photo, *gfx::Image::solidColor(gfx::Color{0, 0, 1, 1}, {40, 30}).pngData()));
    kits::Camera::shared().setPhotoPath(photo);

    for (const bool shoot : {true, false}) {
        SCOPED_TRACE(shoot ? "shutter" : "cancel");
        picked.clear();
        auto picker = present(kits::ImagePickerSourceType::Camera);
        ASSERT_TRUE(picker);
        auto camera = std::dynamic_pointer_cast<kits::CameraPicker>(shown());
        ASSERT_TRUE(camera);
        EXPECT_TRUE(statusBarHidden());
        shoot ? camera->takePicture() : camera->cancel();
        // The status bar and the list are read only after the camera has left the screen, since
        // the bar stays hidden while it is up.
        ASSERT_TRUE(pumpUntil([&] { return !shown(); }));
        EXPECT_FALSE(statusBarHidden());
        ASSERT_EQ(picked.size(), shoot ? 1u : 0u);
        if (shoot) {
            EXPECT_EQ(picked[0].pixelWidth(), 40);
        }
    }
}

TEST_F(SinglePicturePickerTest, TheAlbumHandsOnOnePictureAndNothingForAnEmptyChoice)
{
    kits::PhotoAlbum::shared().seedFromSamples();
    auto picker = present(kits::ImagePickerSourceType::PhotoLibrary);
    ASSERT_TRUE(picker);
    auto albumNavigation = std::dynamic_pointer_cast<ui::NavigationController>(shown());
    ASSERT_TRUE(albumNavigation);
    auto album = std::dynamic_pointer_cast<kits::MultiImagePicker>(albumNavigation->topViewController());
    ASSERT_TRUE(album);
    EXPECT_FALSE(album->allowsMultipleSelection);
    album->pick({0});
    ASSERT_TRUE(pumpUntil([&] { return !shown(); }));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_FALSE(picked[0].isNull());

    picked.clear();
    picker = present(kits::ImagePickerSourceType::PhotoLibrary);
    albumNavigation = std::dynamic_pointer_cast<ui::NavigationController>(shown());
    ASSERT_TRUE(albumNavigation);
    // Handing over an empty list must close the picker all the same, without running the callback.
    picker->imagePickerDidSelectAssets(
        *std::dynamic_pointer_cast<kits::MultiImagePicker>(albumNavigation->topViewController()), {});
    ui.settle();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(statusBarHidden());
}

} // namespace
