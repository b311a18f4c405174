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
// window); else the configured sound file, played in a loop, or a tone; else silence. Tests and
// headless runs never open a device. Main thread only.
class AudioInput {
public:
    static AudioInput& shared();

    // A WAV (or MP3) file; empty for silence.
    void setInputFile(std::string path)
    {
        inputFile_ = std::move(path);
        toneFrequency_ = 0;
    }
    const std::string& inputFile() const { return inputFile_; }
    // A sine of `frequency` Hz whose peak is `level` dB (0: full scale), on every channel.
    void setTone(double frequency, double level = 0);
    double toneFrequency() const { return toneFrequency_; }
    double toneLevel() const { return toneLevel_; }
    void setSilence() { setInputFile({}); }
    void setCaptureDeviceAllowed(bool allowed) { captureDeviceAllowed_ = allowed; }
    bool captureDeviceAllowed() const { return captureDeviceAllowed_; }

private:
    std::string inputFile_;
    double toneFrequency_ = 0;
    double toneLevel_ = 0;
    bool captureDeviceAllowed_ = false;
};

// The first channel of a WAV file's 8- or 16-bit samples; nullopt when no such samples are found.
struct WavSamples {
    int sampleRate = 0;
    std::vector<int16_t> mono;
};
std::optional<WavSamples> readWavSamples(const std::string& bytes);

// Records 16-bit linear PCM into a WAV file. Time runs on the main loop's clock; the samples of a
// file, tone or silence source are made to match it (elapsed time × rate) whenever meters are updated
// and at stop. A file's channels go to the recording's channels in order (a mono file to all of them). The
// header fills 4096 bytes (a "FLLR" chunk pads it) so the samples start at 4096.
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
    // Peak and mean (root mean square) power in dB (0: full scale) of one channel over the last
    // measured stretch; kSilence when metering is off or the channel does not exist.
    float peakPowerForChannel(int channel) const;
    float averagePowerForChannel(int channel) const;

    const std::string& url() const { return path_; }
    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    void pump();
    void loadSource(const std::string& path);
    // Writes `count` frames of `channels` interleaved samples, spread over the recording's channels.
    void write(const int16_t* samples, size_t count, int channels);
    void writeSilence(uint64_t frames);
    void closeFile();

    std::string path_;
    double sampleRate_;
    int channels_;
    std::FILE* file_ = nullptr;
    bool recording_ = false;
    bool metering_ = false;
    double startTime_ = 0;
    uint64_t framesWritten_ = 0;
    std::vector<int> peak_;
    std::vector<double> squares_;
    uint64_t samplesSinceMeter_ = 0;
    std::vector<float> peakPower_;
    std::vector<float> averagePower_;
    // The file source: its frames, interleaved, at its own rate.
    std::vector<int16_t> source_;
    int sourceChannels_ = 0;
    int sourceRate_ = 0;
    uint64_t sourcePosition_ = 0;
    double toneFrequency_ = 0;
    double toneAmplitude_ = 0;
    std::unique_ptr<CaptureDevice> device_;
};

} // namespace media
