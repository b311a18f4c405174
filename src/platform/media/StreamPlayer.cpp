#include "media/StreamPlayer.h"

#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"

#include "base/Files.h"
#include "base/RunLoop.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace media {

namespace {

// Decoded ahead of the position, and decoded per piece of background work. The decoding wakes when
// less than the read-ahead is left and then decodes past it by the refill, so it runs in a few long
// bursts rather than a second at a time.
constexpr double kStreamReadAhead = 4.0;
constexpr double kStreamRefill = 4.0;
constexpr double kStreamPiece = 1.0;
// Before the rate is known.
constexpr size_t kFirstPieceFrames = 16384;
// While playing, the decoding is topped up this often (and whenever a piece arrives).
constexpr double kStreamFeedInterval = 0.1;
// Read from the file per feeding of the decoder.
constexpr size_t kInputChunk = 64 * 1024;

void initFeedMpg123()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

bool isNetworkAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

// Storage the decoder writes before anything reads it: growing it leaves the new elements as they
// are instead of zeroing them first.
template <typename T> struct UninitializedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitializedAllocator<U>;
    };
    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using Samples = std::vector<int16_t, UninitializedAllocator<int16_t>>;
using Bytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// libmpg123 in feed mode over a file that may still be growing: each call feeds what the file holds
// beyond what was fed before and decodes a piece. Used by one background job at a time.
class Mp3Feed {
public:
    struct Piece {
        Samples samples;
        // The frame the samples start at.
        int64_t frame = 0;
        int rate = 0;
        int channels = 0;
        // The stream's length in frames (estimated while it is not whole); 0 before the format.
        int64_t length = 0;
        // The end of the stream, or of what could be decoded when `failed`.
        bool last = false;
        bool failed = false;
        // Waits for bytes beyond those at hand.
        bool needBytes = false;
        // The job handed its samples to the stream's buffer itself; how many.
        bool handedOver = false;
        int64_t samplesHandedOver = 0;
    };

    Mp3Feed()
    {
        initFeedMpg123();
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (handle_)
            open();
    }

    ~Mp3Feed()
    {
        if (file_)
            std::fclose(file_);
        if (handle_)
            mpg123_delete(handle_);
    }

    Mp3Feed(const Mp3Feed&) = delete;
    Mp3Feed& operator=(const Mp3Feed&) = delete;

