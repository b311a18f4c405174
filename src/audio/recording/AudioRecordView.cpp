/*
 * Records a voice clip while a button is held, then lets it be played, sent or recorded again, on
 * two faces stacked in one view. A press starts the recorder and a meter tick; a release after
 * more than a second shows the play face and has a background task turn the WAV into an AMR file
 * for the delegate. Recorder, player and converter share one WAV path, so the conversion parks the
 * file and puts it back. Two counters, of started recordings and of dropped clips, tell a late
 * conversion whether its clip still matters.
 */
#include "audio/public/AudioRecordView.h"

#include "audio/public/AmrConversion.h"
#include "audio/recording/AudioHelper.h"
#include "audio/recording/PlayProgressBar.h"
#include "core/util/QLLocalizable.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "base/Files.h"
#include "base/Localized.h"
#include "gfx/Image.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
const ui::Color kFaceColor = ui::Color::rgb(251, 251, 251);
constexpr double kMeterInterval = 0.1;
constexpr double kProgressInterval = 0.1;

// The meter's level (0 to 3) for a peak power in dB.
int levelOfPeakPower(float power)
{
    // Turns decibels into linear amplitude, 10^(dB/20): -30 dB gives about 0.03 and level 0, -20
    // dB gives 0.1 and level 1, -6 dB about 0.5 and level 2, 0 dB gives 1.0 and level 3.
    const double amplitude = std::pow(10.0, 0.05 * power);
    if (amplitude <= 0.06)
        return 0;
    if (amplitude <= 0.2)
        return 1;
    if (amplitude <= 0.55)
        return 2;
    return 3;
}

gfx::Image panelImage(const char* name)
{
    // A missing picture becomes an empty image, so the panel still builds without it.
    return gfx::Image::named(name).value_or(gfx::Image());
}

gfx::Image tintedPanelImage(const char* name)
{
    return Tint::imageWithDodurThemeColor(panelImage(name));
}

std::shared_ptr<ui::View> panelFace(ui::Rect bounds)
{
    auto view = std::make_shared<ui::View>(bounds);
    // The fill is opaque, so the face in front hides the other; switching faces is only a matter
    // of bringing one forward.
    view->setBackgroundColor(kFaceColor);
    return view;
}

} // namespace

AudioRecordView::AudioRecordView(ui::Rect frame)
    : ui::View(frame)
{
    initRecordViews();
    initRecorder();
}

AudioRecordView::~AudioRecordView() = default;

std::shared_ptr<AudioRecordView> AudioRecordView::make(ui::Rect frame)
{
    auto view = std::make_shared<AudioRecordView>(frame);
    // Wiring needs shared_from_this, which has no owner yet inside the constructor, so it waits
    // until the shared pointer exists.
    view->hookButtons();
    return view;
}

void AudioRecordView::hookButtons()
{
    // Weak, because the view owns the button and the button keeps its actions: a shared pointer
    // here would hold the view alive in a cycle.
    std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
    auto on = [weak](void (AudioRecordView::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        };
    };
    recordBtn_->addTarget(ui::TouchDown, on(&AudioRecordView::record));
    recordBtn_->addTarget(ui::TouchDragOutside, on(&AudioRecordView::recordCancel));
    recordBtn_->addTarget(ui::TouchUpInside, on(&AudioRecordView::recordFinished));
}

void AudioRecordView::initRecordViews()
{
    const double w = bounds().size.width;
    recordView_ = panelFace(bounds());
    addSubview(recordView_);

    recordBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 92, 92});
    recordBtn_->setCenter({w / 2, 85});
    recordBtn_->setBackgroundImage(panelImage(wire("录音_语音.png")), ui::StateNormal);
    recordBtn_->setBackgroundImage(tintedPanelImage(wire("录音_语音_h.png")), ui::StateHighlighted);
    recordBtn_->setImage(tintedPanelImage(wire("录音_语音_话筒.png")), ui::StateNormal);
    recordBtn_->setImage(tintedPanelImage(wire("录音_语音_话筒.png")), ui::StateHighlighted);
    recordView_->addSubview(recordBtn_);

    timeBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 42, 27});
    timeBtn_->setCenter({w / 2, 22});
    timeBtn_->setBackgroundImage(panelImage(wire("time_bg_语音.png")), ui::StateNormal);
    timeBtn_->titleLabel()->setFont(gfx::Font::systemFont(12));
    timeBtn_->setTitleEdgeInsets({-4, 0, 0, 0});
    timeBtn_->setUserInteractionEnabled(false);
    timeBtn_->setHidden(true);
    recordView_->addSubview(timeBtn_);
    // This first call also builds the level bars, so recordView_ must exist by now.
    setVoiceBgKind(0);

    messageLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, ui::Screen::main().bounds().size.width, 16});
    messageLabel_->setCenter({w / 2, 152});
    messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    messageLabel_->setFont(gfx::Font::systemFont(15));
    messageLabel_->setTextColor(ui::Color::white(0.5));
    showMessage(localized("长按开始录音"));
    // Added to the panel itself rather than to a face, so one caption serves both; code that
    // brings a face forward must bring the label forward after it.
    addSubview(messageLabel_);
}

