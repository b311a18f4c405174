// The sound module: SDL and the libraries under it (X11, Wayland, PulseAudio, ALSA, D-Bus) are loaded
// by the first recording from the sound card or the first player allowed to use it, not by every
// launch.
#include "media/sdl/SdlCapture.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// SDL's audio runs only while a device is open: once started it watches for devices coming and going,
// and with no sound card that means opening every device it knows, many times a second. Each device
// holds one start of it (SDL counts them) and gives it back when closed. When it cannot start (no
// sound server), recordings and players fall back.
bool startSdlAudio()
{
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void stopSdlAudio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

class SdlCaptureDevice final : public media::CaptureDevice {
public:
    ~SdlCaptureDevice() override
    {
        if (id_)
            SDL_CloseAudioDevice(id_);
        stopSdlAudio();
    }

    bool open(int sampleRate)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &SdlCaptureDevice::callback;
        want.userdata = this;
        id_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (!id_)
            return false;
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }

    std::vector<int16_t> take() override
    {
        std::vector<int16_t> taken;
        std::lock_guard lock(mutex_);
        taken.swap(arrived_);
        return taken;
    }

private:
    static void callback(void* user, Uint8* stream, int length)
    {
        auto* device = static_cast<SdlCaptureDevice*>(user);
        std::lock_guard lock(device->mutex_);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        device->arrived_.insert(device->arrived_.end(), samples, samples + length / 2);
    }

    SDL_AudioDeviceID id_ = 0;
    std::mutex mutex_;
    std::vector<int16_t> arrived_;
};

class SdlPlaybackDevice final : public media::PlaybackDevice {
public:
    explicit SdlPlaybackDevice(media::AudioOutputSource* source)
        : source_(source)
    {
    }
    ~SdlPlaybackDevice() override
    {
        if (id_)
            SDL_CloseAudioDevice(id_);
        stopSdlAudio();
    }

    bool open(int sampleRate, int channels)
    {
        SDL_AudioSpec want{}, have{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        want.callback = &SdlPlaybackDevice::callback;
        want.userdata = this;
        // No changes allowed: SDL converts to what the card takes.
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        channels_ = channels;
        return id_ != 0;
    }

    // SDL_PauseAudioDevice holds the device's lock: no callback runs once it returns.
    void setPaused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

private:
    static void callback(void* user, Uint8* stream, int length)
    {
        auto* device = static_cast<SdlPlaybackDevice*>(user);
        const size_t frames = static_cast<size_t>(length) / (2 * static_cast<size_t>(device->channels_));
        auto* out = reinterpret_cast<int16_t*>(stream);
        const size_t had = device->source_->render(out, frames);
        // What the source lacks (still decoding, or ended) is silence; its time waits for it.
        std::memset(out + had * device->channels_, 0, (frames - had) * 2 * device->channels_);
    }

    media::AudioOutputSource* source_;
    SDL_AudioDeviceID id_ = 0;
    int channels_ = 1;
};

} // namespace

extern "C" __attribute__((visibility("default"))) media::PlaybackDevice* velmora_sdl_open_playback_device(
    int sampleRate, int channels, media::AudioOutputSource* source, std::string* error)
{
    if (!startSdlAudio()) {
        *error = SDL_GetError();
        return nullptr;
    }
    // From here the device gives SDL's audio back when it goes, opened or not.
    auto device = std::make_unique<SdlPlaybackDevice>(source);
    if (device->open(sampleRate, channels))
        return device.release();
    *error = SDL_GetError();
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) media::CaptureDevice* velmora_sdl_open_capture_device(
    int sampleRate, std::string* error)
{
    if (!startSdlAudio())
        return nullptr;
    auto device = std::make_unique<SdlCaptureDevice>();
    if (device->open(sampleRate))
        return device.release();
    *error = SDL_GetError();
    return nullptr;
}