    // Decodes up to `maxFrames` frames from the file at `path`, of which `available` bytes are at
    // hand (`complete` when that is all; `total` is the whole size when known, else -1). A `seekTo`
    // of 0 or more moves there first.
    // `storage` is a played piece's samples to decode into, so the pages stay the same.
    Piece decode(const std::string& path, int64_t available, bool complete, int64_t total, size_t maxFrames,
        int64_t seekTo, Samples storage = {})
    {
        Piece piece;
        piece.samples = std::move(storage);
        piece.samples.clear();
        if (!handle_) {
            piece.failed = piece.last = true;
            return piece;
        }
        if (total > 0 && total != sizeGiven_) {
            mpg123_set_filesize(handle_, static_cast<off_t>(total));
            sizeGiven_ = total;
        }
        if (seekTo >= 0 && rate_ > 0)
            seek(seekTo);
        piece.frame = position_;
        const size_t frameBytes = 2 * static_cast<size_t>(rate_ > 0 ? channels_ : 2);
        // Decoded straight into the piece's samples: no second buffer to copy from.
        Samples& out = piece.samples;
        out.resize(maxFrames * frameBytes / 2);
        auto* bytes = reinterpret_cast<unsigned char*>(out.data());
        size_t produced = 0;
        Bytes& input = input_;
        while (produced + frameBytes <= out.size() * 2) {
            size_t got = 0;
            const int result = mpg123_read(handle_, bytes + produced, out.size() * 2 - produced, &got);
            produced += got;
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                const int wanted = channels == 1 ? 1 : 2;
                if (rate_ == 0 && rate > 0 && produced == 0) {
                    rate_ = static_cast<int>(rate);
                    channels_ = wanted;
                    // The buffer was sized for two channels; a mono stream fills it with more frames.
                    out.resize(maxFrames * static_cast<size_t>(channels_));
                    bytes = reinterpret_cast<unsigned char*>(out.data());
                } else if (rate != rate_ || wanted != channels_) {
                    // A stream that changes its format midway ends there.
                    piece.last = true;
                    break;
                }
                continue;
            }
            if (result == MPG123_NEED_MORE) {
                if (fed_ < available && readInput(path, available, input)) {
                    mpg123_feed(handle_, input.data(), input.size());
                    continue;
                }
                if (complete && fed_ >= available)
                    piece.last = true;
                else
                    piece.needBytes = true;
                break;
            }
            if (result == MPG123_DONE) {
                piece.last = true;
                break;
            }
            if (result != MPG123_OK) {
                piece.failed = piece.last = true;
                break;
            }
        }
        if (rate_ > 0) {
            size_t frames = produced / (2 * static_cast<size_t>(channels_));
            const auto channels = static_cast<size_t>(channels_);
            out.resize(frames * channels);
            if (skipTo_ > position_) {
                const auto skip = static_cast<size_t>(
                    std::min<int64_t>(skipTo_ - position_, static_cast<int64_t>(frames)));
                position_ += static_cast<int64_t>(skip);
                frames -= skip;
                piece.frame = position_;
                out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skip * channels));
            }
            position_ += static_cast<int64_t>(frames);
            piece.rate = rate_;
            piece.channels = channels_;
            const off_t length = mpg123_length(handle_);
            piece.length = length > 0 ? std::min<int64_t>(length, AudioDecoder::kMaxFrames) : position_;
            if (piece.last && !piece.failed)
                piece.length = position_;
            piece.length = std::max(piece.length, position_);
        } else {
            out.clear();
        }
        return piece;
    }

private:
    void open()
    {
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN | MPG123_GAPLESS, 0);
        // Every frame as 16-bit samples; the first frame's rate and channels hold for the stream.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(handle_) != MPG123_OK) {
            mpg123_delete(handle_);
            handle_ = nullptr;
        }
    }

    // Reads the next bytes at hand; false when the file gives none yet.
    bool readInput(const std::string& path, int64_t available, Bytes& input)
    {
        if (!file_)
            file_ = std::fopen(path.c_str(), "rb");
        if (!file_)
            return false;
        const auto want = static_cast<size_t>(std::min<int64_t>(available - fed_, kInputChunk));
        input.resize(want);
        if (std::fseek(file_, static_cast<long>(fed_), SEEK_SET) != 0)
            return false;
        const size_t got = std::fread(input.data(), 1, want, file_);
        std::clearerr(file_);
        input.resize(got);
        fed_ += static_cast<int64_t>(got);
        return got > 0;
    }

    void seek(int64_t frame)
    {
        off_t inputOffset = 0;
        const off_t at = mpg123_feedseek(handle_, static_cast<off_t>(frame), SEEK_SET, &inputOffset);
        if (at >= 0 && inputOffset >= 0) {
            position_ = at;
            fed_ = inputOffset;
            skipTo_ = frame;
            return;
        }
        // The decoder cannot go there: start over and pass over what comes before.
        mpg123_close(handle_);
        open();
        fed_ = 0;
        position_ = 0;
        rate_ = 0;
        sizeGiven_ = -1;
        skipTo_ = frame;
    }

    mpg123_handle* handle_ = nullptr;
    std::FILE* file_ = nullptr;
    // The bytes read for the decoder, kept for the next read.
    Bytes input_;
    int64_t fed_ = 0;
    int64_t position_ = 0;
    int64_t skipTo_ = 0;
    int64_t sizeGiven_ = -1;
    int rate_ = 0;
    int channels_ = 0;
};

