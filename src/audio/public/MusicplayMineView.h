#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>

class MusicInfo;

// Told when the listener taps the mini player's body: the page opens the post now playing.
class MusicPlayMinViewDelegate {
public:
    virtual ~MusicPlayMinViewDelegate() = default;
    virtual void JumpToTheCurrentPageMusicPlay() = 0;
};

// The mini player at the foot of a music channel's page: cover, title, author with length, previous,
// play / pause and next over the process's music list. It also sets the streamer's end-of-track
// block, so the list goes on to the next entry by itself. Made with `make` (or as the registered view
// "MusicplayMineView").
class MusicplayMineView : public ui::View {
public:
    static std::shared_ptr<MusicplayMineView> make(ui::Rect frame = {});
    // Registers `make` as the view named "MusicplayMineView".
    static void registerView();
    explicit MusicplayMineView(ui::Rect frame = {});

    const std::shared_ptr<MusicInfo>& Model() const { return model_; }
    // Null shows no entry: the placeholder cover, previous and next disabled, play dimmed.
    void setModel(std::shared_ptr<MusicInfo> model);
    // The page's list came back empty: no entry, and "当前频道没有音频" in the title's place.
    void showEmptyList();
    int32_t currentIndex = 0;
    void setCurrentIndex(int32_t index) { currentIndex = index; }
    void setDelegate(std::weak_ptr<MusicPlayMinViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Sets the streamer's end-of-track block to step this player on.
    void reloadView();
    void PlayOrPause();
    void NextHeadAudio();
    void LastOneAudio();
    void JumpToTheCurrentPageMusicPlay();

    const std::shared_ptr<ui::Button>& PlayOrPauseBt() const { return playBtn_; }
    const std::shared_ptr<ui::Button>& LastOneAudioBt() const { return lastBtn_; }
    const std::shared_ptr<ui::Button>& NextAudioBt() const { return nextBtn_; }
    const std::shared_ptr<ui::ImageView>& IconImageVciew() const { return icon_; }
    const std::shared_ptr<ui::Label>& AudioNameLab() const { return name_; }
    const std::shared_ptr<ui::Label>& AuthorAndTimeLab() const { return author_; }

    void layoutSubviews() override;

private:
    void wire();
    void showsEntry(bool shows);
    // The button takes no touch for 1.5 s.
    static void rest(const std::shared_ptr<ui::Button>& button);

    std::shared_ptr<MusicInfo> model_;
    // Whether the page said its list is empty (rather than not yet loaded).
    bool listKnown_ = false;
    std::weak_ptr<MusicPlayMinViewDelegate> delegate_;
    std::shared_ptr<ui::Button> body_;
    std::shared_ptr<ui::Button> playBtn_;
    std::shared_ptr<ui::Button> lastBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> author_;
};