// Each caption gets the height its letters need (Tibetan's are taller than the line), about the same
// middle under the button.
void AudioRecordView::showMessage(const std::string& text)
{
    messageLabel_->setText(text);
    LabelSize::growToShowLetters(*messageLabel_);
}

void AudioRecordView::initRecorder()
{
    // Called by the constructor and again by each press. The recorder is made once and writes each
    // clip to the same path, which is also the one played.
    if (recorder_)
        return;
    urlPlay_ = base::documentsFolder() + "/tmptest.wav";
    recorder_ = std::make_unique<media::AudioRecorder>(urlPlay_, kSampleRate, 1);
    recorder_->setMeteringEnabled(true);
    recorder_->prepareToRecord();
}

void AudioRecordView::setDelegate(std::weak_ptr<AudioRecordDelegate> delegate)
{
    delegate_ = std::move(delegate);
}

void AudioRecordView::setHiddenSendBtn(bool hidden)
{
    // Read once, when displayPlayView first builds the send button; a later change does not reach
    // that button.
    hiddenSendBtn_ = hidden;
}

void AudioRecordView::record()
{
    initRecorder();
    // Playing a clip leaves the session in the playback category, so each press has to ask for
    // play-and-record again before the recorder starts.
    media::AudioSession::shared().setCategory("playAndRecord");
    media::AudioSession::shared().setActive(true);
    std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
    timer_ = base::RunLoop::main().schedule(kMeterInterval, true, [weak] {
        if (auto self = weak.lock())
            self->detectionVoice();
    });
    if (recorder_->prepareToRecord() && recorder_->record()) {
        // Counts only recordings that really started. createAudio compares the number to see
        // whether the WAV path was written over after its clip.
        ++recordings_;
        showMessage(localized("松开结束录音"));
    }
}

void AudioRecordView::detectionVoice()
{
    recorder_->updateMeters();
    // Whole seconds, cut rather than rounded: 0.9 gives 0 and keeps the time bubble hidden, 12.7
    // shows 12.
    setTimeBTnValue(static_cast<int>(recorder_->currentTime()));
    setVoiceBgKind(levelOfPeakPower(recorder_->peakPowerForChannel(0)));
}

void AudioRecordView::setVoiceBgKind(int kind)
{
    if (voiceBgs_.empty()) {
        const double w = bounds().size.width;
        voiceBgs_.reserve(6);
        for (int k = 0; k < 3; ++k) {
            // Bars are stored in pairs from the button outwards, at distances 65, 90 and 115: each
            // left bar (1, 2, 3) is followed by its right twin (4, 5, 6).
            const double distance = 65 + 25 * k;
            for (const auto& [number, x] :
                {std::pair{k + 1, w / 2 - distance}, std::pair{k + 4, w / 2 + distance}}) {
                auto bar = ui::Button::make(ui::ButtonType::Custom, {0, 0, 15, 75});
                bar->setCenter({x, 85});
                const std::string name = "voice_" + std::to_string(number) + wire("_语音");
                bar->setImage(panelImage((name + ".png").c_str()), ui::StateNormal);
                bar->setImage(tintedPanelImage((name + "_h.png").c_str()), ui::StateSelected);
                bar->setUserInteractionEnabled(false);
                recordView_->addSubview(bar);
                voiceBgs_.push_back(std::move(bar));
            }
        }
    }
    // Two bars per level, lit from the inside out: level 2 selects indexes 0 to 3, which are bars
    // 1, 4, 2 and 5. Level 0 clears them all.
    for (size_t i = 0; i < voiceBgs_.size(); ++i)
        voiceBgs_[i]->setSelected(static_cast<int>(i) < 2 * kind);
}