// The decoded samples between the decoder (main loop) and the output (a sound card's thread, or the
// main loop for the clock sink). A stream that runs dry waits for its bytes: the position stays.
class StreamBuffer final : public AudioOutputSource {
public:
    struct State {
        uint64_t generation;
        int64_t frame;
        int64_t buffered;
        bool ended;
    };

    explicit StreamBuffer(int channels)
        : channels_(channels)
    {
    }

    void setEndedHandler(std::function<void()> ended) { endedHandler_ = std::move(ended); }

    size_t render(int16_t* out, size_t count) override { return take(out, count); }

    // Nothing to copy where nobody listens.
    size_t pass(size_t count, int16_t*) override { return take(nullptr, count); }

    // A stream waits for what it has not got.
    void skip(size_t) override { }

    // Takes up to `count` frames as played, copied to `out` unless it is null; returns how many.
    size_t take(int16_t* out, size_t count)
    {
        bool notify = false;
        size_t done = 0;
        {
            std::lock_guard lock(mutex_);
            while (!ended_ && !pieces_.empty()) {
                Piece& piece = pieces_.front();
                const auto frames = static_cast<int64_t>(piece.samples.size()) / channels_;
                const int64_t end = piece.frame + frames;
                if (piece.generation != generation_) {
                    pieces_.pop_front();
                    continue;
                }
                if (done < count && end > frame_) {
                    frame_ = std::max(frame_, piece.frame);
                    const auto n = static_cast<size_t>(
                        std::min<int64_t>(static_cast<int64_t>(count - done), end - frame_));
                    if (out) {
                        const int16_t* from = piece.samples.data() + (frame_ - piece.frame) * channels_;
                        int16_t* to = out + done * static_cast<size_t>(channels_);
                        const size_t samples = n * static_cast<size_t>(channels_);
                        if (volume_ >= 1)
                            std::copy(from, from + samples, to);
                        else
                            for (size_t i = 0; i < samples; ++i)
                                to[i] = static_cast<int16_t>(std::lround(from[i] * volume_));
                    }
                    frame_ += static_cast<int64_t>(n);
                    done += n;
                }
                if (frame_ < end)
                    break;
                const bool last = piece.last;
                recycle(std::move(piece.samples));
                pieces_.pop_front();
                if (last) {
                    ended_ = true;
                    notify = true;
                }
            }
        }
        if (notify && endedHandler_)
            endedHandler_();
        return done;
    }

    uint64_t seek(int64_t frame)
    {
        std::lock_guard lock(mutex_);
        for (Piece& piece : pieces_)
            recycle(std::move(piece.samples));
        pieces_.clear();
        frame_ = frame;
        ended_ = false;
        return ++generation_;
    }

    void push(uint64_t generation, int64_t frame, Samples samples, bool last)
    {
        std::lock_guard lock(mutex_);
        if (generation == generation_)
            pieces_.push_back({generation, frame, std::move(samples), last});
    }

    State state() const
    {
        std::lock_guard lock(mutex_);
        int64_t buffered = 0;
        for (const Piece& piece : pieces_)
            if (piece.generation == generation_) {
                const auto frames = static_cast<int64_t>(piece.samples.size()) / channels_;
                buffered += std::max<int64_t>(0, piece.frame + frames - std::max(frame_, piece.frame));
            }
        return {generation_, frame_, buffered, ended_};
    }

    void setVolume(float volume)
    {
        std::lock_guard lock(mutex_);
        volume_ = volume;
    }

    // The samples of a piece already played, to decode the next one into; empty when none is kept.
    Samples takeSpare()
    {
        std::lock_guard lock(mutex_);
        if (spare_.empty())
            return {};
        Samples samples = std::move(spare_.back());
        spare_.pop_back();
        return samples;
    }

private:
    // Mutex held. Enough are kept for one refill of the read-ahead.
    void recycle(Samples samples)
    {
        if (samples.capacity() > 0 && spare_.size() < kSparePieces)
            spare_.push_back(std::move(samples));
    }

