#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The one voice-clip player of the process. Until clips are fetched and decoded it keeps the play
// requests it was given and which clip counts as playing; progress messages go out under
// kPlayProcessNotification with "audioID", "currentTime", "duration" and "finished".
class KRAudioPlayerManger {
public:
    static constexpr const char* kPlayProcessNotification = "AudioPlayer-PlayProcess";

    static KRAudioPlayerManger& sharedKRAudioPlayerManger();

    // Replaces the clip being played: the replaced clip's "finished" message goes out before this
    // returns, so every voice view is idle again before the new one shows itself playing.
    void startPlayWithAudioID(int32_t audioID);
    // Stops the clip being played; no message is posted.
    void stopPlay();

    std::optional<int32_t> playingAudioID() const { return playing_; }
    // Every id asked for, oldest first.
    const std::vector<int32_t>& playRequests() const { return requests_; }

private:
    std::optional<int32_t> playing_;
    std::vector<int32_t> requests_;
};
