#pragma once

#include "media/AudioOutput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// The sound card's microphone, opened by the sound module (media/sdl, over SDL): samples arrive on
// SDL's audio thread and wait until taken. Closing it (destroying it) stops them.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    // The 16-bit mono samples that arrived since the last call.
    virtual std::vector<int16_t> take() = 0;
};

} // namespace media

// The entry of the sound module, which media/AudioRecorder.cpp opens with the first recording allowed
// to use the sound card: the default capture device, mono at `sampleRate`. Null when SDL's audio cannot
// start (no sound server), or, with `error` saying why, when there is no capture device.
extern "C" media::CaptureDevice* velmora_sdl_open_capture_device(int sampleRate, std::string* error);

// The sound module's playback: a device of the default output playing `source` (which it calls on
// SDL's audio thread; the caller keeps it alive longer than the device), `channels` 16-bit channels at
// `sampleRate`, converted by SDL to what the card takes. Starts paused. Null when SDL's audio cannot
// start, or, with `error` saying why, when no output device opens.
extern "C" media::PlaybackDevice* velmora_sdl_open_playback_device(
    int sampleRate, int channels, media::AudioOutputSource* source, std::string* error);