    static constexpr auto kSparePieces = static_cast<size_t>(kStreamRefill / kStreamPiece) + 1;

    struct Piece {
        uint64_t generation;
        int64_t frame;
        Samples samples;
        bool last;
    };

    const int channels_;
    mutable std::mutex mutex_;
    std::deque<Piece> pieces_;
    std::vector<Samples> spare_;
    uint64_t generation_ = 0;
    int64_t frame_ = 0;
    float volume_ = 1;
    bool ended_ = false;
    std::function<void()> endedHandler_;
};

std::shared_ptr<StreamItem> StreamItem::make(std::string url, std::string cachePath)
{
    auto item = std::make_shared<StreamItem>(Private{}, std::move(url), std::move(cachePath));
    // The status is told after the caller has set its observer.
    base::post([weak = std::weak_ptr<StreamItem>(item)] {
        if (auto self = weak.lock())
            self->start();
    });
    return item;
}

StreamItem::StreamItem(Private, std::string url, std::string cachePath)
    : url_(std::move(url))
    , cachePath_(std::move(cachePath))
    , decoder_(std::make_shared<Mp3Feed>())
{
}

StreamItem::~StreamItem()
{
    // The output first: no call into the buffer runs afterwards.
    output_.reset();
    feedTimer_.invalidate();
    task_.cancel();
    if (download_.isActive())
        download_.cancel();
    if (!partPath_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(partPath_, ignored);
    }
}

void StreamItem::start()
{
    if (isNetworkAddress(url_)) {
        if (cachePath_.empty()) {
            fail("no cache file for the stream");
            return;
        }
        partPath_ = cachePath_ + ".part";
        path_ = partPath_;
        auto request = net::HttpRequest::download(url_, partPath_);
        std::weak_ptr<StreamItem> weak = weak_from_this();
        request.onDownloadProgress = [weak](int64_t written, int64_t expected) {
            if (auto self = weak.lock()) {
                self->expected_ = expected;
                self->moreBytes(written);
            }
        };
        download_
            = net::HttpClient::shared().send(std::move(request), [weak](const net::HttpResponse& response) {
                  if (auto self = weak.lock())
                      self->downloaded(response);
              });
        download_.setKeeper([weak]() -> std::shared_ptr<const void> { return weak.lock(); });
        return;
    }
    path_ = url_.rfind("file://", 0) == 0 ? url_.substr(7) : url_;
    const auto size = base::fileSize(path_);
    if (path_.empty() || !size || *size == 0 || std::filesystem::is_directory(path_)) {
        fail("no such file");
        return;
    }
    available_ = static_cast<int64_t>(*size);
    expected_ = available_;
    complete_ = true;
    feed();
}

void StreamItem::moreBytes(int64_t available)
{
    available_ = std::max(available_, available);
    if (waitingForBytes_)
        feed();
}

void StreamItem::downloaded(const net::HttpResponse& response)
{
    complete_ = true;
    if (response.error) {
        std::error_code ignored;
        std::filesystem::remove(partPath_, ignored);
        partPath_.clear();
        if (status_ == Status::Unknown) {
            task_.cancel();
            fail(response.error->message.empty() ? net::toString(response.error->code)
                                                 : response.error->message);
            return;
        }
        // Cut short after it started: what arrived plays to its end.
        error_ = response.error->message;
        if (waitingForBytes_)
            feed();
        return;
    }
    const auto size = base::fileSize(partPath_);
    available_ = size ? static_cast<int64_t>(*size) : available_;
    expected_ = available_;
    std::error_code error;
    std::filesystem::rename(partPath_, cachePath_, error);
    if (!error) {
        partPath_.clear();
        // The open file follows the rename; a new decoder reads the new name.
        path_ = cachePath_;
    }
    feed();
}

