#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media {

// What an output plays: interleaved 16-bit frames at the rate and channel count the stream was opened
// with. A sound card calls it on its own thread.
class AudioOutputSource {
public:
    virtual ~AudioOutputSource() = default;
    // Fills up to `count` frames of `out`; returns how many it had.
    virtual size_t render(int16_t* out, size_t count) = 0;
    // The clock sink cannot wait: `count` frames the source did not have are passed over as if played.
    virtual void skip(size_t count) = 0;
    // The clock sink with nobody listening: up to `count` frames are taken as played; returns how many
    // it had. A source that can, passes them over without copying; `scratch` holds `count` frames.
    virtual size_t pass(size_t count, int16_t* scratch) { return render(scratch, count); }
};

// One source playing on an output; destroying it stops the calls into the source.
class AudioOutputStream {
public:
    virtual ~AudioOutputStream() = default;
    virtual void start() = 0;
    // No call into the source runs after this returns.
    virtual void pause() = 0;
    // Whether a sound card plays it (else the clock sink).
    virtual bool isDevice() const = 0;
    // The clock sink takes what is due by now; a sound card takes its own pace.
    virtual void update() { }
};

// The sound card's playback, opened by the sound module (media/sdl); null when it cannot play.
class PlaybackDevice {
public:
    virtual ~PlaybackDevice() = default;
    virtual void setPaused(bool paused) = 0;
};

// Where players play: the sound card (SDL) when the app allows it and a device opens, else a sink that
// takes the samples on the main run loop's clock (virtual in tests, leaping in headless runs), so
// playback keeps time without a sound card. The first device that fails to open is said once and the
// process stays on the sink. Main thread only.
class AudioOutput {
public:
    // How often the sink takes what is due.
    static constexpr double kSinkInterval = 0.02;

    static AudioOutput& shared();

    void setDeviceAllowed(bool allowed) { deviceAllowed_ = allowed; }
    bool deviceAllowed() const { return deviceAllowed_; }

    // Hears what the clock sink takes from the streams opened afterwards: the frames each source had
    // (tests listen to what a sound card would play).
    using SinkTap = std::function<void(const int16_t* samples, size_t frames, int channels)>;
    void setSinkTap(SinkTap tap) { sinkTap_ = std::move(tap); }

    // A stream (paused) playing `source`, which gives `channels` channels at `sampleRate`.
    std::unique_ptr<AudioOutputStream> open(
        int sampleRate, int channels, std::shared_ptr<AudioOutputSource> source);

private:
    bool deviceAllowed_ = false;
    bool deviceFailed_ = false;
    SinkTap sinkTap_;
};

} // namespace media
