#include "media/AudioPlayer.h"

#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace media {

namespace {

// Decoded ahead of the position, and decoded per piece of background work.
constexpr double kReadAhead = 2.0;
constexpr double kPiece = 0.25;
// While playing, the decoding is topped up this often (and whenever a piece arrives).
constexpr double kFeedInterval = 0.1;

} // namespace

// The decoded samples between the decoder (main loop) and the output (the sound card's thread, or the
// main loop for the clock sink), and the position they play at: a loop ("pass") and a frame in it.
class PlaybackBuffer final : public AudioOutputSource {
public:
    struct Piece {
        uint64_t generation = 0;
        int pass = 0;
        int64_t frame = 0;
        int64_t frames = 0;
        std::shared_ptr<std::vector<int16_t>> samples;
        // The end of the file (or of what could be decoded, when `failed`).
        bool last = false;
        bool failed = false;
    };
    struct State {
        uint64_t generation;
        int pass;
        int64_t frame;
        int64_t buffered;
        bool ended;
        bool failed;
    };

    PlaybackBuffer(int channels, int64_t length)
        : channels_(channels)
        , length_(length)
    {
    }

    void setEndedHandler(std::function<void()> ended) { endedHandler_ = std::move(ended); }

    size_t render(int16_t* out, size_t count) override
    {
        bool notify = false;
        size_t done = 0;
        {
            std::lock_guard lock(mutex_);
            while (done < count && !ended_ && !pieces_.empty()) {
                Piece& piece = pieces_.front();
                if (piece.generation != generation_ || piece.pass < pass_) {
                    pieces_.pop_front();
                    continue;
                }
                if (piece.pass > pass_)
                    break;
                const int64_t end = piece.frame + piece.frames;
                if (end > frame_) {
                    frame_ = std::max(frame_, piece.frame);
                    const auto n = static_cast<size_t>(
                        std::min<int64_t>(static_cast<int64_t>(count - done), end - frame_));
                    const int16_t* from = piece.samples->data() + (frame_ - piece.frame) * channels_;
                    int16_t* to = out + done * static_cast<size_t>(channels_);
                    const size_t samples = n * static_cast<size_t>(channels_);
                    if (volume_ >= 1)
                        std::copy(from, from + samples, to);
                    else
                        for (size_t i = 0; i < samples; ++i)
                            to[i] = static_cast<int16_t>(std::lround(from[i] * volume_));
                    frame_ += static_cast<int64_t>(n);
                    done += n;
                    played_ += static_cast<int64_t>(n);
                }
                if (frame_ >= end) {
                    const bool last = piece.last, failed = piece.failed;
                    pieces_.pop_front();
                    if (last)
                        notify |= endPass(failed);
                }
            }
        }
        if (notify && endedHandler_)
            endedHandler_();
        return done;
    }

    void skip(size_t count) override
    {
        bool notify = false;
        {
            std::lock_guard lock(mutex_);
            if (ended_)
                return;
            frame_ += static_cast<int64_t>(count);
            played_ += static_cast<int64_t>(count);
            while (!ended_ && frame_ >= length_) {
                const int64_t beyond = frame_ - length_;
                frame_ = length_;
                notify |= endPass(false);
                if (!ended_)
                    frame_ = beyond;
            }
        }
        if (notify && endedHandler_)
            endedHandler_();
    }

    // Drops what was decoded and plays from `frame` of loop `pass`; returns the new generation, which
    // pieces decoded from then on carry.
    uint64_t seek(int pass, int64_t frame)
    {
        std::lock_guard lock(mutex_);
        pieces_.clear();
        pass_ = pass;
        frame_ = frame;
        ended_ = failed_ = false;
        return ++generation_;
    }

    void push(Piece piece)
    {
        std::lock_guard lock(mutex_);
        if (piece.generation == generation_)
            pieces_.push_back(std::move(piece));
    }

