#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace media {

class AudioDecoder;
class AudioOutputStream;
class PlaybackBuffer;

// Plays one sound file, WAV or MP3, known by its content (the name may say anything or nothing).
// Made from a file or refused; opening reads only the file's head, the samples are decoded a little
// ahead on the background queue and played on the output (media/AudioOutput.h): the sound card, or the
// clock sink, where time runs on the main loop's clock. Times are seconds. Main thread only, but for
// make(), duration() and numberOfChannels(), which a list may ask in the background.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // Called at the natural end (after the last loop), on the main loop; `successfully` is false when
    // the file could not be decoded to its end. Not called after stop().
    using FinishedHandler = std::function<void(bool successfully)>;

    // The player of the file at `path`; null, with `error` saying why, when it is missing, empty or
    // not a sound file this player reads.
    static std::shared_ptr<AudioPlayer> make(const std::string& path, std::string* error = nullptr);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the output and starts decoding, so that play() sounds at once. Play does it when needed.
    bool prepareToPlay();
    // Plays from currentTime().
    bool play();
    // Stops playing; play() goes on from here.
    void pause();
    // Stops playing and lets go of the output; currentTime() stays where it was.
    void stop();
    bool isPlaying() const { return playing_; }

    // The position in the current loop; 0 again after the natural end.
    double currentTime() const;
    // Moves the position (clamped to the file), playing or not.
    void setCurrentTime(double seconds);
    double duration() const;

    // How many times the file plays again after the first: 0 plays it once, -1 until stopped.
    int numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int loops);
    // 0 (silent) to 1 (as recorded).
    float volume() const { return volume_; }
    void setVolume(float volume);

    void setFinishedHandler(FinishedHandler handler) { finished_ = std::move(handler); }

    const std::string& url() const { return path_; }
    int numberOfChannels() const { return fileChannels_; }
    // Whether a sound card plays it (false before prepareToPlay and on the clock sink).
    bool playsOnDevice() const;

private:
    struct Private { };

public:
    AudioPlayer(Private, std::string path, std::unique_ptr<AudioDecoder> decoder);

private:
    void feed();
    void decoded(uint64_t generation, int pass, int64_t frame, std::shared_ptr<std::vector<int16_t>> samples,
        bool last, bool failed);
    void ended();
    void restartDecoding();

    std::string path_;
    std::shared_ptr<AudioDecoder> decoder_;
    int sampleRate_;
    int channels_;
    int fileChannels_;
    int64_t frames_;
    std::shared_ptr<PlaybackBuffer> buffer_;
    std::unique_ptr<AudioOutputStream> output_;
    bool playing_ = false;
    int loops_ = 0;
    float volume_ = 1;
    FinishedHandler finished_;

    // Where the next decoded stretch starts.
    uint64_t feedGeneration_ = 0;
    int feedPass_ = 0;
    int64_t feedFrame_ = 0;
    bool feedDone_ = false;
    bool feedFailed_ = false;
    bool decoding_ = false;
    base::BackgroundLane lane_;
    base::BackgroundTask task_;
    base::Timer feedTimer_;
};

} // namespace media
