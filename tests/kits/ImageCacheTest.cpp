/*
 * Exercises the picture cache against a test server whose replies can be delayed, held back,
 * dropped or damaged, first through load() and store(), then through the functions that put
 * pictures into views and buttons. A load writes its result into an Outcome, and the test turns
 * the loop until that outcome is done. Request counts at the server show whether the network was
 * used. The tests share one cache object and count its files and transfers, so they need it empty
 * at the start.
 */
#include "kits/ImageCache.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "support/ServiceTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kits::ImageCache;
using kits::ImageError;
using kits::ImageErrorCode;
using standin::Reply;

std::string pngOf(const gfx::Color& color, gfx::Size size)
{
    return gfx::Image::solidColor(color, size).pngData().value();
}

// PNG keeps pixels without loss, so these pure colours can be compared exactly after encoding,
// download and decoding.
const gfx::Color kRed = gfx::Color::rgb(255, 0, 0);
const gfx::Color kBlue = gfx::Color::rgb(0, 0, 255);

// What one load delivered.
struct Outcome {
    // Stays false until the completion runs, which tells a load that was never answered from one
    // answered with an error.
    bool done = false;
    std::optional<gfx::Image> image;
    std::optional<ImageError> error;
    bool fromCache = false;

    kits::ImageCompletion completion()
    {
        // Holds a pointer to this Outcome, so the Outcome must live until the load has completed
        // or been cancelled. A copy would not receive the result.
        return [this](const std::optional<gfx::Image>& i, const std::optional<ImageError>& e, bool c) {
            done = true;
            image = i;
            error = e;
            fromCache = c;
        };
    }
};

class ImageCacheTest : public velmora::test::ServiceTest {
protected:
    ImageCache& cache() { return ImageCache::shared(); }
    std::string url(const std::string& path) const { return baseUrl() + path; }
    // Two tests list this folder to see what the cache left on disk, and a third creates it before
    // planting a file there.
    std::string folder() const { return base::cachesFolder() + "/images"; }
    // Serves a picture at `path`, answering after `delay` seconds, or once `hold` is released.
    void servePicture(const std::string& path, const gfx::Color& color, double delay = 0,
        std::shared_ptr<standin::Hold> hold = nullptr)
    {
        // Encoded once and captured by value, so the handler needs nothing from the caller's frame
        // and answers each request with the same bytes. The hold is shared between the handler and
        // the test that releases it.
        std::string png = pngOf(color, {8, 6});
        server().on(path, [png, delay, hold](const standin::Request&) {
            Reply reply = Reply::text(png, "image/png");
            reply.delay = delay;
            reply.hold = hold;
            return reply;
        });
    }
    // Counts by path over the whole test. Replacing the handler with a second servePicture does
    // not start again at zero: the refresh below expects 2.
    size_t requestsTo(const std::string& path) { return server().requests(path).size(); }
};

