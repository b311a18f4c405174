#pragma once

#include "base/RunLoop.h"
#include "media/AudioPlayer.h"
#include "net/HttpClient.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The one voice-clip player of the process. A clip is played from its decoded file in the documents
// folder ("<id>.acc", WAV in spite of the name), or first downloaded ("<id>.amr") and decoded. While a
// clip plays, its position goes out every 0.1 s under kPlayProcessNotification with "currentTime" and
// "duration" (seconds), "audioID" and "finished"; a "finished" message also goes out at the natural end,
// for a file that cannot be played, and for the clip being replaced when another one starts.
// Main thread only.
class KRAudioPlayerManger {
public:
    static constexpr const char* kPlayProcessNotification = "AudioPlayer-PlayProcess";
    static constexpr double kProgressInterval = 0.1;

    static KRAudioPlayerManger& sharedKRAudioPlayerManger();

    // Replaces the clip being played: the replaced clip's "finished" message goes out before this
    // returns, so every voice view is idle again before the new one shows itself playing. A cached clip
    // plays at once; another is downloaded while the replaced one sounds on. 0 does nothing.
    void startPlayWithAudioID(int32_t audioID);
    // Stops and rewinds the clip being played and ends its ticks; no message is posted. A download in
    // flight goes on and plays its clip when it ends.
    void stopPlay();
    // Plays a local sound file as the clip of audioID(); one that cannot be played ends the clip at once
    // with its "finished" message.
    void startPlayWithContentsOfURL(const std::string& path);
    // The decoded file of audioID() when it is cached (exists and is not empty).
    std::optional<std::string> getPlayUrl() const;
    // Downloads audioID()'s clip, replacing any download still running (which then never plays), then
    // decodes and plays it. Only a whole, successful download is decoded; any other leaves no file.
    void getNetworkAudio();
    // The progress tick.
    void playProcess();
    // The player reached the end of the clip.
    void audioPlayerDidFinishPlaying(bool successfully);

    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    // Whether the progress timer runs.
    bool isTimerRunning() const { return timer_.isValid(); }
    // The clip the current one replaced (0 before the first replacement).
    int32_t lastAudioID() const { return lastAudioID_; }
    // The current clip (0 before the first).
    int32_t audioID() const { return audioID_; }
    // The running or last download.
    const net::HttpTask& operation() const { return operation_; }
    // The current clip while it plays or downloads; nullopt when idle.
    std::optional<int32_t> playingAudioIDForTesting() const;

    // The downloaded and the decoded file of a clip.
    static std::string amrPath(int32_t audioID);
    static std::string accPath(int32_t audioID);

private:
    void postProcess(double currentTime, double duration, int32_t audioID, bool finished);
    void downloaded(int32_t audioID, const net::HttpResponse& response);

    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    base::Timer timer_;
    int32_t lastAudioID_ = 0;
    int32_t audioID_ = 0;
    net::HttpTask operation_;
    // The clip whose download runs (0 when none does).
    int32_t downloadingID_ = 0;
};
