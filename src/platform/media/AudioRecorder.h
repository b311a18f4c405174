#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

class CaptureDevice;

// Where recordings take their sound from. The microphone only when the app allows it (the desktop
// window); else the configured WAV file, played in a loop; else silence. Tests and headless runs
// never open a device. Main thread only.
class AudioInput {
public:
    static AudioInput& shared();

    void setInputFile(std::string wavPath) { inputFile_ = std::move(wavPath); }
    const std::string& inputFile() const { return inputFile_; }
    void setCaptureDeviceAllowed(bool allowed) { captureDeviceAllowed_ = allowed; }
    bool captureDeviceAllowed() const { return captureDeviceAllowed_; }

private:
    std::string inputFile_;
    bool captureDeviceAllowed_ = false;
};

// The first channel of a WAV file's 8- or 16-bit samples; nullopt when no such samples are found.
struct WavSamples {
    int sampleRate = 0;
    std::vector<int16_t> mono;
};
std::optional<WavSamples> readWavSamples(const std::string& bytes);

// Records 16-bit linear PCM into a WAV file. Time runs on the main loop's clock; the samples of a
// file or silence source are made to match it (elapsed time × rate) whenever meters are updated and
// at stop. The header fills 4096 bytes (a "FLLR" chunk pads it) so the samples start at 4096.
class AudioRecorder {
public:
    static constexpr size_t kHeaderSize = 4096;
    // The power of a silent channel, in dB.
    static constexpr float kSilence = -160.0f;

    AudioRecorder(std::string path, double sampleRate, int channels);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Creates (or truncates) the file with an empty header; false when it cannot be written.
    bool prepareToRecord();
    // Starts recording, preparing first when needed.
    bool record();
    // Ends the recording and writes the final sizes into the header.
    void stop();
    // Stops and removes the file.
    bool deleteRecording();

    bool isRecording() const { return recording_; }
    // Seconds since record(); 0 when not recording.
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    // Takes in what arrived since the last call and measures it.
    void updateMeters();
    // Peak power in dB (0 full scale) of the last measured stretch; channel 0 is the only one measured.
    float peakPowerForChannel(int channel) const;

    const std::string& url() const { return path_; }
    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    void pump();
    void writeMono(const int16_t* samples, size_t count);
    void closeFile();

    std::string path_;
    double sampleRate_;
    int channels_;
    std::FILE* file_ = nullptr;
    bool recording_ = false;
    bool metering_ = false;
    double startTime_ = 0;
    uint64_t framesWritten_ = 0;
    int peak_ = 0;
    uint64_t samplesSinceMeter_ = 0;
    float peakPower_ = kSilence;
    std::optional<WavSamples> source_;
    size_t sourcePosition_ = 0;
    std::unique_ptr<CaptureDevice> device_;
};

} // namespace media
