#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MusicInfo;

// The one music streamer of the process: the FM channel it plays, the entry it has loaded, whether it
// plays and which post's audio is meant. Loading an entry makes it the current track and plays it at
// once; the network stream itself is not decoded yet.
class EWAudioStreamer {
public:
    enum class State { Stopped, Playing, Paused };

    static EWAudioStreamer& shareManager();

    // The FM channel whose list it plays.
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string kindId) { kindId_ = std::move(kindId); }

    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPause() const { return state_ == State::Paused; }
    void play() { state_ = State::Playing; }
    void pause()
    {
        if (state_ == State::Playing)
            state_ = State::Paused;
    }
    void stop() { state_ = State::Stopped; }

    // Loads the entry and plays it; an entry without a stream address is not loaded and changes
    // nothing. The list's current index becomes the streamer's.
    void setAudioMuiscWithAudioInfo(const std::shared_ptr<MusicInfo>& info);
    // Whether `url` is the address of the loaded track.
    bool isPlayingCurrentAudioWithUrl(const std::string& url) const;
    // The address of the loaded track; empty before any.
    const std::string& currentUrl() const { return currentUrl_; }
    int32_t currentIndex = 0;

    // Runs at the end of every track (the mini player advances the list with it).
    std::function<void()> FinishPlayingBlock;
    // The loaded track reached its end: the streamer itself neither advances nor pauses.
    void handleEndTimeNotification();

    // The post on screen belongs to an audio channel.
    bool isVoiceChannel() const { return voiceChannel_; }
    void setVoiceChannel(bool value) { voiceChannel_ = value; }
    // Playback was started from a post list rather than from the music channel page.
    bool isJumpFromHomePage() const { return jumpFromHomePage_; }
    void setJumpFromHomePage(bool value) { jumpFromHomePage_ = value; }
    // The post whose audio is meant.
    const std::string& postId() const { return postId_; }
    void setPostId(std::string postId) { postId_ = std::move(postId); }

private:
    std::string kindId_;
    State state_ = State::Stopped;
    bool voiceChannel_ = false;
    bool jumpFromHomePage_ = false;
    std::string postId_;
    std::string currentUrl_;
};
