#pragma once

#include <string>

// The one music streamer of the process. For now it keeps the FM channel it plays and whether it
// plays; the player itself comes with the music screens.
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

private:
    std::string kindId_;
    State state_ = State::Stopped;
};
