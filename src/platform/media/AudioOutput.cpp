/*
 * Plays an AudioOutputSource on the sound card, or on a timer where no card can be used.
 * AudioOutput::open chooses for each stream, and after one failure all later streams go to the
 * timer. A DeviceStream just starts and pauses its device, which pulls frames on its own thread. A
 * SinkStream works out on the main run loop how many frames are due since its start and takes them
 * from the source.
 */
#include "media/AudioOutput.h"

#include "base/Log.h"
#include "base/ModuleLibrary.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "media/sdl/SdlCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace media {

namespace {

using OpenPlaybackDevice = decltype(&velmora_sdl_open_playback_device);

// The sound module's playback entry, loaded by the first player allowed to use the sound card.
OpenPlaybackDevice openPlaybackDevice()
{
    // Runs once, for the first caller. A failed load is kept as null, so the warning is not
    // repeated.
    static const OpenPlaybackDevice open = [] {
        base::ModuleLibrary library(VELMORA_SDL_AUDIO_MODULE);
        auto entry = library.entry<OpenPlaybackDevice>("velmora_sdl_open_playback_device");
        if (!entry)
            base::log(base::LogLevel::Warning, "audio output: no sound module (", library.error(), ")");
        return entry;
    }();
    return open;
}

class DeviceStream final : public AudioOutputStream {
public:
    DeviceStream(std::unique_ptr<PlaybackDevice> device, std::shared_ptr<AudioOutputSource> source)
        : device_(std::move(device))
        , source_(std::move(source))
    {
    }
    // Members are destroyed in reverse order, which would release source_ first while the device's
    // thread could still be calling it.
    ~DeviceStream() override { device_.reset(); }
    void start() override { device_->setPaused(false); }
    void pause() override { device_->setPaused(true); }
    bool isDevice() const override { return true; }

private:
    std::unique_ptr<PlaybackDevice> device_;
    // Outlives the device, whose thread calls it.
    std::shared_ptr<AudioOutputSource> source_;
};

// Takes the source's frames as the main loop's clock passes: every kSinkInterval, and whenever asked.
class SinkStream final : public AudioOutputStream {
public:
    SinkStream(
        int sampleRate, int channels, std::shared_ptr<AudioOutputSource> source, AudioOutput::SinkTap tap)
        : sampleRate_(sampleRate)
        , channels_(channels)
        , source_(std::move(source))
        , tap_(std::move(tap))
    {
    }

    void start() override
    {
        if (timer_.isValid())
            return;
        // Each start counts from zero, so time spent paused is never owed.
        startTime_ = base::RunLoop::main().now();
        taken_ = 0;
        timer_ = base::RunLoop::main().schedule(AudioOutput::kSinkInterval, true, [this] { update(); });
    }

    void pause() override
    {
        if (!timer_.isValid())
            return;
        // Has to come before the timer is invalidated, since update() does nothing without a valid
        // timer.
        update();
        timer_.invalidate();
    }

    bool isDevice() const override { return false; }

    void update() override
    {
        if (!timer_.isValid())
            return;
        // Measured from the start and not from the last tick, so late ticks add no drift: 0.25 s
        // in at 44100 Hz, 11025 frames are due in total.
        const auto due
            = static_cast<uint64_t>(std::floor((base::RunLoop::main().now() - startTime_) * sampleRate_));
        while (taken_ < due) {
            const size_t count = static_cast<size_t>(std::min<uint64_t>(due - taken_, 4096));
            buffer_.resize(count * static_cast<size_t>(channels_));
            const size_t had
                = tap_ ? source_->render(buffer_.data(), count) : source_->pass(count, buffer_.data());
            if (tap_ && had)
                tap_(buffer_.data(), had, channels_);
            // Time passes even when the source runs short: with 4096 due and 1000 had, 3096 are
            // skipped and taken_ still grows by 4096.
            if (had < count)
                source_->skip(count - had);
            taken_ += count;
        }
    }

private:
    int sampleRate_;
    int channels_;
    std::shared_ptr<AudioOutputSource> source_;
    double startTime_ = 0;
    uint64_t taken_ = 0;
    std::vector<int16_t> buffer_;
    AudioOutput::SinkTap tap_;
    base::Timer timer_;
};

} // namespace

AudioOutput& AudioOutput::shared()
{
    return base::Singleton<AudioOutput>::instance();
}

std::unique_ptr<AudioOutputStream> AudioOutput::open(
    int sampleRate, int channels, std::shared_ptr<AudioOutputSource> source)
{
    if (deviceAllowed_ && !deviceFailed_) {
        if (OpenPlaybackDevice open = openPlaybackDevice()) {
            std::string error;
            // The device gets a bare pointer. source is moved from only once a device exists, so
            // after a failure the sink below can still take it.
            std::unique_ptr<PlaybackDevice> device(open(sampleRate, channels, source.get(), &error));
            if (device)
                return std::make_unique<DeviceStream>(std::move(device), std::move(source));
            base::log(base::LogLevel::Info, "audio output: no sound card (",
                error.empty() ? "no audio" : error, "); playing on the clock");
        }
        // Set for a missing module as well as for a device that did not open.
        deviceFailed_ = true;
    }
    return std::make_unique<SinkStream>(sampleRate, channels, std::move(source), sinkTap_);
}

} // namespace media
