#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// Told when the listener taps the spectrum icon: the screen opens the post of the music now playing.
class MusicSpectrumViewDelegate {
public:
    virtual ~MusicSpectrumViewDelegate() = default;
    virtual void jumpToController() = 0;
};

// The animated spectrum icon of a navigation bar: shown and moving while music plays, hidden
// otherwise. Create with `make`.
class MusicSpectrumView : public ui::View {
public:
    static std::shared_ptr<MusicSpectrumView> make(ui::Rect frame = {0, 0, 20, 20});
    explicit MusicSpectrumView(ui::Rect frame);

    // YES shows the icon and starts its animation on the next turn of the main loop; NO hides it and
    // stops the animation at once. Callers pass the streamer's isPlaying.
    void setSpectrumHidden(bool spectrumHidden);
    bool IsSpectrumHidden() const { return spectrumHidden_; }
    void jumpTo();
    void setDelegate(std::weak_ptr<MusicSpectrumViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::ImageView>& SpecturmImageView() const { return imageView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
    bool spectrumHidden_ = false;
    // Counts the showings, so a start posted before a later hide does nothing.
    unsigned long showing_ = 0;
    std::weak_ptr<MusicSpectrumViewDelegate> delegate_;
};
