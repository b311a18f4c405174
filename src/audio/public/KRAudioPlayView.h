#pragma once

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

// The live player of one voice clip inside post, reply and message text: a 44 × 44 play / pause
// button, the clip's length in whole seconds and a thin progress bar. The button's selected state
// means the clip counts as playing; any clip's "finished" message returns the view to idle.
class KRAudioPlayView : public ui::View {
public:
    // Use make(): the button's action and the progress observation need the shared view.
    explicit KRAudioPlayView(ui::Rect frame = {});
    static std::shared_ptr<KRAudioPlayView> make(ui::Rect frame = {});

    int32_t audioID() const { return audioID_; }
    // Also names the button "voice-clip-<id>" for what drives the screen.
    void setAudioID(int32_t audioID);
    int32_t audioLen() const { return audioLen_; }
    // Milliseconds; the label shows the whole seconds followed by the seconds sign.
    void setAudioLen(int32_t audioLen);

    const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }

    void playBtnClicked();
    void playProgress(const base::Notification& notification);

    void layoutSubviews() override;

    // "12”" for 12,345 ms.
    static std::string lengthText(int32_t milliseconds);

private:
    void initSubviews();
    void setProgress(double progress);

    int32_t audioID_ = 0;
    int32_t audioLen_ = 0;
    std::shared_ptr<ui::Button> playBtn_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
    base::ObserverToken progressObserver_;
};
