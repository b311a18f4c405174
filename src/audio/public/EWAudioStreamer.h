#pragma once

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "media/StreamPlayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MusicInfo;

// The listener of the music streamer: the music-post bar.
class EWPlayDelegate {
public:
    virtual ~EWPlayDelegate() = default;
    // Elapsed whole seconds, every 0.1 s while the progress timer runs.
    virtual void audioStreamerPlayingWithProgress(float seconds) = 0;
    // A track reached its end.
    virtual void audioStreamerdidFinishPlaying() = 0;
    // A track became ready and started.
    virtual void audioPlayingSuccess() = 0;
};

// The one music streamer of the process: it plays one music entry at a time, from a copy in the
// download folder or the music cache when there is one, else from its stream address. It keeps the
// playing and paused flags every music control reads, reports progress every 0.1 s and the end of a
// track to its delegate and end block, steps through the music list and refreshes the lock screen
// when a track starts. Main thread only.
class EWAudioStreamer {
public:
    enum class State { Stopped, Playing, Paused };

    static EWAudioStreamer& shareManager();
    EWAudioStreamer();
    ~EWAudioStreamer();

    // The FM channel whose list it plays.
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string kindId) { kindId_ = std::move(kindId); }

    State state() const { return playing_ ? State::Playing : paused_ ? State::Paused : State::Stopped; }
    bool isPlaying() const { return playing_; }
    bool isPause() const { return paused_; }
    void play();
    void pause();
    void seekToTime(float seconds);

    // Loads the entry; it plays once it is ready. An entry without a stream address or a local copy
    // is not loaded and changes nothing. The first track loaded without Wi-Fi warns once per run.
    void setAudioMuiscWithAudioInfo(const std::shared_ptr<MusicInfo>& info);
    // Whether `url` is the address of the loaded item (the address it really plays, once ready).
    bool isPlayingCurrentAudioWithUrl(const std::string& url) const;
    // The list index of the track, taken when it became ready and moved by the steps.
    int32_t currentIndex = 0;
    // Elapsed whole seconds at the last progress tick.
    int32_t PlayProgress = 0;

    // One step through the music list (wrapping; in random order a random entry), loading the entry.
    void NextHeadAudio();
    void LastOneAudio();

    // One progress tick to the delegate (the bar also asks for one to show a paused position).
    void handleTimerAction();
    // The end of the loaded item: the delegate, then the end block; the streamer itself neither
    // advances nor pauses.
    void handleEndTimeNotification();
    // Whether the progress timer runs.
    bool hasTimer() const { return timer_.isValid(); }

    void setDelegate(std::weak_ptr<EWPlayDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<EWPlayDelegate> delegate() const { return delegate_.lock(); }
    // The play button whose selected state play and pause set.
    void setPauseOrPlayBt(std::weak_ptr<ui::Button> button) { pauseOrPlayBt_ = std::move(button); }
    std::shared_ptr<ui::Button> PauseOrPlayBt() const { return pauseOrPlayBt_.lock(); }
    // Runs at the end of every track (the mini player advances the list with it).
    std::function<void()> FinishPlayingBlock;
    // Runs after the next and previous steps (the bar redraws with it).
    std::function<void()> ReloadDataBlock;

    // The cover of the current track for the lock screen.
    const std::shared_ptr<ui::ImageView>& AudioImageVc();
    gfx::Image AudioImage();

    // The player, made on first use.
    media::StreamPlayer& audioPayer();

private:
    void statusChanged(const std::shared_ptr<media::StreamItem>& item, media::StreamItem::Status status);
    void step(long index);

    std::string kindId_;
    bool playing_ = false;
    bool paused_ = false;
    bool warnedWithoutWifi_ = false;
    std::unique_ptr<media::StreamPlayer> player_;
    base::Timer timer_;
    std::weak_ptr<EWPlayDelegate> delegate_;
    std::weak_ptr<ui::Button> pauseOrPlayBt_;
    std::shared_ptr<ui::ImageView> audioImageVc_;
};
