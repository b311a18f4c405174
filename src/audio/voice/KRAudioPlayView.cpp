/*
 * Shows one voice clip with a play/stop button, its length and a progress bar, and drives the
 * shared player. A tap goes through playBtnClicked to the player manager, and the manager's
 * notifications come back through playProgress, which moves the bar or resets the view. The
 * button's selected state is the view's own record that its clip is playing, and it decides
 * whether a tap starts or stops. Views have to come from make(), since the constructor connects
 * neither the tap nor the notifications.
 */
#include "audio/public/KRAudioPlayView.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/KRAudioPlayerManger.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"

#include <cmath>

KRAudioPlayView::KRAudioPlayView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<KRAudioPlayView> KRAudioPlayView::make(ui::Rect frame)
{
    auto view = std::make_shared<KRAudioPlayView>(frame);
    // Both closures hold the view weakly: the view keeps the button that keeps the tap handler, so
    // a strong pointer there would keep the view alive forever. A call that arrives after the view
    // is gone does nothing.
    std::weak_ptr<KRAudioPlayView> weak = view;
    view->playBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->playBtnClicked();
    });
    view->progressObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        KRAudioPlayerManger::kPlayProcessNotification, [weak](const base::Notification& notification) {
            if (auto self = weak.lock())
                self->playProgress(notification);
        });
    return view;
}

void KRAudioPlayView::initSubviews()
{
    playBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 44, 44});
    playBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    auto tinted = [](const char* name) {
        return Tint::imageWithDodurThemeColor(gfx::Image::named(name).value_or(gfx::Image()));
    };
    playBtn_->setImage(tinted("playButton.png"), ui::StateNormal);
    playBtn_->setImage(tinted("playButton_selected.png"), ui::StateHighlighted);
    playBtn_->setImage(tinted("puaseButton.png"), ui::StateSelected);
    addSubview(playBtn_);

    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{44, 0, 60, 44});
    timeLabel_->setTextColor(ui::Color::rgb(70, 74, 80));
    timeLabel_->setFont(gfx::Font::systemFont(12));
    addSubview(timeLabel_);

    progressView_ = std::make_shared<ui::ProgressView>();
    progressView_->progressTintColor = Tint::themeColorOrDefault();
    progressView_->trackTintColor = ui::Color::rgb(211, 211, 211);
    addSubview(progressView_);
    setProgress(0);
    layoutSubviews();
}

void KRAudioPlayView::layoutSubviews()
{
    const ui::Size size = bounds().size;
    progressView_->setFrame({0, size.height - 8, size.width, 2});
}

// Whole seconds, with the fraction dropped rather than rounded: 12999 gives 12” and 999 gives 0”.
std::string KRAudioPlayView::lengthText(int32_t milliseconds)
{
    return std::to_string(static_cast<long>(std::trunc(milliseconds / 1000.0))) + "\u201D";
}

void KRAudioPlayView::setAudioID(int32_t audioID)
{
    audioID_ = audioID;
    playBtn_->accessibilityIdentifier = "voice-clip-" + std::to_string(audioID);
}

void KRAudioPlayView::setAudioLen(int32_t audioLen)
{
    audioLen_ = audioLen;
    timeLabel_->setText(lengthText(audioLen));
}

void KRAudioPlayView::playBtnClicked()
{
    if (playBtn_->isSelected()) {
        // stopPlay posts no notification of its own, so the view resets its bar and button itself.
        KRAudioPlayerManger::sharedKRAudioPlayerManger().stopPlay();
        setProgress(0);
        playBtn_->setSelected(false);
        return;
    }
    EWAudioStreamer::shareManager().pause();
    setProgress(0);
    // A tag without a usable id has nothing to play: nothing would ever reset the view.
    if (audioID_ == 0)
        return;
    // Posts the replaced clip's "finished" first, which resets every view, this one included.
    KRAudioPlayerManger::sharedKRAudioPlayerManger().startPlayWithAudioID(audioID_);
    // Has to stay after the start call, or that reset would clear the selection and the next tap
    // would start the clip again instead of stopping it.
    playBtn_->setSelected(true);
}

void KRAudioPlayView::playProgress(const base::Notification& notification)
{
    const base::Json& info = notification.userInfo;
    // Every view receives every notification, so progress is taken only for the view's own clip,
    // while "finished" below is obeyed whatever the id.
    if (base::intValue(info, "audioID") == audioID_) {
        const float duration = base::floatValue(info, "duration");
        // 3 seconds of 12 gives 0.25. A zero duration gives NaN or infinity, which the check below
        // drops, leaving the bar where it was.
        const float progress = base::floatValue(info, "currentTime") / duration;
        // A duration of 0 shows no progress.
        if (std::isfinite(progress))
            setProgress(progress);
    }
    if (base::boolValue(info, "finished")) {
        playBtn_->setSelected(false);
        setProgress(0);
    }
}

void KRAudioPlayView::setProgress(double progress)
{
    progressView_->setProgress(progress);
    // What is played, in tens of percent ("50%"), for what reads the screen.
    const auto tens = static_cast<int>(std::floor(progressView_->progress() * 10 + 1e-6));
    progressView_->accessibilityLabel = std::to_string(tens * 10) + "%";
}