void AudioRecordView::setTimeBTnValue(int seconds)
{
    if (seconds < 1) {
        timeBtn_->setHidden(true);
        return;
    }
    timeBtn_->setHidden(false);
    timeBtn_->setTitle(std::to_string(seconds) + "\u201D");
}

void AudioRecordView::stopMeter()
{
    timer_.invalidate();
}

// Dragging off the button drops the take: neither the converter nor the delegate hears of it, and
// both counters stay as they are.
void AudioRecordView::recordCancel()
{
    recorder_->deleteRecording();
    stopMeter();
    setVoiceBgKind(0);
    setTimeBTnValue(0);
}

void AudioRecordView::recordFinished()
{
    // Read before either branch ends the recording; createAudio, playAudio and insert all work
    // from this kept value.
    recordTime_ = recorder_->currentTime();
    // The limit itself is too short: a press of exactly 1.0 s is thrown away, one of 1.2 s becomes
    // a clip.
    if (recordTime_ > 1.0) {
        // The recorder must be done with the file before createAudio moves it. The play face comes
        // before the conversion, since a failed one may bring the record face back over it.
        recorder_->stop();
        stopMeter();
        displayPlayView();
        createAudio();
        return;
    }
    recorder_->deleteRecording();
    showMessage(localized("长按开始录音"));
    setTimeBTnValue(0);
    setVoiceBgKind(0);
    stopMeter();
}

std::string AudioRecordView::newAmrPath(long milliseconds)
{
    char name[96];
    // The name holds the milliseconds since 2001 and then the clip's length: 1.5 s into 2001, a
    // clip of 3200 ms becomes "0_user_tmp1500.3200.bgamr".
    std::snprintf(name, sizeof name, "0_user_tmp%.0f.%ld.bgamr",
        (base::clock().wallTime() - kSecondsFrom1970To2001) * 1000, milliseconds);
    return base::tmpFolder() + "/" + name;
}

