#pragma once

#include "base/BackgroundQueue.h"

#include <deque>
#include <memory>
#include <string>

namespace media {
class AudioRecorder;
}

// What the stand-alone MP3 recorder tells its delegate. Every call is optional.
class Mp3RecorderDelegate {
public:
    virtual ~Mp3RecorderDelegate() = default;
    // A recording of a second or less was dropped.
    virtual void failRecord() { }
    // The recording is being encoded.
    virtual void beginConvert() { }
    // The bytes of the MP3 file; empty when the encoding failed.
    virtual void endConvertWithData(const std::string& data) { (void)data; }
};

// A small recording tool: records 11,025 Hz stereo 16-bit PCM into "tmp.caf" of the temporary folder
// and, when stopped after more than a second, encodes it into "mp3.caf" there (an MP3 stream despite
// the name) and hands the file's bytes to its delegate. The encoding runs off the main loop, one after
// the other; the recorder is free to record again meanwhile. Main thread only.
// kept-uncalled: the third recorder, beside the voice-clip and voice-post ones; no screen records with it yet
class Mp3Recorder {
public:
    static constexpr int kSampleRate = 11025;
    static constexpr int kChannels = 2;
    // A recording must be longer than this to be kept, in seconds.
    static constexpr double kShortestRecording = 1.0;

    // initWithDelegate:
    explicit Mp3Recorder(std::weak_ptr<Mp3RecorderDelegate> delegate);
    ~Mp3Recorder();
    Mp3Recorder(const Mp3Recorder&) = delete;
    Mp3Recorder& operator=(const Mp3Recorder&) = delete;

    // Sets the session to play and record and starts a new recording over the last one.
    void startRecord();
    // Ends the recording: encodes it when it lasted more than a second, else drops it (failRecord).
    void stopRecord();
    // Ends the recording and drops it; the delegate hears nothing.
    void cancelRecord();

    // The MP3 file's path as the owner names it; the encoder always writes mp3Path().
    void setSavePath(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }

    void deleteMp3Cache();
    void deleteCafCache();

    // "tmp.caf" and "mp3.caf" in the temporary folder.
    static std::string cafPath();
    static std::string mp3Path();

    // The recorder of the current (or last) recording; none before the first start.
    media::AudioRecorder* recorder() const { return recorder_.get(); }

private:
    void setSesstion();
    void setRecorder();
    void audio_PCMtoMP3();

    std::weak_ptr<Mp3RecorderDelegate> delegate_;
    std::unique_ptr<media::AudioRecorder> recorder_;
    std::string path_;
    // Encodings run one at a time, as they all write "mp3.caf".
    base::BackgroundLane lane_;
    std::deque<base::BackgroundTask> conversions_;
};
