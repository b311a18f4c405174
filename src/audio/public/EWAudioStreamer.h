#pragma once

#include <string>

// The one music streamer of the process. For now it keeps the FM channel it plays, whether it plays
// and which post's audio is meant; the player itself comes with the music screens.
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
};