TEST_F(ImageCacheTest, DownloadIsCachedInMemoryAndOnDiskAndServedWithoutNetwork)
{
    servePicture("/pic/a.png", kRed);
    Outcome first;
    std::vector<std::pair<int64_t, int64_t>> progress;
    cache().load(
        url("/pic/a.png"), kits::ImageOptionsNone,
        [&](int64_t received, int64_t expected) { progress.emplace_back(received, expected); },
        first.completion());
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    ASSERT_TRUE(first.image);
    EXPECT_FALSE(first.error);
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(first.image->pixelWidth(), 8);
    EXPECT_EQ(first.image->pixel(3, 3), kRed);
    // back() on an empty vector is undefined, so the test must stop here if no progress was
    // reported.
    ASSERT_FALSE(progress.empty());
    // The last report has to cover the whole body. The expected length comes from encoding the
    // same colour and size again, so this relies on the encoder giving the same number of bytes
    // each time.
    EXPECT_EQ(progress.back().first, static_cast<int64_t>(pngOf(kRed, {8, 6}).size()));
    EXPECT_TRUE(cache().hasCached(url("/pic/a.png")));
    EXPECT_TRUE(base::fileExists(cache().cachePath(url("/pic/a.png"))));

    // From memory at once, then (memory cleared) from disk on a later turn, read and decoded off the
    // main loop; the server is not asked again.
    for (bool clearMemory : {false, true}) {
        if (clearMemory)
            cache().clearMemory();
        Outcome again;
        cache().load(url("/pic/a.png"), again.completion());
        // A memory hit must complete inside load(), so that pass goes straight to the checks. The
        // disk pass first has to be seen unfinished and is then given time.
        if (clearMemory) {
            EXPECT_FALSE(again.done) << "the disk is not read on the main loop";
            // The order matters: the background read must have finished before the single loop
            // turn that is expected to deliver its result.
            base::BackgroundQueue::shared().waitUntilIdle();
            loop().runOnce(0);
        }
        ASSERT_TRUE(again.done);
        ASSERT_TRUE(again.image);
        EXPECT_TRUE(again.fromCache);
        EXPECT_EQ(again.image->pixel(0, 0), kRed);
    }
    EXPECT_EQ(requestsTo("/pic/a.png"), 1u);

    // Asked to refresh, it fetches again and keeps the new picture.
    servePicture("/pic/a.png", kBlue);
    Outcome refreshed;
    // The old picture is still cached here, so fromCache being false and a second request show
    // that the option passes over both stores.
    cache().load(url("/pic/a.png"), kits::ImageRefreshCached, nullptr, refreshed.completion());
    ASSERT_TRUE(pumpUntil([&] { return refreshed.done; }));
    EXPECT_FALSE(refreshed.fromCache);
    EXPECT_EQ(requestsTo("/pic/a.png"), 2u);
    // With memory emptied and the file read directly, blue proves that the refresh replaced the
    // disk copy and not just the one in memory.
    cache().clearMemory();
    EXPECT_EQ(cache().imageFromDisk(url("/pic/a.png"))->pixel(0, 0), kBlue);

    cache().clearDisk();
    EXPECT_EQ(cache().diskSize(), 0u);
    // Memory was cleared before imageFromDisk and the disk after it, so this holds because reading
    // from disk put the picture back in memory. hasCached turns false once both stores are empty.
    EXPECT_TRUE(cache().hasCached(url("/pic/a.png"))) << "still in memory";
    cache().clearMemory();
    EXPECT_FALSE(cache().hasCached(url("/pic/a.png")));
}

TEST_F(ImageCacheTest, CacheFileNamesHoldNothingOfTheAddress)
{
    servePicture("/secretpath/pic.png", kRed);
    const std::string address = url("/secretpath/pic.png?s_id=topsecret42&key=k3y");
    Outcome outcome;
    cache().load(address, outcome.completion());
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.image);

    auto entries = base::contentsOfFolder(folder());
    ASSERT_EQ(entries.size(), 1u);
    const std::string name = entries[0].name;
    // Sixty-four hex digits, whatever the length of the address. A piece such as secretpath would
    // fail the next check, as s is not a hex digit.
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    // The query is part of what names the file: the same path without it maps to another file, so
    // two pictures that differ only in their parameters do not overwrite each other.
    EXPECT_NE(cache().cachePath(address), cache().cachePath(url("/secretpath/pic.png")));
}

