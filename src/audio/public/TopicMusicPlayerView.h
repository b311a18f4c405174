#pragma once

#include "audio/public/EWAudioStreamer.h"

#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

class MusicInfo;

// Told when the listener steps to the previous or the next audio of the music list.
class TopicMusicPlayerViewDelegate {
public:
    virtual ~TopicMusicPlayerViewDelegate() = default;
    virtual void LastOneAudios() = 0;
    virtual void NextHeadAudios() = 0;
};

// The player bar of a music post: cover, play / pause, previous and next, a seek slider with elapsed
// and total time, and a download button that saves the track into the download folder. Given its
// post once the page knows it is a music post (showPost): it then becomes the streamer's delegate.
// When that post is the music list's current track it moves through the list; any other post becomes
// the list's only entry and plays. Create with std::make_shared.
class TopicMusicPlayerView : public ui::View, public EWPlayDelegate {
public:
    explicit TopicMusicPlayerView(ui::Rect frame = {});

    // Takes over the streamer (its delegate and play button), once.
    void awakeFromNib();
    bool isSetUp() const { return setUp_; }
    // Takes over the streamer and shows the track of the page's post, `post` (its music entry).
    void showPost(const std::shared_ptr<MusicInfo>& post);
    // Shows the entry at `currentIndex`, loading it unless the streamer already plays it.
    void reloadMyView();

    void PlayOrPause();
    void LastOneAudio();
    void NextHeadAudio();
    // The slider moved: seek there.
    void handleProgressChangeAction();
    // Saves the track into the download folder.
    void DownLoadAudio();
    // A tap within 10 points above or below the slider seeks to the tapped place.
    void touchesBegan(const ui::Touch& touch) override;

    void audioStreamerPlayingWithProgress(float seconds) override;
    void audioStreamerdidFinishPlaying() override;
    void audioPlayingSuccess() override;

    // "%zd:%02zd" of milliseconds.
    static std::string timeWithInterval(float milliseconds);

    int32_t currentIndex = 0;
    void setDelegate(std::weak_ptr<TopicMusicPlayerViewDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    // The post's own entry when it is not the list's current track; null while the bar moves through
    // the list.
    const std::shared_ptr<MusicInfo>& Info() const { return info_; }

    const std::shared_ptr<ui::ImageView>& AutdioImageView() const { return cover_; }
    const std::shared_ptr<ui::Button>& PlayOrPauseBt() const { return playBtn_; }
    const std::shared_ptr<ui::Button>& lastBtn() const { return lastBtn_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::View>& ButtionBackView() const { return buttonBack_; }
    const std::shared_ptr<ui::Slider>& musicSlider() const { return slider_; }
    const std::shared_ptr<ui::Label>& ResidualTimeLab() const { return elapsed_; }
    const std::shared_ptr<ui::Label>& TotalTimeLab() const { return total_; }
    const std::shared_ptr<ui::Button>& DownloadAudioBt() const { return downloadBtn_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<TopicMusicPlayerView> self();
    static bool isCurrentTrackOfList(const MusicInfo& post);
    void showState();
    void download(const std::shared_ptr<MusicInfo>& entry, const std::string& name, int attempt);
    void toast(const std::string& text, bool onWindow);
    static void rest(const std::shared_ptr<ui::Button>& button);

    bool setUp_ = false;
    std::weak_ptr<TopicMusicPlayerViewDelegate> delegate_;
    std::shared_ptr<MusicInfo> info_;
    std::shared_ptr<ui::ImageView> cover_;
    std::shared_ptr<ui::View> buttonBack_;
    std::shared_ptr<ui::Button> playBtn_;
    std::shared_ptr<ui::Button> lastBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::Label> elapsed_;
    std::shared_ptr<ui::Label> total_;
    std::shared_ptr<ui::Button> downloadBtn_;
    net::HttpTask downloadTask_;
};
