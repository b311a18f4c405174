#include "kits/PhotoAlbum.h"

#include "base/Files.h"
#include "gfx/Color.h"
#include "support/VelmoraTest.h"

#include <optional>

namespace {

class PhotoAlbumTest : public velmora::test::VelmoraTest {
protected:
    // Saves and turns the loop until the completion came; its error.
    std::optional<std::string> save(const gfx::Image& image)
    {
        std::optional<std::string> result;
        kits::PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { result = error; });
        EXPECT_FALSE(result) << "the completion comes on a later turn";
        base::BackgroundQueue::shared().waitUntilIdle();
        loop().runOnce(0);
        return result;
    }
};

TEST_F(PhotoAlbumTest, SavesPicturesAsFilesInTheHomeInTheOrderSaved)
{
    auto red = gfx::Image::solidColor(gfx::Color{1, 0, 0}, {4, 3}, 2);
    auto blue = gfx::Image::solidColor(gfx::Color{0, 0, 1}, {2, 2}, 1);
    EXPECT_EQ(save(red), "");
    EXPECT_EQ(save(blue), "");
    auto files = kits::PhotoAlbum::shared().savedFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].starts_with(home())) << files[0];
    auto first = gfx::Image::fromFile(files[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 8);
    EXPECT_EQ(first->pixelHeight(), 6);
    EXPECT_EQ(gfx::Image::fromFile(files[1])->pixelWidth(), 2);
}

TEST_F(PhotoAlbumTest, FailuresReportAnErrorAndLeaveTheAlbumUntouched)
{
    EXPECT_NE(save(gfx::Image()), "");
    kits::PhotoAlbum::shared().setFailure("denied");
    EXPECT_EQ(save(gfx::Image::solidColor(gfx::Color{0, 1, 0}, {1, 1})), "denied");
    EXPECT_TRUE(kits::PhotoAlbum::shared().savedFiles().empty());
}

TEST_F(PhotoAlbumTest, NoCompletionAfterTheAlbumIsReset)
{
    bool called = false;
    kits::PhotoAlbum::shared().saveImage(
        gfx::Image::solidColor(gfx::Color{0, 1, 0}, {1, 1}), [&](const std::string&) { called = true; });
    restartProcess();
    loop().runOnce(0);
    EXPECT_FALSE(called);
}

} // namespace