    State state() const
    {
        std::lock_guard lock(mutex_);
        int64_t buffered = 0;
        for (const Piece& piece : pieces_)
            if (piece.generation == generation_
                && (piece.pass > pass_ || piece.frame + piece.frames > frame_))
                buffered
                    += piece.frames - (piece.pass == pass_ ? std::max<int64_t>(0, frame_ - piece.frame) : 0);
        return {generation_, pass_, frame_, buffered, ended_, failed_};
    }

    void setLength(int64_t length)
    {
        std::lock_guard lock(mutex_);
        length_ = length;
    }
    void setLoops(int loops)
    {
        std::lock_guard lock(mutex_);
        loops_ = loops;
    }
    void setVolume(float volume)
    {
        std::lock_guard lock(mutex_);
        volume_ = volume;
    }

private:
    // The end of a loop: the next one starts, or playback ends. True when it ended. Lock held.
    bool endPass(bool failed)
    {
        // An empty file loops no more than once, however many loops were asked for.
        if (!failed && length_ > 0 && played_ > 0 && (loops_ < 0 || pass_ < loops_)) {
            ++pass_;
            frame_ = 0;
            played_ = 0;
            return false;
        }
        ended_ = true;
        failed_ = failed;
        return true;
    }

    const int channels_;
    mutable std::mutex mutex_;
    std::deque<Piece> pieces_;
    uint64_t generation_ = 0;
    int pass_ = 0;
    int64_t frame_ = 0;
    // Frames played in this loop.
    int64_t played_ = 0;
    int64_t length_;
    int loops_ = 0;
    float volume_ = 1;
    bool ended_ = false;
    bool failed_ = false;
    std::function<void()> endedHandler_;
};

std::shared_ptr<AudioPlayer> AudioPlayer::make(const std::string& path, std::string* error)
{
    auto decoder = AudioDecoder::open(path, error);
    if (!decoder)
        return nullptr;
    auto player = std::make_shared<AudioPlayer>(Private{}, path, std::move(decoder));
    // The end is found where the samples are taken, on the sound card's thread or the main loop; the
    // player hears of it on the main loop.
    player->buffer_->setEndedHandler(
        [loop = &base::RunLoop::main(), weak = std::weak_ptr<AudioPlayer>(player)] {
            loop->post([weak] {
                if (auto self = weak.lock())
                    self->ended();
            });
        });
    return player;
}

AudioPlayer::AudioPlayer(Private, std::string path, std::unique_ptr<AudioDecoder> decoder)
    : path_(std::move(path))
    , decoder_(std::move(decoder))
    , sampleRate_(decoder_->sampleRate())
    , channels_(decoder_->channels())
    , fileChannels_(decoder_->fileChannels())
    , frames_(decoder_->frames())
    , buffer_(std::make_shared<PlaybackBuffer>(channels_, frames_))
{
}

AudioPlayer::~AudioPlayer()
{
    // The output first: no call into the buffer runs afterwards.
    output_.reset();
    task_.cancel();
}

bool AudioPlayer::prepareToPlay()
{
    if (!output_)
        output_ = AudioOutput::shared().open(sampleRate_, channels_, buffer_);
    feed();
    return true;
}

bool AudioPlayer::play()
{
    prepareToPlay();
    if (playing_)
        return true;
    playing_ = true;
    output_->start();
    feedTimer_ = base::RunLoop::main().schedule(kFeedInterval, true, [this] { feed(); });
    return true;
}

void AudioPlayer::pause()
{
    if (!playing_)
        return;
    playing_ = false;
    feedTimer_.invalidate();
    output_->pause();
}

void AudioPlayer::stop()
{
    pause();
    output_.reset();
}

double AudioPlayer::currentTime() const
{
    if (output_)
        output_->update();
    return static_cast<double>(buffer_->state().frame) / sampleRate_;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    if (output_)
        output_->update();
    const double wanted = std::isfinite(seconds) ? seconds * sampleRate_ : 0;
    const auto frame
        = static_cast<int64_t>(std::clamp<double>(std::round(wanted), 0, static_cast<double>(frames_)));
    buffer_->seek(buffer_->state().pass, frame);
    restartDecoding();
    if (output_)
        feed();
}

double AudioPlayer::duration() const
{
    return static_cast<double>(frames_) / sampleRate_;
}

