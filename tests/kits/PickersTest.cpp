/*
 * Drives the album picker and the camera picker, partly by taps on the screen and partly by direct
 * calls, and compares what their delegate heard. The fixture writes twelve pictures first; their
 * place in addresses is also their index in the picker, as long as no samples are added and none
 * is removed. One Listener serves both pickers and records the callbacks. Results come on later
 * loop turns, so tests pump the loop before reading the record.
 */
#include "kits/Camera.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "kits/PhotoAlbum.h"

#include "base/Files.h"
#include "support/UIDriver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;

// What a screen using the pickers hears.
class Listener : public kits::MultiImagePickerDelegate, public kits::CameraPickerDelegate {
public:
    // One inner list for each finished pick, so both the number of callbacks and the order within
    // each can be checked.
    std::vector<std::vector<std::string>> picked;
    std::vector<std::string> single;
    std::vector<kits::PickedMedia> taken;
    // Counts for both pickers together and is not reset within a test, so checks work with running
    // totals.
    int cancels = 0;
    // Once set it stays set: a single asset without a thumbnail or full-screen image is enough.
    bool thumbnailsMissing = false;
    std::function<bool(size_t)> allow;

    void imagePickerDidSelectAssets(kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override
    {
        std::vector<std::string> addresses;
        for (const auto& a : assets) {
            addresses.push_back(a.address);
            thumbnailsMissing = thumbnailsMissing || !a.thumbnail || !a.fullScreenImage;
        }
        picked.push_back(addresses);
    }
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset& asset) override
    {
        single.push_back(asset.address);
    }
    void imagePickerDidCancel(kits::MultiImagePicker&) override { ++cancels; }
    bool imagePickerShouldSelectAsset(kits::MultiImagePicker&, const std::string&, size_t count) override
    {
        // With no function set, every picture is allowed. The count is the number chosen before
        // this one, so a limit of one is written count < 1.
        return !allow || allow(count);
    }
    void cameraPickerDidFinishPicking(kits::CameraPicker&, const kits::PickedMedia& media) override
    {
        taken.push_back(media);
    }
    void cameraPickerDidCancel(kits::CameraPicker&) override { ++cancels; }
};

class PickersTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Twelve pictures, their green telling them apart.
        for (int i = 0; i < 12; ++i) {
            std::string address;
            kits::PhotoAlbum::shared().writeImage(
                gfx::Image::solidColor(gfx::Color{0, i / 12.0, 0, 1}, {30, 20}),
                [&address](const std::string& a, const std::string&) { address = a; });
            // The completion writes to a local of this loop pass, so it must have come before the
            // pass ends. Waiting each time also fixes the order of the twelve.
            ASSERT_TRUE(pumpUntil([&] { return !address.empty(); }));
            addresses.push_back(address);
        }
        listener = std::make_shared<Listener>();
    }
    // The picker shown as a screen presents it: in a navigation controller.
    std::shared_ptr<kits::MultiImagePicker> showPicker()
    {
        auto picker = std::make_shared<kits::MultiImagePicker>();
        picker->setTitle("照片");
        picker->setDelegate(listener);
        // A second call in the same test puts a new window in place of the old one, while the
        // listener keeps what it has heard. Later checks therefore count on from earlier ones.
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(picker));
        window->makeKeyAndVisible();
        // The grid has to be on screen before a test can find its cells by identifier.
        ui.settle();
        return picker;
    }
    std::vector<std::string> at(std::initializer_list<size_t> indexes) const
    {
        std::vector<std::string> out;
        for (size_t i : indexes)
            out.push_back(addresses[i]);
        return out;
    }
    std::vector<std::string> addresses;
    std::shared_ptr<Listener> listener;
    std::shared_ptr<ui::Window> window;
};