TEST_F(ImageCacheTest, FailuresDeliverNoImageAndCacheNothing)
{
    server().enqueue("/pic/missing.png", Reply::text("not here", "text/plain", 404));
    server().enqueue("/pic/text.png", Reply::text("<html>not a picture</html>", "image/png"));
    // The first 60 bytes of a real PNG: it begins with a valid signature but breaks off, so
    // looking at the start alone would not reveal the damage.
    server().enqueue("/pic/cut.png", Reply::text(pngOf(kRed, {40, 40}).substr(0, 60), "image/png"));
    server().enqueue("/pic/dropped.png", Reply::dropped());

    // An address with the failure expected for it. The status is what the server answered, or 0
    // when no answer came, so 200 beside NotAnImage means that the transfer worked and the
    // decoding did not.
    struct Case {
        std::string address;
        ImageErrorCode code;
        int status;
    };
    // The last three never reach the server: one is empty, one has a scheme other than http, and
    // one names no host.
    const std::vector<Case> cases = {
        {url("/pic/missing.png"), ImageErrorCode::Transfer, 404},
        {url("/pic/text.png"), ImageErrorCode::NotAnImage, 200},
        {url("/pic/cut.png"), ImageErrorCode::NotAnImage, 200},
        {url("/pic/dropped.png"), ImageErrorCode::Transfer, 0},
        {"", ImageErrorCode::BadAddress, 0},
        {"ftp://127.0.0.1/a.png", ImageErrorCode::BadAddress, 0},
        {"http://", ImageErrorCode::BadAddress, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A fresh outcome for each case, so that a result from the case before cannot satisfy the
        // wait.
        Outcome outcome;
        cache().load(c.address, outcome.completion());
        EXPECT_FALSE(outcome.done) << "failures are reported on a later turn";
        ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
        EXPECT_FALSE(outcome.image);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_EQ(outcome.error->status, c.status);
        EXPECT_FALSE(cache().hasCached(c.address));
    }
    EXPECT_TRUE(base::contentsOfFolder(folder()).empty()) << "no partial download is left behind";
}

TEST_F(ImageCacheTest, LoadsOfOneAddressShareOneTransferAndCancelOnlyTheirOwnInterest)
{
    // The delay of 0.2 seconds keeps the transfer open while the second load joins it and is
    // cancelled.
    servePicture("/pic/shared.png", kRed, 0.2);
    Outcome kept, cancelled;
    int progressOfCancelled = 0;
    cache().load(url("/pic/shared.png"), kept.completion());
    auto token = cache().load(
        url("/pic/shared.png"), kits::ImageOptionsNone, [&](int64_t, int64_t) { ++progressOfCancelled; },
        cancelled.completion());
    // Two loads of one address count as one transfer. Cancelling the second token must leave it
    // running for the first.
    EXPECT_EQ(cache().activeTransfers(), 1u);
    EXPECT_TRUE(token.isActive());
    token.cancel();
    EXPECT_FALSE(token.isActive());

    ASSERT_TRUE(pumpUntil([&] { return kept.done; }));
    EXPECT_TRUE(kept.image);
    // A cancelled load hears nothing at all, neither a picture nor an error, so callers must not
    // wait for its completion.
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(progressOfCancelled, 0);
    EXPECT_EQ(requestsTo("/pic/shared.png"), 1u);

    // When every interest is withdrawn the transfer stops and nothing is kept.
    servePicture("/pic/dropped-by-all.png", kBlue, 0.2);
    Outcome a, b;
    auto tokenA = cache().load(url("/pic/dropped-by-all.png"), a.completion());
    auto tokenB = cache().load(url("/pic/dropped-by-all.png"), b.completion());
    tokenA.cancel();
    // One of two interests is left, so the count stays at 1; the second cancel brings it to 0.
    EXPECT_EQ(cache().activeTransfers(), 1u);
    tokenB.cancel();
    EXPECT_EQ(cache().activeTransfers(), 0u);
    // Gives a stray reply the chance to arrive. Without this wait the checks below would pass
    // simply because nothing had had time to happen.
    waitUntilIdle();
    EXPECT_FALSE(a.done);
    EXPECT_FALSE(b.done);
    EXPECT_FALSE(cache().hasCached(url("/pic/dropped-by-all.png")));
}

TEST_F(ImageCacheTest, ADamagedDiskCopyIsFetchedAgainForEveryoneWaitingOnIt)
{
    servePicture("/pic/d.png", kRed);
    const std::string address = url("/pic/d.png");
    // Nothing has been stored yet in this test, so the folder is made first for the file to be
    // written into.
    ASSERT_TRUE(base::createFolder(folder()));
    // Planted at the very path the cache will look up, so the load finds a disk copy and fails
    // only when decoding it.
    ASSERT_TRUE(base::writeFileAtomically(cache().cachePath(address), "not a picture"));

    Outcome first, second, withdrawn;
    // The three loads join one operation, which already counts as an active transfer while the
    // disk is being read. When decoding fails, the callers still waiting go on to a single
    // download together, and the cancelled one stays out of it.
    cache().load(address, first.completion());
    cache().load(address, second.completion());
    auto token = cache().load(address, withdrawn.completion());
    EXPECT_EQ(cache().activeTransfers(), 1u) << "one read of the disk for every caller";
    token.cancel();
    ASSERT_TRUE(pumpUntil([&] { return first.done && second.done; }));
    for (const Outcome* outcome : {&first, &second}) {
        ASSERT_TRUE(outcome->image);
        // The disk was tried first, but what was delivered came from the server, so it does not
        // count as cached.
        EXPECT_FALSE(outcome->fromCache);
        EXPECT_EQ(outcome->image->pixel(0, 0), kRed);
    }
    EXPECT_FALSE(withdrawn.done);
    EXPECT_EQ(requestsTo("/pic/d.png"), 1u);

    // The download took the damaged copy's place.
    cache().clearMemory();
    EXPECT_EQ(cache().imageFromDisk(address)->pixel(0, 0), kRed);
}

TEST_F(ImageCacheTest, MemoryStaysWithinItsLimitDroppingTheLeastRecentlyUsed)
{
    // 10 × 10 pixels cost 400 bytes; room for two.
    cache().setMemoryLimit(800);
    const gfx::Image picture = gfx::Image::solidColor(kRed, {10, 10});
    cache().store(picture, "http://x/1", false);
    cache().store(picture, "http://x/2", false);
    // Reading counts as use, so picture 2 becomes the oldest. Storing picture 3 would bring the
    // total to 1200 bytes; dropping 2 takes it back to 800, exactly the limit.
    ASSERT_TRUE(cache().imageFromMemory("http://x/1")); // now the most recent
    cache().store(picture, "http://x/3", false);
    EXPECT_TRUE(cache().imageFromMemory("http://x/1"));
    EXPECT_FALSE(cache().imageFromMemory("http://x/2"));
    EXPECT_TRUE(cache().imageFromMemory("http://x/3"));
    EXPECT_LE(cache().memoryCost(), 800u);

    // A picture larger than the whole limit is not kept in memory, but still on disk.
    cache().store(gfx::Image::solidColor(kBlue, {20, 20}), "http://x/big");
    EXPECT_FALSE(cache().imageFromMemory("http://x/big"));
    EXPECT_TRUE(cache().imageFromDisk("http://x/big"));
    // At four bytes a pixel the big picture costs 1600, twice the limit, so no eviction could make
    // room for it. Neither storing it nor reading it back from disk may push out the smaller ones.
    EXPECT_TRUE(cache().imageFromMemory("http://x/1"));
}

// Adds no members; the separate name groups the tests that load into views and buttons.
class ImageViewLoadingTest : public ImageCacheTest { };

TEST_F(ImageViewLoadingTest, PlaceholderShowsAtOnceThenTheDownloadedPicture)
{
    servePicture("/pic/v.png", kRed);
    const gfx::Image placeholder = gfx::Image::solidColor(kBlue, {2, 2});
    auto view = std::make_shared<ui::ImageView>();
    Outcome outcome;
    kits::setImage(*view, url("/pic/v.png"), placeholder, outcome.completion());
    // Checked before the loop turns: the placeholder itself, and not an equal copy, must be set
    // within the call.
    EXPECT_TRUE(view->image().sharesPixelsWith(placeholder));
    ASSERT_TRUE(pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(view->image().pixelWidth(), 8);
    EXPECT_EQ(view->image().pixel(0, 0), kRed);

    // A failed address leaves the placeholder.
    server().enqueue("/pic/gone.png", Reply::text("", "text/plain", 500));
    Outcome failed;
    // The view shows the red download at this point, so the placeholder has to replace it at once
    // and then stay when the error arrives.
    kits::setImage(*view, url("/pic/gone.png"), placeholder, failed.completion());
    ASSERT_TRUE(pumpUntil([&] { return failed.done; }));
    EXPECT_TRUE(view->image().sharesPixelsWith(placeholder));
}

TEST_F(ImageViewLoadingTest, ALateReplyForAReplacedAddressDoesNotOverwriteTheNewerPicture)
{
    // A held reply cannot arrive before release(), so the fast picture comes first by construction
    // and not by lucky timing.
    auto slow = std::make_shared<standin::Hold>();
    servePicture("/pic/slow.png", kRed, 0, slow);
    servePicture("/pic/fast.png", kBlue);
    auto view = std::make_shared<ui::ImageView>();
    auto button = ui::Button::make();

    kits::setImage(*view, url("/pic/slow.png"));
    kits::setBackgroundImage(*button, url("/pic/slow.png"), ui::StateSelected);
    // Someone else wants the slow picture too, so its transfer runs to the end.
    Outcome other;
    cache().load(url("/pic/slow.png"), other.completion());

    Outcome fast;
    // Takes the place of the first request for this view. From here on a reply for the slow
    // address must not touch it, although that transfer is still open.
    kits::setImage(*view, url("/pic/fast.png"), {}, fast.completion());
    kits::setBackgroundImage(*button, url("/pic/fast.png"), ui::StateSelected);
    ASSERT_TRUE(pumpUntil([&] { return fast.done; }));
    EXPECT_FALSE(other.done);
    slow->release();
    ASSERT_TRUE(pumpUntil([&] { return other.done; }));
    // Lets the work that follows the slow reply finish, so a wrong overwrite would be visible
    // before the pixels are checked.
    waitUntilIdle();

    EXPECT_EQ(view->image().pixel(0, 0), kBlue);
    EXPECT_EQ(button->backgroundImageForState(ui::StateSelected).pixel(0, 0), kBlue);
    EXPECT_TRUE(button->backgroundImageForState(ui::StateNormal).isNull()) << "other states untouched";
}

TEST_F(ImageViewLoadingTest, ButtonStatesLoadIndependentlyAndAGoneViewIsLeftAlone)
{
    servePicture("/pic/normal.png", kRed);
    servePicture("/pic/highlighted.png", kBlue, 0.1);
    auto button = ui::Button::make();
    kits::setImage(*button, url("/pic/normal.png"));
    kits::setImage(*button, url("/pic/highlighted.png"), ui::StateHighlighted);

    auto doomed = std::make_shared<ui::ImageView>();
    Outcome forDoomed;
    kits::setImage(*doomed, url("/pic/highlighted.png"), {}, forDoomed.completion());
    // The loop has not turned since the load began, so the view is gone before any result could
    // have been delivered to it.
    doomed.reset();

    // Waits for all three loads. The highlighted picture is compared with the normal one instead
    // of just tested for null, so that getting the normal picture back for that state does not
    // pass as loaded.
    ASSERT_TRUE(pumpUntil([&] {
        return forDoomed.done && !button->imageForState(ui::StateNormal).isNull()
            && !button->imageForState(ui::StateHighlighted)
                    .sharesPixelsWith(button->imageForState(ui::StateNormal));
    }));
    EXPECT_TRUE(forDoomed.image) << "the caller still hears of the picture";
    EXPECT_EQ(button->imageForState(ui::StateNormal).pixel(0, 0), kRed);
    EXPECT_EQ(button->imageForState(ui::StateHighlighted).pixel(0, 0), kBlue);
}

} // namespace
