/*
 * Tests the photo album in two halves: saving pictures as files, then writing and reading them by
 * address. The album answers through completions on a later loop turn, so each fixture wraps the
 * calls in helpers that wait and return the result. An address returned by a write is what a later
 * read takes, and the tests with odd addresses and names check that neither reading nor writing
 * leaves the album's own folder. Restarting the process in the middle shows what is forgotten and
 * what stays on disk.
 */
#include "kits/PhotoAlbum.h"

#include "base/Files.h"
#include "gfx/Color.h"
#include "support/VelmoraTest.h"

#include <optional>
#include <random>
#include <utility>

namespace {

class PhotoAlbumTest : public velmora::test::VelmoraTest {
protected:
    // Saves and turns the loop until the completion came; its error.
    std::optional<std::string> save(const gfx::Image& image)
    {
        // Unset means that no completion has come, while an empty string means success, so the two
        // must not be merged. The lambda writes to this local by reference, so the waiting has to
        // happen before the function returns.
        std::optional<std::string> result;
        kits::PhotoAlbum::shared().saveImage(image, [&](const std::string& error) { result = error; });
        EXPECT_FALSE(result) << "the completion comes on a later turn";
        // The background work must be finished before the single loop turn that is to deliver the
        // completion.
        base::BackgroundQueue::shared().waitUntilIdle();
        loop().runOnce(0);
        return result;
    }
};

TEST_F(PhotoAlbumTest, SavesPicturesAsFilesInTheHomeInTheOrderSaved)
{
    // Four by three points at scale 2 make 8 by 6 pixels, which is what the file is expected to
    // hold below.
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
    // An empty image has nothing to write, so the error must come without any failure being set
    // up.
    EXPECT_NE(save(gfx::Image()), "");
    kits::PhotoAlbum::shared().setFailure("denied");
    // The picture itself is valid, so the reported text can only be the failure set one line
    // above.
    EXPECT_EQ(save(gfx::Image::solidColor(gfx::Color{0, 1, 0}, {1, 1})), "denied");
    EXPECT_TRUE(kits::PhotoAlbum::shared().savedFiles().empty());
}

TEST_F(PhotoAlbumTest, NoCompletionAfterTheAlbumIsReset)
{
    bool called = false;
    kits::PhotoAlbum::shared().saveImage(
        gfx::Image::solidColor(gfx::Color{0, 1, 0}, {1, 1}), [&](const std::string&) { called = true; });
    // The loop has not turned since the save, so its completion is still outstanding when the
    // process restarts.
    restartProcess();
    // Without this turn a completion left in the queue would go unnoticed.
    loop().runOnce(0);
    EXPECT_FALSE(called);
}

} // namespace

