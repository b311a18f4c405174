#pragma once

#include "audio/public/MusicPlayingIcon.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

// The recommend tab. A first version: a titled page with what its openers set, and the spectrum icon
// of the music playing in its navigation bar.
class HNPHotViewController : public KRViewController, public MusicSpectrumViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Opens the post of the music now playing.
    void jumpToController() override;

    const std::shared_ptr<MusicSpectrumView>& spectrumView() const { return spectrum_; }

private:
    std::shared_ptr<MusicSpectrumView> spectrum_;
};
