// The music channel's 3-minute track streamed from the loopback stand-in through the streaming player
// (download into the music cache, feed-mode decoding on the background queue) into the clock sink,
// as fast as the sink takes it, against libmpg123 decoding the same bytes in memory.
#include "base/BackgroundQueue.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/RunLoop.h"
#include "media/StreamPlayer.h"
#include "standin/StandinServer.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mp3_stream_bench {

namespace {

constexpr const char* kTrackPath = "/bench/music-9100.mp3";

class TrackEndpoint {
public:
    static TrackEndpoint& shared()
    {
        static TrackEndpoint endpoint;
        return endpoint;
    }

    bool ok() const { return ok_; }
    const std::string& url() const { return url_; }
    const std::string& bytes() const { return bytes_; }
    void forget() { server_.clearRequests(); }

private:
    TrackEndpoint()
    {
        const char* resources = std::getenv("VELMORA_RESOURCES");
        const std::string folder = resources ? resources : "resources";
        auto bytes = base::readFile(folder + "/sample/audio/music-9100.mp3");
        if (!bytes || !server_.start("127.0.0.1", 0))
            return;
        bytes_ = *bytes;
        server_.serveFile(kTrackPath, bytes_, "audio/mpeg");
        url_ = "http://" + server_.hostPort() + kTrackPath;
        ok_ = true;
    }

    standin::Server server_;
    std::string url_;
    std::string bytes_;
    bool ok_ = false;
};

// libmpg123 over bytes in memory: every sample of the track, 16-bit.
long long decodeInMemory(const std::string& bytes)
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return -1;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::vector<unsigned char> out(64 * 1024);
    long long samples = 0;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, out.data(), out.size(), &done);
        samples += static_cast<long long>(done / 2);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    benchmark::DoNotOptimize(out.data());
    mpg123_delete(handle);
    return samples;
}

// The main loop on a leaping clock while the pair runs, so the clock sink takes the track at once.
struct LeapingMainLoop {
    std::shared_ptr<base::LeapingClock> clock = std::make_shared<base::LeapingClock>();
    LeapingMainLoop() { base::RunLoop::resetMain(clock); }
    ~LeapingMainLoop() { base::RunLoop::resetMain(std::make_shared<base::RealClock>()); }
};

const bench::Pair kMp3Decode("mp3-decode",
    [] {
        TrackEndpoint& endpoint = TrackEndpoint::shared();
        const std::string& home = bench::temporaryHome();
        if (!endpoint.ok() || home.empty())
            return bench::Sides{{}, {}, "no stand-in service or track"};
        endpoint.forget();
        mpg123_init();
        auto loop = std::make_shared<LeapingMainLoop>();
        const std::string cache = home + "/music-9100.mp3";
        return bench::Sides{[loop, url = endpoint.url(), cache] {
                                base::removeItem(cache);
                                auto item = media::StreamItem::make(url, cache);
                                media::StreamPlayer player;
                                bool ended = false;
                                player.setEndHandler(
                                    [&](const std::shared_ptr<media::StreamItem>&) { ended = true; });
                                player.replaceCurrentItem(item);
                                player.play();
                                base::RunLoop& main = base::RunLoop::main();
                                base::BackgroundQueue& queue = base::BackgroundQueue::shared();
                                while (!ended && item->status() != media::StreamItem::Status::Failed) {
                                    // Once the body is in, the decoder catches up, then the sink takes
                                    // the next seconds at once: less than the read-ahead, so nothing
                                    // is skipped that is not decoded yet (a leap before the body is
                                    // in would run out the download's time-out). Blocking, not
                                    // spinning, leaves the decoder its core.
                                    if (item->isComplete()) {
                                        queue.waitUntilIdle();
                                        main.runOnce(0);
                                        if (queue.isIdle() && main.nextDueIn() > 0)
                                            loop->clock->advanceTo(main.now() + 3);
                                    }
                                    player.currentTime();
                                    main.runOnce(item->isComplete() ? 0 : 0.001);
                                }
                                return ended;
                            },
            [&endpoint] { return decodeInMemory(endpoint.bytes()) > 0; }};
    },
    {20, 0.003});

} // namespace

} // namespace mp3_stream_bench