void AudioRecordView::createAudio()
{
    // Taken by value now, since a later press changes recordTime_ while the encoder may still run:
    // 2.5 s gives 2500.
    const long length = static_cast<long>(recordTime_ * 1000);
    const std::string amr = newAmrPath(length);
    // A minute of speech takes longer to encode than a frame lasts, so the encoder runs off the loop
    // on the WAV parked under the clip's own name; the next press may record meanwhile.
    const std::string parked = amr + ".wav";
    const bool isParked = base::moveItem(urlPlay_, parked);
    // When the move fails, the encoder reads the recorder's own path and nothing has to be put
    // back.
    const std::string source = isParked ? parked : urlPlay_;
    std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
    // Snapshots to compare once the encoder is done: recordings_ tells whether a newer press used
    // the WAV path, clips_ whether the member dropped this clip.
    const uint64_t recording = recordings_, clip = clips_;
    // Finished tasks leave the list before the new one joins, so it does not grow with each clip.
    std::erase_if(conversions_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    // Shared by the two blocks below: the first stores the encoder's count, the second reads it,
    // and 0 means there is no clip.
    auto frames = std::make_shared<int>(0);
    conversions_.push_back(base::BackgroundQueue::shared().run(
        [source, amr, frames] { *frames = ConvertWavToAmrFile(source.c_str(), amr.c_str(), 1, 16); },
        [weak, isParked, parked, amr, length, recording, clip, frames] {
            auto self = weak.lock();
            if (isParked) {
                // The WAV goes back for playing unless a newer press has written over it.
                if (self && recording == self->recordings_ && !self->recorder_->isRecording()) {
                    // Whatever lies at the path goes first, to make room for the move.
                    base::removeItem(self->urlPlay_);
                    base::moveItem(parked, self->urlPlay_);
                } else {
                    base::removeItem(parked);
                }
            }
            if (*frames == 0) {
                // Nothing to upload: an empty or missing file would only come back from the service
                // as a broken clip. The member starts again from the record face.
                base::removeItem(amr);
                // The face changes only while the failed clip is still the one on show; after a
                // re-record tap or a newer press the panel is left as it is.
                if (self && clip == self->clips_ && recording == self->recordings_
                    && !self->recorder_->isRecording())
                    self->showRecordFace();
                return;
            }
            if (!self || clip != self->clips_)
                return;
            // From here the file is the delegate's concern: after a successful conversion it is
            // not removed here.
            if (auto delegate = self->delegate_.lock())
                delegate->audioRecordViewCreatedAudio(*self, amr, length);
        }));
}

void AudioRecordView::displayPlayView()
{
    // Built at the first finished recording and reused afterwards; what differs from clip to clip
    // is set below this block on each showing.
    if (!playView_) {
        const double w = bounds().size.width;
        playView_ = panelFace(bounds());
        addSubview(playView_);

        againBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 50});
        againBtn_->setCenter({w / 2 + 60, 119});
        againBtn_->setCornerRadius(25);
        againBtn_->setClipsToBounds(true);
        againBtn_->setBorderWidth(8);
        againBtn_->setBorderColor(ui::Color::rgb(238, 238, 238));
        againBtn_->setBackgroundColor(ui::Color::white(1));
        againBtn_->setTitle(localized("重录"));
        againBtn_->setTitleColor(ui::Color::white(0.33));
        againBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
        playView_->addSubview(againBtn_);

        playProgress_ = std::make_shared<PlayProgressBar>(ui::Rect{0, 0, 100, 100});
        playProgress_->setCenter({w / 2, 85});
        playProgress_->setCornerRadius(50);
        playProgress_->setClipsToBounds(true);
        playProgress_->lineWidth = 20;
        playProgress_->strokeColor = Tint::themeColorOrDefault();
        playProgress_->setBackgroundColor(ui::Color::rgb(238, 238, 238));
        playView_->addSubview(playProgress_);

        // The 82-point button lies centred over the 100-point progress circle, so only a ring 9
        // points wide stays visible.
        playBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 82, 82});
        playBtn_->setCenter({w / 2, 85});
        playBtn_->setCornerRadius(41);
        playBtn_->setClipsToBounds(true);
        playBtn_->setBackgroundColor(ui::Color::white(1));
        playBtn_->setImage(tintedPanelImage(wire("播放_语音.png")), ui::StateNormal);
        playBtn_->setImage(tintedPanelImage(wire("暂停_语音.png")), ui::StateSelected);
        playView_->addSubview(playBtn_);

        playDuration_ = std::make_shared<ui::Label>(ui::Rect{2, 62, 82, 14});
        playDuration_->setTextAlignment(gfx::TextAlignment::Center);
        playDuration_->setFont(gfx::Font::systemFont(14));
        playDuration_->setTextColor(ui::Color::white(0.5));
        playBtn_->addSubview(playDuration_);

        insertBtn_ = ui::Button::make(ui::ButtonType::Custom, {263, 150, 50, 30});
        insertBtn_->setHidden(hiddenSendBtn_);
        insertBtn_->setTitle(localized("发送"), ui::StateNormal);
        insertBtn_->setTitleColor(ui::Color::white(0.33), ui::StateNormal);
        insertBtn_->setTitleColor(ui::Color::white(0.33), ui::StateHighlighted);
        insertBtn_->titleLabel()->setFont(gfx::Font::named("Helvetica", 15));
        playView_->addSubview(insertBtn_);

        std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
        playBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->playAudio();
        });
        againBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->clickedAgainRecordBtn();
        });
        insertBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->insert();
        });
    }
    // The order matters: the label comes forward after the face, which would otherwise cover it.
    bringSubviewToFront(playView_);
    bringSubviewToFront(messageLabel_);
    showMessage(localized("点击播放"));
    // The bubble's title, left by the meter ticks, doubles as the clip's length, so it must not be
    // cleared before this.
    playDuration_->setText(timeBtn_->titleForState(ui::StateNormal));
    playBtn_->setSelected(false);
    playProgress_->setValue(0);
}

