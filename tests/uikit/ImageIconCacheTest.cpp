/*
 * Follows an icon through the disk cache: cacheImageID asks the test server for a picture by id,
 * the result is written as a PNG in the documents folder, and getCacheImageID reads that file
 * back. The write comes later than the call, so the tests turn the event loop with pumpUntil or
 * settle before they look at the file. Replies come from the loaded sample, unless a test queues
 * its own first.
 */
#include "uikit/support/HNPExtension.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "core/net/ApiUrl.h"
#include "kits/ImageCache.h"
#include "support/ServiceTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using standin::Reply;

class ImageIconCacheTest : public velmora::test::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is checked here
        // before the server is used.
        if (!HasFatalFailure())
            server().loadSample(base::Bundle::main().folder() + "/sample");
    }
    static std::string iconFile(int id)
    {
        // Must match the name the cache itself gives its files, since the tests wait for and
        // compare the file at this path.
        return base::documentsFolder() + "/quil_pic_" + std::to_string(id) + ".png";
    }
    // Waits until the downloads the icon cache started have ended.
    void settle()
    {
        pumpUntil([] { return kits::ImageCache::shared().activeTransfers() == 0; });
        // One more turn gives work queued as the last transfer ended a chance to run.
        loop().runOnce(0);
    }
};

TEST_F(ImageIconCacheTest, CachedIconIsWrittenAfterTheDownloadAndReadBack)
{
    EXPECT_FALSE(HNPExtension::getCacheImageID(4711)) << "never cached";

    HNPExtension::cacheImageID(4711);
    // The loop has not turned since the call, so a file here would mean that the call blocked.
    EXPECT_FALSE(base::fileExists(iconFile(4711))) << "returns before the download ends";
    ASSERT_TRUE(pumpUntil([] { return base::fileExists(iconFile(4711)); }));

    auto requests = server().requests("comm/comm_img");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "4711");
    EXPECT_EQ(requests[0].param("w"), "40");

    // The sample's own picture of that id: a 200 × 150 orange and white board.
    auto icon = HNPExtension::getCacheImageID(4711);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 200);
    EXPECT_EQ(icon->pixelHeight(), 150);
    EXPECT_EQ(icon->pixel(0, 0), gfx::Color::rgb(255, 255, 255));
    EXPECT_EQ(icon->pixel(30, 0), gfx::Color::rgb(255, 102, 0));
}

TEST_F(ImageIconCacheTest, UnknownIdsGetAOneColourPictureOfTheAskedSize)
{
    HNPExtension::cacheImageID(77);
    ASSERT_TRUE(pumpUntil([] { return base::fileExists(iconFile(77)); }));
    auto icon = HNPExtension::getCacheImageID(77);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 40);
    EXPECT_EQ(icon->pixelHeight(), 80);
    const gfx::Color colour = icon->pixel(0, 0);
    EXPECT_EQ(colour.alpha, 1);
    // (39, 79) is the last pixel of a 40 × 80 picture; corner, middle and far corner must agree.
    EXPECT_EQ(icon->pixel(39, 79), colour);
    EXPECT_EQ(icon->pixel(20, 40), colour);

    // Another id, another colour; sizes are clamped.
    auto reply = [&](const std::string& address) {
        // Otherwise a picture kept in memory could answer in place of the server.
        kits::ImageCache::shared().clearMemory();
        std::optional<gfx::Image> image;
        bool done = false;
        kits::ImageCache::shared().load(
            address, [&](const std::optional<gfx::Image>& i, const std::optional<kits::ImageError>&, bool) {
                image = i;
                done = true;
            });
        pumpUntil([&] { return done; });
        return image;
    };
    auto other = reply(ApiUrl::getImageUrlStrFromID(78, 3, 2));
    ASSERT_TRUE(other);
    EXPECT_NE(other->pixel(0, 0), colour);
    auto huge = reply(ApiUrl::getImageUrlStrFromID(78, 99999, 0));
    ASSERT_TRUE(huge);
    // The width 99999 comes down to 1024 and the height 0 goes up to 1.
    EXPECT_EQ(huge->pixelWidth(), 1024);
    EXPECT_EQ(huge->pixelHeight(), 1);
    EXPECT_FALSE(reply(ApiUrl::v1BaseWithAction("comm/comm_img") + "&id=..%2F1&w=3&h=2"))
        << "ids are numbers only";
}

TEST_F(ImageIconCacheTest, AFailedDownloadLeavesTheCachedIconAsItWas)
{
    const std::string old = *gfx::Image::solidColor(gfx::Color::rgb(1, 2, 3), {4, 4}).pngData();
    ASSERT_TRUE(base::writeFileAtomically(iconFile(5), old));
    // Two kinds of failure, one for each attempt below: an error status, then a body that claims
    // to be a PNG but cannot be decoded.
    server().enqueue("comm/comm_img", Reply::text("busy", "text/plain", 503));
    server().enqueue("comm/comm_img", Reply::text("not a picture", "image/png"));

    for (int attempt = 0; attempt < 2; ++attempt) {
        HNPExtension::cacheImageID(5);
        settle();
        EXPECT_EQ(base::readFile(iconFile(5)), old);
    }
    // Shows that both attempts reached the server, so the file did not stay the same merely
    // because nothing was asked for.
    EXPECT_EQ(server().requests("comm/comm_img").size(), 2u);
    EXPECT_FALSE(HNPExtension::getCacheImageID(6));
}

} // namespace