TEST_F(PickersTest, ChosenPicturesComeInTheOrderChosenWithinTheLimits)
{
    auto picker = showPicker();
    // The tests translate picker indexes into addresses through this list, so the two must match
    // before anything is tapped.
    ASSERT_EQ(picker->assetAddresses(), addresses);

    // Taps through the grid, as a member (or a tour) would: 3, then 0, then 5 taken back.
    for (const char* id : {"photo-3", "photo-0", "photo-5", "photo-5"})
        ASSERT_TRUE(ui.tap(ui.findIdentifier(id))) << id;
    // The second tap on photo-5 takes it back, and what is left keeps the order of the taps, 3
    // before 0, not that of the grid.
    EXPECT_EQ(picker->selectedIndexes(), (std::vector<size_t>{3, 0}));
    // The button shows the number chosen, so finding it by this text also checks the count.
    ASSERT_TRUE(ui.tap("完成(2)"));
    ASSERT_TRUE(pumpUntil([&] { return !listener->picked.empty(); }));
    EXPECT_EQ(listener->picked, (std::vector<std::vector<std::string>>{at({3, 0})}));
    EXPECT_FALSE(listener->thumbnailsMissing);

    // At most nine: the tenth tap chooses nothing.
    auto nine = showPicker();
    // Indexes 0 to 8 are accepted and 9 is refused, though the album has twelve pictures.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(nine->toggleAssetAtIndex(i), i < 9) << i;
    EXPECT_EQ(nine->selectedIndexes().size(), 9u);
    // An index past the end is refused like any other choice and must not read outside the list.
    EXPECT_FALSE(nine->toggleAssetAtIndex(99));
}

TEST_F(PickersTest, TooFewPicturesCannotFinishAndCancelTellsTheDelegate)
{
    auto picker = showPicker();
    picker->minimumNumberOfSelection = 2;
    picker->toggleAssetAtIndex(4);
    EXPECT_FALSE(picker->canFinish());
    // Called directly, so the rule must hold in the picker itself and not just in the state of its
    // button.
    picker->finishPicking();
    // A wrongly sent result would arrive on a later turn, so the empty list means something only
    // after this wait.
    waitUntilIdle();
    EXPECT_TRUE(listener->picked.empty());

    ASSERT_TRUE(ui.tap("取消"));
    EXPECT_EQ(listener->cancels, 1);
    EXPECT_TRUE(listener->picked.empty());

    // The delegate may refuse a picture (a strip that is full).
    auto vetoed = showPicker();
    // The first picture is asked about with a count of 0 and passes; the second comes with 1 and
    // is refused.
    listener->allow = [](size_t count) { return count < 1; };
    EXPECT_TRUE(vetoed->toggleAssetAtIndex(0));
    EXPECT_FALSE(vetoed->toggleAssetAtIndex(1));
}

TEST_F(PickersTest, TheTestHookPicksInOrderAndASinglePickerReportsOnePicture)
{
    auto picker = showPicker();
    // Chooses and finishes in one call, without taps. Nine mixed indexes reach the limit exactly
    // and show that the order given is kept.
    picker->pick({8, 1, 2, 0, 11, 4, 5, 6, 7});
    ASSERT_TRUE(pumpUntil([&] { return !listener->picked.empty(); }));
    EXPECT_EQ(listener->picked.front(), at({8, 1, 2, 0, 11, 4, 5, 6, 7}));

    auto single = showPicker();
    // With this off, one tap is the whole pick: there is no finish button to press, and the result
    // comes through the single-asset callback, so picked stays at one entry.
    single->allowsMultipleSelection = false;
    ASSERT_TRUE(ui.tap(ui.findIdentifier("photo-6")));
    ASSERT_TRUE(pumpUntil([&] { return !listener->single.empty(); }));
    EXPECT_EQ(listener->single, at({6}));
    EXPECT_EQ(listener->picked.size(), 1u);

    // A picture removed while the picker was open is left out; none left is a cancel.
    auto stale = showPicker();
    // Removed after the picker has read its list, so index 2 still exists there but leads to no
    // file.
    base::removeItem(kits::PhotoAlbum::shared().pathForAddress(addresses[2]));
    stale->pick({2, 3});
    // The first pick of this test is already in the list, so this one makes two.
    ASSERT_TRUE(pumpUntil([&] { return listener->picked.size() == 2; }));
    EXPECT_EQ(listener->picked.back(), at({3}));
    auto gone = showPicker();
    // This picker opened after the earlier removal, so the address is taken from its own list and
    // not from addresses.
    base::removeItem(kits::PhotoAlbum::shared().pathForAddress(gone->assetAddresses()[0]));
    gone->pick({0});
    ASSERT_TRUE(pumpUntil([&] { return listener->cancels == 1; }));
}

