// Any bytes as a music stream the streaming player opens: it turns ready or failed, never stays
// unknown once its file is whole; its length and position are finite and not negative, also after a
// seek taken from the input; nothing crashes when it plays a little and goes.
#include "FuzzHome.h"

#include "base/RunLoop.h"
#include "media/StreamPlayer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_mp3_stream {

namespace {

void checkTime(const media::MediaTime& time)
{
    const double seconds = time.seconds();
    if (time.timescale <= 0 || time.value < 0 || !std::isfinite(seconds))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::privateHome() + "/stream.mp3";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    base::RunLoop& loop = base::RunLoop::main();
    auto item = media::StreamItem::make("file://" + path);
    media::StreamPlayer player;
    player.replaceCurrentItem(item);
    player.play();
    if (!loop.runUntil([&] { return item->status() != media::StreamItem::Status::Unknown; }, 30))
        std::abort();
    checkTime(item->duration());
    checkTime(player.currentTime());
    if (item->status() == media::StreamItem::Status::ReadyToPlay) {
        const double at = size > 0 ? data[0] / 16.0 : 0;
        player.seekToTime(at);
        loop.runOnce();
        checkTime(player.currentTime());
        player.pause();
    } else if (item->status() != media::StreamItem::Status::Failed || item->error().empty()) {
        std::abort();
    }
    player.replaceCurrentItem(nullptr);
    item.reset();
    // What the item left posted runs now, against nothing.
    while (loop.runOnce()) { }
    return 0;
}

} // namespace fuzz_mp3_stream