namespace {

class PhotoLibraryTest : public velmora::test::VelmoraTest {
protected:
    // Writes and turns the loop until the completion came: (address, error).
    std::pair<std::string, std::string> write(const gfx::Image& image, std::string_view name = {})
    {
        // Set by the completion, whether it brings an address or an error, so the wait below also
        // ends on failure. If the wait itself fails, the helper returns two empty strings.
        std::optional<std::pair<std::string, std::string>> result;
        kits::PhotoAlbum::shared().writeImage(
            image, [&](const std::string& address, const std::string& error) { result = {address, error}; },
            name);
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result.value_or(std::pair<std::string, std::string>{});
    }
    std::optional<kits::PhotoAsset> read(const std::string& address)
    {
        // Two layers: the outer optional says whether the completion came, the inner whether a
        // picture was found. With one layer, a read that finds nothing would look like one still
        // running.
        std::optional<std::optional<kits::PhotoAsset>> result;
        kits::PhotoAlbum::shared().assetForAddress(address, [&](std::optional<kits::PhotoAsset> a) { result = a; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        // Folds both layers into one: no answer and no picture look alike to the caller, but no
        // answer has already failed the expectation above.
        return result.value_or(std::nullopt);
    }
};

TEST_F(PhotoLibraryTest, ASavedPictureIsReadBackByItsAddressFittedToTheScreenAndAsAThumbnail)
{
    // 1500 × 1000 pixels: wider than the 750 × 1334 pixels of the screen, so fitted to 750 × 500.
    auto photo = gfx::Image::solidColor(gfx::Color{0.2, 0.4, 0.6, 1}, {1500, 1000});
    auto [address, error] = write(photo);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(address.starts_with("album:")) << address;
    EXPECT_EQ(kits::PhotoAlbum::shared().assetAddresses(), std::vector<std::string>{address});

    auto asset = read(address);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->address, address);
    // The width decides: 750 / 1500 is 0.5, and 1000 × 0.5 gives the height of 500.
    EXPECT_EQ(asset->fullScreenImage.pixelWidth(), 750);
    EXPECT_EQ(asset->fullScreenImage.pixelHeight(), 500);
    // The size is in points: 750 by 500 pixels at two pixels a point.
    EXPECT_EQ(asset->fullScreenImage.size(), (gfx::Size{375, 250}));
    // The thumbnail is square although the picture is 3 to 2.
    EXPECT_EQ(asset->thumbnail.size(), (gfx::Size{75, 75}));
    // The tolerance leaves room for small changes from scaling.
    EXPECT_NEAR(asset->thumbnail.pixel(10, 10).green, 0.4, 0.02);

    // A small picture is not enlarged.
    auto [small, smallError] = write(gfx::Image::solidColor(gfx::Color{1, 0, 0}, {40, 90}));
    auto smallAsset = read(small);
    ASSERT_TRUE(smallAsset);
    EXPECT_EQ(smallAsset->fullScreenImage.pixelWidth(), 40);
    EXPECT_EQ(smallAsset->fullScreenImage.pixelHeight(), 90);
}

TEST_F(PhotoLibraryTest, AddressesOutsideTheLibraryReadNothing)
{
    auto [address, error] = write(gfx::Image::solidColor(gfx::Color{1, 0, 0}, {4, 4}));
    // Skips the six characters of the prefix to leave the bare file name.
    std::string name = address.substr(6);
    // A picture beside the library, which no address may reach.
    base::writeFileAtomically(home() + "/secret.png", *gfx::Image::solidColor(gfx::Color{0, 1, 0}, {4, 4}).pngData());
    // This file does lie in the library, so what must keep it unreadable is its leading dot and
    // not its place.
    base::writeFileAtomically(kits::PhotoAlbum::shared().folder() + "/.hidden.png", "x");
    // Covers missing names, steps to a parent folder both plain and percent-encoded, absolute
    // paths, another scheme, hidden files and a file that does not exist. Several entries use the
    // real name with one thing wrong, such as a slash or a zero byte at the end, so there the
    // refusal cannot be put down to a missing file.
    const std::string hostile[] = {
        "",
        "album:",
        "album:../secret.png",
        "album:..%2Fsecret.png",
        "album:/" + home() + "/secret.png",
        "album:" + home() + "/secret.png",
        "file://" + kits::PhotoAlbum::shared().folder() + "/" + name,
        kits::PhotoAlbum::shared().folder() + "/" + name,
        "album:.hidden.png",
        "album:.seeded",
        "album:IMG_0000000000000_missing.png",
        "album:" + name + "/",
        "album:" + name + std::string(1, '\0'),
        "ALBUM:" + name,
    };
    for (const std::string& bad : hostile) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(kits::PhotoAlbum::shared().pathForAddress(bad), "");
        EXPECT_FALSE(read(bad));
    }
    // The real address must still work; otherwise a library that reads nothing at all would pass
    // the loop above.
    EXPECT_TRUE(read(address));
}

TEST_F(PhotoLibraryTest, SavingUnderAnyNameStaysInTheLibrary)
{
    // The fixed seed yields the same names on each run, so a failure can be repeated.
    std::mt19937 random(28);
    // Names that would climb out of the folder, contain separators, be blank, run to hundreds of
    // bytes or hold invalid UTF-8. The length 10 keeps the part after the zero byte, which a plain
    // literal would lose.
    std::vector<std::string> names = {"../../escape", "/etc/passwd", "..", ".", "a/b\\c", "  ", std::string(600, 'x'),
        std::string("nul\0inside", 10), "照片" + std::string(300, 'y') + "照片", "\xff\xfe\x80"};
    // Thirty random byte strings of 0 to 299 bytes join the ten fixed names, for 40 in all. The
    // file count at the end must match, so names that come out alike must not overwrite each
    // other.
    for (int i = 0; i < 30; ++i) {
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 256);
        names.push_back(bytes);
    }
    auto picture = gfx::Image::solidColor(gfx::Color{0, 0, 1}, {2, 2});
    const std::string folder = kits::PhotoAlbum::shared().folder();
    for (const std::string& name : names) {
        auto [address, error] = write(picture, name);
        ASSERT_EQ(error, "");
        std::string path = kits::PhotoAlbum::shared().pathForAddress(address);
        ASSERT_FALSE(path.empty()) << "its own address reads it back: " << address;
        // The last slash has to sit right after the folder, at the index equal to the folder's
        // length. A slash further on would mean that the name had made a subfolder.
        EXPECT_EQ(path.rfind('/'), folder.size()) << path;
        EXPECT_TRUE(path.starts_with(folder + "/")) << path;
    }
    // Nothing was written anywhere but the library.
    EXPECT_EQ(kits::PhotoAlbum::shared().savedFiles().size(), names.size());
    // The top of the home may hold folders only, so a picture that slipped out of the library to
    // there shows up as a file.
    for (const base::FileInfo& info : base::contentsOfFolder(home()))
        EXPECT_TRUE(info.isFolder) << info.name;
}

TEST_F(PhotoLibraryTest, SamplePhotosAreSeededOnceAndComeFirst)
{
    // Saved before the samples arrive, so finding it last shows that samples come first whatever
    // the order of arrival.
    auto [saved, error] = write(gfx::Image::solidColor(gfx::Color{1, 0, 0}, {4, 4}));
    kits::PhotoAlbum::shared().seedFromSamples();
    auto addresses = kits::PhotoAlbum::shared().assetAddresses();
    // Nine samples and the one saved picture.
    ASSERT_GE(addresses.size(), 10u) << "the bundle brings enough sample photos for a full pick of nine";
    EXPECT_EQ(addresses.back(), saved);
    // Stops one short of the end to leave out the saved picture. Writing i + 1 < size also avoids
    // the wrap-around that size - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < addresses.size(); ++i)
        EXPECT_TRUE(read(addresses[i])) << addresses[i];

    // The member removed them: a later start does not bring them back.
    for (size_t i = 0; i + 1 < addresses.size(); ++i)
        base::removeItem(kits::PhotoAlbum::shared().pathForAddress(addresses[i]));
    // That seeding has already happened must outlive the process, for the samples themselves are
    // gone and cannot show it.
    restartProcess();
    kits::PhotoAlbum::shared().seedFromSamples();
    EXPECT_EQ(kits::PhotoAlbum::shared().assetAddresses(), std::vector<std::string>{saved});
}

} // namespace