TEST_F(PickersTest, AlbumsListEveryPictureThenTheSavedOnesAndThePickerSwitchesBetweenThem)
{
    const std::string samples = home() + "/samples";
    ASSERT_TRUE(base::createFolder(samples));
    for (const char* name : {"a.png", "b.png"})
        ASSERT_TRUE(base::writeFileAtomically(
            samples + "/" + name, *gfx::Image::solidColor(gfx::Color{0, 0, 1, 1}, {8, 8}).pngData()));
    // Adds the two sample pictures on top of the twelve already saved, which makes the 14 expected
    // below.
    kits::PhotoAlbum::shared().seedFromFolder(samples);

    auto albums = kits::PhotoAlbum::shared().albums();
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0].name, kits::PhotoAlbum::kAllPhotosAlbum);
    ASSERT_EQ(albums[0].addresses.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(albums[0].addresses.begin() + 2, albums[0].addresses.end()), addresses)
        << "the seeded pictures first";
    EXPECT_EQ(albums[1].name, kits::PhotoAlbum::kSavedPhotosAlbum);
    EXPECT_EQ(albums[1].addresses, addresses);

    auto picker = showPicker();
    EXPECT_EQ(picker->albumName(), kits::PhotoAlbum::kAllPhotosAlbum);
    EXPECT_EQ(picker->assetAddresses().size(), 14u);
    // Chosen only to show that switching albums drops it.
    picker->toggleAssetAtIndex(0);
    ASSERT_TRUE(picker->showAlbum(kits::PhotoAlbum::kSavedPhotosAlbum));
    EXPECT_EQ(picker->albumName(), kits::PhotoAlbum::kSavedPhotosAlbum);
    EXPECT_EQ(picker->assetAddresses(), addresses);
    EXPECT_TRUE(picker->selectedIndexes().empty()) << "a choice belongs to its album";
    // An unknown name must leave the album on show as it was, which the next line confirms.
    EXPECT_FALSE(picker->showAlbum("收藏"));
    EXPECT_EQ(picker->assetAddresses(), addresses);
    // The grid has changed with the album and must be laid out again before a tap.
    ui.settle();
    // Numbered within the saved album. In the album of all pictures, index 11 would be
    // addresses[9], so the result also shows which list was in use.
    ASSERT_TRUE(ui.tap(ui.findIdentifier("photo-11")));
    ASSERT_TRUE(ui.tap("完成(1)"));
    ASSERT_TRUE(pumpUntil([&] { return !listener->picked.empty(); }));
    EXPECT_EQ(listener->picked.front(), at({11}));
    EXPECT_TRUE(listener->single.empty()) << "with multiple selection on, one picture comes as a list";

    // Without a saved picture there is one album.
    for (const auto& address : addresses)
        base::removeItem(kits::PhotoAlbum::shared().pathForAddress(address));
    // Fetched again because the earlier list is a copy from before the removals. The two samples
    // are what remains.
    albums = kits::PhotoAlbum::shared().albums();
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0].addresses.size(), 2u);
}

TEST_F(PickersTest, TheCameraTakesTheConfiguredPhoto)
{
    // No photo has been configured yet, and without one the camera counts as unavailable.
    EXPECT_FALSE(kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera));
    EXPECT_TRUE(kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::PhotoLibrary));

    std::string photo = home() + "/camera.png";
    ASSERT_TRUE(base::writeFileAtomically(
        photo, *gfx::Image::solidColor(gfx::Color{1, 0, 0, 1}, {64, 48}).pngData()));
    kits::Camera::shared().setPhotoPath(photo);
    ASSERT_TRUE(kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera));

    auto camera = std::make_shared<kits::CameraPicker>();
    camera->setDelegate(listener);
    window = std::make_shared<ui::Window>();
    window->setRootViewController(camera);
    window->makeKeyAndVisible();
    ui.settle();
    ASSERT_TRUE(ui.tap(ui.findIdentifier(kits::CameraPicker::kShutterIdentifier)));
    ASSERT_TRUE(pumpUntil([&] { return !listener->taken.empty(); }));
    EXPECT_EQ(listener->taken[0].originalImage.pixelWidth(), 64);
    EXPECT_EQ(listener->taken[0].originalImage.pixelHeight(), 48);
    // The source is part of the result, so a screen can tell a camera shot from a library picture.
    EXPECT_EQ(listener->taken[0].sourceType, kits::ImagePickerSourceType::Camera);

    ASSERT_TRUE(ui.tap(ui.findIdentifier(kits::CameraPicker::kCancelIdentifier)));
    EXPECT_EQ(listener->cancels, 1);

    // A photo that cannot be read is no photo: the picker reports a cancel.
    ASSERT_TRUE(base::writeFileAtomically(photo, "not a picture"));
    // The path is still configured, but its file no longer decodes. The press of the cancel button
    // made the first cancel, this makes the second, and the earlier photo stays the only one
    // taken.
    camera->takePicture();
    ASSERT_TRUE(pumpUntil([&] { return listener->cancels == 2; }));
    EXPECT_EQ(listener->taken.size(), 1u);
}

} // namespace