void AudioRecordView::playAudio()
{
    if (recordTime_ < 1.0)
        return;
    // Playback leaves the play-and-record category and takes the loudspeaker unless a headset is
    // plugged in. The panel keeps the last helper, so one route listener is live per panel.
    audioHelper_ = std::make_unique<AudioHelper>();
    audioHelper_->initSession();
    // The one button is a toggle: a tap while the clip sounds ends it here, before a new player is
    // made.
    if (avPlay_ && avPlay_->isPlaying()) {
        avPlay_->stop();
        playBtn_->setSelected(false);
        playTimer_.invalidate();
        showMessage(localized("点击播放"));
        return;
    }
    playBtn_->setSelected(true);
    // Each play starts the clip from its beginning with a player of its own.
    avPlay_ = media::AudioPlayer::make(urlPlay_);
    if (avPlay_) {
        std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
        std::weak_ptr<media::AudioPlayer> player = avPlay_;
        // The handler holds its player weakly, as the player keeps the handler. Comparing it with
        // avPlay_ makes a late finish of a replaced player do nothing to the new one's button and
        // ring.
        avPlay_->setFinishedHandler([weak, player](bool) {
            auto self = weak.lock();
            if (self && self->avPlay_ == player.lock())
                self->audioPlayerDidFinishPlaying();
        });
        avPlay_->play();
        playTimer_ = base::RunLoop::main().schedule(kProgressInterval, true, [weak] {
            if (auto self = weak.lock())
                self->updateUI();
        });
    }
    showMessage(localized("点击暂停"));
}

void AudioRecordView::updateUI()
{
    // Also keeps a clip of zero length out of the division. Otherwise the ring shows the played
    // share: 1.5 s of 6 s gives 0.25.
    if (!avPlay_ || avPlay_->duration() <= 0)
        return;
    playProgress_->setValue(avPlay_->currentTime() / avPlay_->duration());
}

void AudioRecordView::audioPlayerDidFinishPlaying()
{
    playBtn_->setSelected(false);
    // The last tick may lie up to a tick's length before the end, so the ring is filled here.
    playProgress_->setValue(1);
    playTimer_.invalidate();
    showMessage(localized("点击播放"));
}

// Leaves the play button, ring and caption alone; displayPlayView resets them when the play face
// is shown next.
void AudioRecordView::stopPlaying()
{
    if (avPlay_ && avPlay_->isPlaying())
        avPlay_->stop();
    playTimer_.invalidate();
}

void AudioRecordView::showRecordFace()
{
    stopPlaying();
    // A recording that ended as a clip left the bars at their last level, so they are cleared
    // before the face shows again.
    setVoiceBgKind(0);
    bringSubviewToFront(recordView_);
    bringSubviewToFront(messageLabel_);
    showMessage(localized("长按开始录音"));
    setTimeBTnValue(0);
}

void AudioRecordView::clickedAgainRecordBtn()
{
    showRecordFace();
    // A conversion still under way belongs to the dropped clip: its file is never announced.
    ++clips_;
    if (auto delegate = delegate_.lock())
        delegate->audioRecordViewWithCancelAudio(*this);
}

void AudioRecordView::insert()
{
    if (recordTime_ < 1.0) {
        ui::AlertView::make(
            localized("发送失败"), localized("录音内容为空"), {}, localized("取消"), {localized("确定")})
            ->show();
        return;
    }
    // Without a delegate there is no one to take the file, so no conversion starts. It is looked
    // up again afterwards, as it may be gone by then.
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    const long length = static_cast<long>(recordTime_ * 1000);
    // A name of its own, made from the time of the tap, keeps this file apart from the one
    // createAudio announced earlier.
    const std::string amr = newAmrPath(length);
    std::weak_ptr<AudioRecordView> weak = std::static_pointer_cast<AudioRecordView>(shared_from_this());
    std::erase_if(conversions_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    auto frames = std::make_shared<int>(0);
    conversions_.push_back(base::BackgroundQueue::shared().run(
        [wav = urlPlay_, amr, frames] { *frames = ConvertWavToAmrFile(wav.c_str(), amr.c_str(), 1, 16); },
        [weak, amr, length, frames] {
            // A failed conversion ends quietly here: the partial file goes, the delegate is not
            // called and the play face stays.
            if (*frames == 0) {
                base::removeItem(amr);
                return;
            }
            auto self = weak.lock();
            // Unlike in createAudio, clips_ is not compared: a finished file goes to the delegate
            // even after a re-record tap.
            if (auto delegate = self ? self->delegate_.lock() : nullptr)
                delegate->sendAudio(amr, length);
        }));
}