void AudioPlayer::setNumberOfLoops(int loops)
{
    loops_ = std::max(loops, -1);
    buffer_->setLoops(loops_);
    // Decoding had stopped at the end of what was then the last loop.
    if (feedDone_ && !feedFailed_ && (loops_ < 0 || feedPass_ < loops_) && frames_ > 0) {
        ++feedPass_;
        feedFrame_ = 0;
        feedDone_ = false;
        if (output_)
            feed();
    }
}

void AudioPlayer::setVolume(float volume)
{
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    buffer_->setVolume(volume_);
}

bool AudioPlayer::playsOnDevice() const
{
    return output_ && output_->isDevice();
}

void AudioPlayer::restartDecoding()
{
    task_.cancel();
    decoding_ = false;
    const auto state = buffer_->state();
    feedGeneration_ = state.generation;
    feedPass_ = state.pass;
    feedFrame_ = state.frame;
    feedDone_ = feedFailed_ = false;
}

void AudioPlayer::feed()
{
    if (decoding_ || !output_)
        return;
    const auto state = buffer_->state();
    if (state.ended)
        return;
    // The clock sink passes over what was not decoded in time: go on from where it plays.
    if (state.generation != feedGeneration_ || feedPass_ < state.pass
        || (feedPass_ == state.pass && feedFrame_ < state.frame)) {
        restartDecoding();
    }
    if (feedDone_ || state.buffered >= static_cast<int64_t>(kReadAhead * sampleRate_))
        return;
    decoding_ = true;
    const auto count = static_cast<size_t>(std::max(2048.0, kPiece * sampleRate_));
    struct Decoded {
        std::shared_ptr<std::vector<int16_t>> samples;
        bool last = false;
        bool failed = false;
    };
    const uint64_t generation = feedGeneration_;
    const int pass = feedPass_;
    const int64_t frame = feedFrame_;
    task_ = base::BackgroundQueue::shared().run(
        lane_,
        [decoder = decoder_, frame, count, channels = channels_] {
            Decoded decoded;
            decoded.samples = std::make_shared<std::vector<int16_t>>(count * static_cast<size_t>(channels));
            long read = -1;
            if (decoder->position() == frame || decoder->seek(frame))
                read = decoder->read(decoded.samples->data(), count);
            decoded.failed = read < 0;
            decoded.last = read < static_cast<long>(count);
            decoded.samples->resize(static_cast<size_t>(std::max(read, 0L)) * static_cast<size_t>(channels));
            return decoded;
        },
        [weak = weak_from_this(), generation, pass, frame](Decoded decoded) {
            if (auto self = weak.lock())
                self->decoded(
                    generation, pass, frame, std::move(decoded.samples), decoded.last, decoded.failed);
        });
}

void AudioPlayer::decoded(uint64_t generation, int pass, int64_t frame,
    std::shared_ptr<std::vector<int16_t>> samples, bool last, bool failed)
{
    decoding_ = false;
    if (generation != feedGeneration_ || pass != feedPass_ || frame != feedFrame_) {
        feed();
        return;
    }
    const auto frames = static_cast<int64_t>(samples->size() / static_cast<size_t>(channels_));
    // The end of an MP3 file whose length was only estimated.
    if (last && !failed && frame + frames != frames_) {
        frames_ = frame + frames;
        buffer_->setLength(frames_);
    }
    buffer_->push({generation, pass, frame, frames, std::move(samples), last, failed});
    feedFrame_ += frames;
    if (last) {
        feedFailed_ = failed;
        if (!failed && frames_ > 0 && (loops_ < 0 || feedPass_ < loops_)) {
            ++feedPass_;
            feedFrame_ = 0;
        } else {
            feedDone_ = true;
        }
    }
    feed();
}

void AudioPlayer::ended()
{
    const auto state = buffer_->state();
    if (!state.ended)
        return;
    // The sound card is given back until the next play, which starts from the beginning.
    stop();
    buffer_->seek(0, 0);
    restartDecoding();
    if (finished_) {
        auto finished = finished_;
        finished(!state.failed);
    }
}

} // namespace media