void StreamItem::fail(std::string why)
{
    if (status_ != Status::Unknown)
        return;
    status_ = Status::Failed;
    error_ = std::move(why);
    if (download_.isActive())
        download_.cancel();
    if (statusObserver_) {
        auto observer = statusObserver_;
        observer(status_);
    }
}

void StreamItem::feed()
{
    if (decoding_ || status_ == Status::Failed)
        return;
    if (decodeDone_ && seekTo_ < 0)
        return;
    if (buffer_ && seekTo_ < 0) {
        const auto state = buffer_->state();
        if (state.buffered >= static_cast<int64_t>(kStreamReadAhead * sampleRate_))
            return;
    }
    waitingForBytes_ = false;
    decoding_ = true;
    const size_t frames
        = sampleRate_ > 0 ? static_cast<size_t>(std::ceil(kStreamPiece * sampleRate_)) : kFirstPieceFrames;
    const int64_t seekTo = seekTo_;
    seekTo_ = -1;
    const uint64_t generation = generation_;
    const int64_t total = complete_ ? available_ : expected_;
    const auto ahead = static_cast<int64_t>((kStreamReadAhead + kStreamRefill) * sampleRate_);
    task_ = base::BackgroundQueue::shared().run(
        lane_,
        [decoder = decoder_, buffer = buffer_, path = path_, available = available_, complete = complete_,
            total, frames, seekTo, generation, ahead] {
            Mp3Feed::Piece piece = decoder->decode(
                path, available, complete, total, frames, seekTo, buffer ? buffer->takeSpare() : Samples{});
            if (!buffer)
                return piece;
            // With the format known, one job fills the read-ahead: pieces go straight to the
            // buffer, and the main loop hears once.
            int64_t handedOver = 0;
            for (;;) {
                const bool more = !piece.last && !piece.needBytes && !piece.samples.empty();
                handedOver += static_cast<int64_t>(piece.samples.size());
                buffer->push(generation, piece.frame, std::move(piece.samples), piece.last);
                piece.samples.clear();
                piece.handedOver = true;
                piece.samplesHandedOver = handedOver;
                if (!more)
                    return piece;
                const auto state = buffer->state();
                if (state.generation != generation || state.buffered >= ahead)
                    return piece;
                piece = decoder->decode(path, available, complete, total, frames, -1, buffer->takeSpare());
            }
        },
        [weak = weak_from_this(), generation](Mp3Feed::Piece piece) {
            auto self = weak.lock();
            if (!self)
                return;
            self->decoding_ = false;
            if (piece.rate > 0 && self->sampleRate_ == 0) {
                self->sampleRate_ = piece.rate;
                self->channels_ = piece.channels;
                self->buffer_ = std::make_shared<StreamBuffer>(piece.channels);
                self->buffer_->setVolume(self->volume_);
                self->buffer_->setEndedHandler([loop = &base::RunLoop::main(), weak] {
                    loop->post([weak] {
                        if (auto item = weak.lock())
                            item->ended();
                    });
                });
            }
            if (piece.rate > 0)
                self->frames_ = piece.length;
            const bool empty = piece.samples.empty() && piece.samplesHandedOver == 0;
            if (generation == self->generation_ && self->buffer_ && !piece.handedOver)
                self->buffer_->push(generation, piece.frame, std::move(piece.samples), piece.last);
            if (generation != self->generation_) {
                self->feed();
                return;
            }
            self->waitingForBytes_ = piece.needBytes;
            self->decodeDone_ = piece.last;
            if (self->status_ == Status::Unknown) {
                if (!empty) {
                    self->status_ = Status::ReadyToPlay;
                    if (self->playing_)
                        self->setPlaying(true);
                    if (self->statusObserver_) {
                        auto observer = self->statusObserver_;
                        observer(self->status_);
                    }
                } else if (piece.last) {
                    self->fail(piece.failed ? "not an MP3 stream" : "no MP3 frame");
                    return;
                }
            }
            if (!piece.needBytes && !piece.last)
                self->feed();
        });
}

