#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media {

class Mp3Feed;
class StreamBuffer;
class AudioOutputStream;

// A time as a count of ticks of `timescale` per second (the item's sample rate once it is known).
struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 1;
    double seconds() const { return timescale > 0 ? static_cast<double>(value) / timescale : 0; }
};

// One MP3 to stream: a file (a path or a "file://" address) or an "http://" / "https://" address,
// which is downloaded into `cachePath` and decoded as the bytes arrive. Its status turns ready once
// the first MP3 frame has decoded, failed on an HTTP error, a body that is not MP3 or no network. A
// download that completes is renamed into `cachePath`; one that fails leaves no file. Main thread only;
// the decoding runs on the background queue. Made by `make`, played by a StreamPlayer.
class StreamItem : public std::enable_shared_from_this<StreamItem> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };
    using StatusObserver = std::function<void(Status status)>;

    // `cachePath` only matters for network addresses.
    static std::shared_ptr<StreamItem> make(std::string url, std::string cachePath = {});
    ~StreamItem();
    StreamItem(const StreamItem&) = delete;
    StreamItem& operator=(const StreamItem&) = delete;

    const std::string& url() const { return url_; }
    Status status() const { return status_; }
    // Why it failed; empty otherwise.
    const std::string& error() const { return error_; }
    // Told once, on the main loop, when the status leaves Unknown.
    void setStatusObserver(StatusObserver observer) { statusObserver_ = std::move(observer); }

    // The length: exact when the file carries its frame count, else an estimate from its size; 0
    // before the status is ready.
    MediaTime duration() const;
    // Bytes of the stream at hand (downloaded so far, or the file's size).
    int64_t availableBytes() const { return available_; }
    bool isComplete() const { return complete_; }
    // Where it plays (or would play).
    MediaTime currentTime() const;

    struct Private { };
    StreamItem(Private, std::string url, std::string cachePath);

private:
    friend class StreamPlayer;
    void start();
    void downloaded(const net::HttpResponse& response);
    void moreBytes(int64_t available);
    void feed();
    void fail(std::string why);
    void ended();

    // Player side.
    void attach(std::function<void()> endHandler);
    void detach();
    void setPlaying(bool playing);
    void setVolume(float volume);
    void seek(double seconds);

    std::string url_;
    std::string path_;
    std::string cachePath_;
    std::string partPath_;
    Status status_ = Status::Unknown;
    std::string error_;
    StatusObserver statusObserver_;

    int64_t available_ = 0;
    int64_t expected_ = -1;
    bool complete_ = false;
    net::HttpTask download_;

    std::shared_ptr<Mp3Feed> decoder_;
    std::shared_ptr<StreamBuffer> buffer_;
    std::unique_ptr<AudioOutputStream> output_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    bool decoding_ = false;
    bool waitingForBytes_ = false;
    bool decodeDone_ = false;
    // A seek asked for while a piece was decoding: done with the next piece.
    int64_t seekTo_ = -1;
    uint64_t generation_ = 0;
    bool playing_ = false;
    float volume_ = 1;
    std::function<void()> endHandler_;
    base::BackgroundLane lane_;
    base::BackgroundTask task_;
    // Tops the decoding up while playing.
    base::Timer feedTimer_;
};

// Plays one StreamItem at a time on the one audio output (media/AudioOutput.h): the sound card or the
// clock sink. Main thread only.
class StreamPlayer {
public:
    // Told on the main loop when the current item has played to its end.
    using EndHandler = std::function<void(const std::shared_ptr<StreamItem>& item)>;

    StreamPlayer() = default;
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // The item stops playing for this one, which plays when the rate is 1 and it is ready.
    void replaceCurrentItem(std::shared_ptr<StreamItem> item);
    const std::shared_ptr<StreamItem>& currentItem() const { return item_; }

    void play();
    void pause();
    // 1 while playing, 0 while paused.
    float rate() const { return rate_; }
    // Moves the current item to `seconds` (clamped to it); a position beyond the bytes at hand plays
    // once they have arrived.
    void seekToTime(double seconds);
    MediaTime currentTime() const;

    float volume() const { return volume_; }
    void setVolume(float volume);

    void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }

private:
    std::shared_ptr<StreamItem> item_;
    float rate_ = 0;
    float volume_ = 1;
    EndHandler endHandler_;
};

} // namespace media