void StreamItem::ended()
{
    if (!buffer_ || !buffer_->state().ended)
        return;
    // The sound card is given back; playing again opens it again.
    output_.reset();
    if (endHandler_) {
        auto handler = endHandler_;
        handler();
    }
}

void StreamItem::attach(std::function<void()> endHandler)
{
    endHandler_ = std::move(endHandler);
}

void StreamItem::detach()
{
    setPlaying(false);
    output_.reset();
    endHandler_ = nullptr;
}

void StreamItem::setPlaying(bool playing)
{
    playing_ = playing;
    if (!playing) {
        feedTimer_.invalidate();
        if (output_)
            output_->pause();
        return;
    }
    if (!feedTimer_.isValid())
        feedTimer_ = base::RunLoop::main().schedule(kStreamFeedInterval, true, [this] { feed(); });
    if (status_ != Status::ReadyToPlay || !buffer_ || buffer_->state().ended)
        return;
    if (!output_)
        output_ = AudioOutput::shared().open(sampleRate_, channels_, buffer_);
    output_->start();
}

void StreamItem::setVolume(float volume)
{
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (buffer_)
        buffer_->setVolume(volume_);
}

void StreamItem::seek(double seconds)
{
    if (!buffer_ || sampleRate_ <= 0)
        return;
    if (output_)
        output_->update();
    const double wanted = std::isfinite(seconds) ? std::max(0.0, seconds) * sampleRate_ : 0;
    int64_t frame
        = static_cast<int64_t>(std::min(std::round(wanted), static_cast<double>(AudioDecoder::kMaxFrames)));
    if (decodeDone_ && seekTo_ < 0)
        frame = std::min(frame, frames_);
    generation_ = buffer_->seek(frame);
    seekTo_ = frame;
    decodeDone_ = false;
    // The piece decoding now is for the old position; the lane keeps the decoder's calls in order.
    task_.cancel();
    decoding_ = false;
    feed();
    if (playing_)
        setPlaying(true);
}

MediaTime StreamItem::currentTime() const
{
    if (!buffer_ || sampleRate_ <= 0)
        return {0, 1};
    if (output_)
        output_->update();
    return {buffer_->state().frame, sampleRate_};
}

MediaTime StreamItem::duration() const
{
    if (status_ != Status::ReadyToPlay || sampleRate_ <= 0)
        return {0, 1};
    return {frames_, sampleRate_};
}

StreamPlayer::~StreamPlayer()
{
    if (item_)
        item_->detach();
}

void StreamPlayer::replaceCurrentItem(std::shared_ptr<StreamItem> item)
{
    if (item_ == item)
        return;
    if (item_)
        item_->detach();
    item_ = std::move(item);
    if (!item_)
        return;
    std::weak_ptr<StreamItem> weak = item_;
    item_->attach([this, weak] {
        auto ended = weak.lock();
        if (ended && endHandler_) {
            auto handler = endHandler_;
            handler(ended);
        }
    });
    item_->setVolume(volume_);
    item_->setPlaying(rate_ > 0);
}

void StreamPlayer::play()
{
    rate_ = 1;
    if (item_)
        item_->setPlaying(true);
}

void StreamPlayer::pause()
{
    rate_ = 0;
    if (item_)
        item_->setPlaying(false);
}

void StreamPlayer::seekToTime(double seconds)
{
    if (item_)
        item_->seek(seconds);
}

MediaTime StreamPlayer::currentTime() const
{
    return item_ ? item_->currentTime() : MediaTime{0, 1};
}

void StreamPlayer::setVolume(float volume)
{
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (item_)
        item_->setVolume(volume_);
}

} // namespace media
