/*
 * Takes a voice recording from the first tap to a finished upload, with one round button whose tap
 * means start, stop, play or pause by the current state. A stopped take is encoded to MP3 in the
 * background, copied under an upload name and sent; a picked local file joins at the copy step.
 * The counter take_ marks which take a delayed callback belongs to, and ToTheTapeRecording raises
 * it so that late results are dropped. A successful upload passes its tag to the receiver page in
 * the same scroll view and unlocks the next-step button.
 */
#include "audio/public/RecordingView.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/Mp3Encoding.h"
#include "audio/public/UploadAudio.h"
#include "uikit/controls/Praise.h"
#include "uikit/feedback/CustomBouncedView.h"
#include "uikit/support/Tint.h"

#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Files.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Painter.h"
#include "kits/ProgressHUD.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <cmath>
#include <cstdio>

namespace {

// Both times are in seconds: the time label is refreshed a hundred times a second, and a stop tap
// takes effect a tenth of a second later, so the recording runs on for that long.
constexpr double kTick = 0.01;
constexpr double kStopDelay = 0.1;
constexpr double kRecordButtonSide = 100;
constexpr double kSideButtonSide = 50;
const ui::Color kUsableGreen = ui::Color::rgb(61, 191, 36);
const ui::Color kUnusableGrey = ui::Color::rgb(153, 153, 153);

// Minutes are not carried into hours: 75 gives "01:15" and 3725 gives "62:05".
std::string minutesAndSeconds(long seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld", seconds / 60, seconds % 60);
    return text;
}

// What the record button shows: a microphone when idle, a red dot while recording, a square once
// stopped, a triangle while playing.
class RecordGlyph : public ui::View {
public:
    using ui::View::View;

    void setState(unsigned state)
    {
        state_ = state;
        setNeedsDisplay();
    }

    void drawRect(gfx::Painter& painter, const ui::Rect&) override
    {
        const ui::Rect b = bounds();
        const double cx = b.width() / 2, cy = b.height() / 2;
        painter.setFillColor(ui::Color::white(1));
        switch (state_) {
        case RecordingView::Recording:
            painter.fillEllipse({cx - 16, cy - 16, 32, 32});
            painter.setFillColor(ui::Color::rgb(230, 60, 50));
            painter.fillEllipse({cx - 11, cy - 11, 22, 22});
            break;
        case RecordingView::Recorded:
            painter.fillRoundedRect({cx - 13, cy - 13, 26, 26}, 4);
            break;
        case RecordingView::Playing: {
            gfx::Path triangle;
            triangle.moveTo({cx - 9, cy - 15});
            triangle.lineTo({cx + 15, cy});
            triangle.lineTo({cx - 9, cy + 15});
            triangle.close();
            painter.fillPath(triangle);
            break;
        }
        // Idle and any unknown state draw the microphone: a capsule, the curved holder below it,
        // then stem and foot.
        default:
            painter.fillRoundedRect({cx - 8, cy - 22, 16, 28}, 8);
            painter.setStrokeColor(ui::Color::white(1));
            painter.setLineWidth(3);
            gfx::Path arc;
            arc.moveTo({cx - 14, cy - 4});
            arc.curveTo({cx - 14, cy + 16}, {cx + 14, cy + 16}, {cx + 14, cy - 4});
            painter.strokePath(arc);
            painter.fillRect({cx - 1.5, cy + 10, 3, 10});
            painter.fillRoundedRect({cx - 9, cy + 19, 18, 3}, 1.5);
            break;
        }
    }

private:
    unsigned state_ = RecordingView::Idle;
};

// A corner radius of half the side makes the square a circle. The origin stays at 0, as
// layoutSubviews places the button by its centre.
std::shared_ptr<ui::Button> roundButton(double side, const std::string& title, double fontSize = 14)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, side, side});
    button->setCornerRadius(side / 2);
    button->setBorderWidth(0.5);
    button->setBorderColor(ui::Color::white(0.6));
    button->setClipsToBounds(true);
    button->setBackgroundColor(ui::Color::white(1));
    button->setTitle(title);
    button->setTitleColor(ui::Color::white(0.33));
    button->titleLabel()->setFont(gfx::Font::systemFont(fontSize));
    return button;
}

} // namespace

// The frames given here matter for their sizes; layoutSubviews sets the positions. The buttons do
// nothing yet, because their targets need a shared owner that doesn't exist during construction.
RecordingView::RecordingView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));

    timeLengthLab_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width(), 40});
    timeLengthLab_->setTextAlignment(gfx::TextAlignment::Center);
    timeLengthLab_->setFont(gfx::Font::systemFont(34));
    timeLengthLab_->setTextColor(ui::Color::white(0.2));
    timeLengthLab_->setText("00:00");
    addSubview(timeLengthLab_);

    recordingBt_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, kRecordButtonSide, kRecordButtonSide});
    recordingBt_->setCornerRadius(kRecordButtonSide / 2);
    recordingBt_->setClipsToBounds(true);
    recordingBt_->setBackgroundColor(Tint::themeColorOrDefault());
    recordingBt_->accessibilityIdentifier = "voice-record";
    auto glyph = std::make_shared<RecordGlyph>(ui::Rect{0, 0, kRecordButtonSide, kRecordButtonSide});
    // The glyph covers the whole button, so it has to give up touches for the taps to reach the
    // button.
    glyph->setUserInteractionEnabled(false);
    recordingBt_->addSubview(glyph);
    recordingGlyph_ = glyph;
    addSubview(recordingBt_);

    reTheRecordingBt_ = roundButton(kSideButtonSide, localized("重录"));
    reTheRecordingBt_->accessibilityIdentifier = "voice-rerecord";
    addSubview(reTheRecordingBt_);

    localMusicBt_ = roundButton(kSideButtonSide, localized("本地音乐"), 11);
    localMusicBt_->accessibilityIdentifier = "voice-local";
    addSubview(localMusicBt_);

    theNextStepBt_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, frame.width() - 40, 44});
    theNextStepBt_->setCornerRadius(5);
    theNextStepBt_->setClipsToBounds(true);
    theNextStepBt_->setTitle(localized("下一步"));
    theNextStepBt_->setTitleColor(ui::Color::white(1));
    theNextStepBt_->titleLabel()->setFont(gfx::Font::systemFont(17));
    theNextStepBt_->accessibilityIdentifier = "voice-next";
    addSubview(theNextStepBt_);
    // This also gives the button its first background colour.
    setNextStepUsable(false);

    // Recording and playing share the loudspeaker.
    media::AudioSession::shared().setCategory("playAndRecord");
    media::AudioSession::shared().setActive(true);
}

// The idle timer switch belongs to the whole application. A view that goes away in the middle of a
// take has to give it back, or the screen would stay awake after it.
RecordingView::~RecordingView()
{
    keepAwake(false);
}

// The way to get a working view: self() relies on shared_from_this, which throws before a
// shared_ptr owns the object, so the buttons are hooked after make_shared returns.
std::shared_ptr<RecordingView> RecordingView::viewFromXib(ui::Rect frame)
{
    auto view = std::make_shared<RecordingView>(frame);
    view->hookButtons();
    return view;
}

std::shared_ptr<RecordingView> RecordingView::self()
{
    return std::static_pointer_cast<RecordingView>(shared_from_this());
}

void RecordingView::hookButtons()
{
    // The view owns the buttons and the buttons own their handlers, so a strong pointer in a
    // handler would form a cycle and the view would never be freed.
    std::weak_ptr<RecordingView> weak = self();
    auto on = [weak](void (RecordingView::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto view = weak.lock())
                ((*view).*action)();
        };
    };
    recordingBt_->addTarget(ui::TouchUpInside, on(&RecordingView::StartTheRecording));
    localMusicBt_->addTarget(ui::TouchUpInside, on(&RecordingView::SelectTheLocalAuto));
    reTheRecordingBt_->addTarget(ui::TouchUpInside, on(&RecordingView::ToTheTapeRecording));
    theNextStepBt_->addTarget(ui::TouchUpInside, on(&RecordingView::nextStep));
}

void RecordingView::layoutSubviews()
{
    const double w = bounds().width();
    // The content block is as tall as the screen is wide.
    const double block = ui::Screen::main().bounds().width();
    timeLengthLab_->setFrame({0, block * 0.12, w, 40});
    recordingBt_->setCenter({w / 2, block * 0.48});
    reTheRecordingBt_->setCenter({w / 2 - kRecordButtonSide, block * 0.48});
    localMusicBt_->setCenter({w / 2 + kRecordButtonSide, block * 0.48});
    theNextStepBt_->setFrame({20, block * 0.82, w - 40, 44});
}

std::string RecordingView::recordingPath()
{
    return base::documentsFolder() + "/MyMusic";
}

std::string RecordingView::mp3Path()
{
    return base::documentsFolder() + "/MyMusic.mp3";
}

// The name joins the user id, the time in milliseconds since 2001 and the length in milliseconds.
// For uid "42", time 700000000.5, 12 seconds and ".mp3" it is "42_FM_700000000500.12000.mp3".
std::string RecordingView::uploadName(
    const std::string& uid, double secondsSince2001, long seconds, const std::string& format)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_FM_%.0f.%ld", secondsSince2001 * 1000, seconds * 1000);
    return uid + stamp + format;
}

// The number in the name is the length of the recording, not a time of day: a take of 12 seconds
// puts "12000" before the name.
std::string RecordingView::backupPath(long milliseconds, const std::string& name)
{
    return AttachmentType::GetDownloadPath() + "/" + std::to_string(milliseconds) + name + ".mp3";
}

// Creates the recorder on first need and keeps it for later takes. Code that merely asks about a
// recording tests recorder_ directly, so that asking doesn't create one. The rate of 44100 has to
// match the one ChangingFormatToMp3 gives the encoder.
media::AudioRecorder* RecordingView::AudioRecorder()
{
    if (!recorder_)
        recorder_ = std::make_unique<media::AudioRecorder>(recordingPath(), 44100, 2);
    return recorder_.get();
}

void RecordingView::StartTheRecording()
{
    switch (btnType_) {
    case Idle:
        // localFile_ is set once the user gives up a recording for a local file. From then on a
        // tap asks before recording, until the answer to that question clears the flag.
        if (localFile_) {
            auto alert = ui::AlertView::make(localized("提示"), localized("已经选取了一个本地音频文件，是否重新录音？"),
                std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
            alert->setTag(kRecordAgainAlertTag);
            alert->show();
            return;
        }
        startRecording();
        break;
    case Recording: {
        // The HUD appears at once, but the state stays Recording until the delay is over. A second
        // tap meanwhile queues another stop, which then finds the state changed and does nothing.
        showHud();
        std::weak_ptr<RecordingView> weak = self();
        const uint64_t take = take_;
        base::after(kStopDelay, [weak, take] {
            auto view = weak.lock();
            // A re-record, or the longest length reached, already ended this take.
            if (view && take == view->take_ && view->btnType_ == Recording)
                view->stopRecording();
        });
        break;
    }
    case Recorded:
        play();
        break;
    case Playing:
        pausePlayer();
        break;
    default:
        break;
    }
}

// pausePlayer keeps the player, so the next tap uses it again instead of opening the file anew.
// When no player can be made, the state stays Recorded and no timer starts.
void RecordingView::play()
{
    // Every recording gets its own player: the file is written over by the next one.
    if (!audioPlayer_) {
        audioPlayer_ = media::AudioPlayer::make(recordingPath());
        if (!audioPlayer_)
            return;
        // The recording plays twice in a row.
        audioPlayer_->setNumberOfLoops(1);
        audioPlayer_->prepareToPlay();
    }
    setButtonState(Playing);
    audioPlayer_->play();
    startTick();
}

void RecordingView::pausePlayer()
{
    setButtonState(Recorded);
    if (audioPlayer_)
        audioPlayer_->pause();
    stopTick();
}

// The one place that changes btnType_, so the state and the drawn glyph can't drift apart. The
// cast holds because the constructor stores a RecordGlyph in recordingGlyph_.
void RecordingView::setButtonState(unsigned state)
{
    btnType_ = state;
    static_cast<RecordGlyph&>(*recordingGlyph_).setState(btnType_);
}

void RecordingView::SelectTheLocalAuto()
{
    // A usable next-step button doubles as the sign that audio has been uploaded. With neither an
    // upload nor a running recording to lose, the file list opens without a question.
    if (!theNextStepBt_->isUserInteractionEnabled() && !(recorder_ && recorder_->isRecording())) {
        openLocalMusic();
        return;
    }
    auto alert = ui::AlertView::make(localized("提示"), localized("只能上传一个音频文件，是否放弃本地录音？"),
        std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
    alert->setTag(kGiveUpRecordingAlertTag);
    alert->show();
}

void RecordingView::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // The first button, "取消", leaves everything as it is.
    if (buttonIndex == 0)
        return;
    switch (alert.tag()) {
    case kGiveUpRecordingAlertTag:
        // The reset comes before the file list opens: it raises take_, so a result of the
        // abandoned take can't arrive later and pass for the picked file.
        localFile_ = true;
        ToTheTapeRecording();
        openLocalMusic();
        break;
    case kRecordAgainAlertTag:
        localFile_ = false;
        startRecording();
        break;
    default:
        break;
    }
}

// Opens the list of local files with this view as its delegate; the choice comes back through
// PassFilePath. Without a controller above the view nothing opens.
void RecordingView::openLocalMusic()
{
    auto parent = getTheParentController();
    if (!parent)
        return;
    audio::LocalAudioFilesParams params;
    params.delegate = std::static_pointer_cast<LocalAudioFilesControllerDelegate>(self());
    ScreenRouter::shared().open(audio::kLocalAudioFilesRoute, params, parent);
}

// A picked file needs no encoding and goes straight to copying and uploading. FileTime counts as
// whole seconds, since the later steps multiply it by 1000.
void RecordingView::PassFilePath(
    const std::string& path, const std::string& FileName, const std::string& format, long FileTime)
{
    GetNewFilePath(path, FileName, format, FileTime);
}

// The application's switch is touched only when this view's own wish changes. Releasing twice, or
// without having asked, therefore leaves alone a setting made elsewhere.
void RecordingView::keepAwake(bool awake)
{
    if (awake == keepsAwake_)
        return;
    keepsAwake_ = awake;
    ui::Application::shared().idleTimerDisabled = awake;
}

void RecordingView::startRecording()
{
    auto& streamer = EWAudioStreamer::shareManager();
    if (streamer.isPlaying())
        streamer.pause();
    // The player of the last recording reads the file the recorder is about to write over.
    audioPlayer_.reset();
    auto* recorder = AudioRecorder();
    // When preparing fails, the button state, the timer and the idle switch stay as they were.
    if (!recorder->prepareToRecord())
        return;
    // The screen is kept awake beyond the stop, through encoding and upload. Each way a take can
    // end has to release it: a missing file, a failed encoding, the upload's answer or a reset.
    keepAwake(true);
    recorder->setMeteringEnabled(true);
    recorder->record();
    totalTime_ = 0;
    startTick();
    setButtonState(Recording);
}

// Drives the time label both while recording and while playing; audioPowerChange tells the two
// apart by the state. The weak pointer keeps the repeating timer from holding the view alive.
void RecordingView::startTick()
{
    std::weak_ptr<RecordingView> weak = self();
    timer_ = base::RunLoop::main().schedule(kTick, true, [weak] {
        if (auto view = weak.lock())
            view->audioPowerChange();
    });
}

// Reached from the delayed stop tap and from the length limit. The length is cut to whole seconds,
// so 12.9 becomes 12, and that figure goes into the upload name and to the receiver.
void RecordingView::stopRecording()
{
    if (recorder_ && recorder_->isRecording()) {
        totalTime_ = static_cast<long>(recorder_->currentTime());
        recorder_->stop();
    }
    setButtonState(Recorded);
    stopTick();
    if (base::fileExists(recordingPath())) {
        ChangingFormatToMp3();
    } else {
        // With no file there is no encoding whose completion would hide the HUD and release the
        // screen, so both happen here.
        hideHud();
        keepAwake(false);
    }
}

void RecordingView::audioPowerChange()
{
    if (btnType_ == Playing) {
        // Past its last loop the player stands at 0 again; the view stays in this state.
        if (audioPlayer_)
            showTime(static_cast<long>(audioPlayer_->currentTime()));
        return;
    }
    auto* recorder = recorder_.get();
    // A tick outside a running recording changes nothing, so the label keeps the last time shown.
    if (!recorder || btnType_ != Recording || !recorder->isRecording())
        return;
    recorder->updateMeters();
    const double elapsed = recorder->currentTime();
    totalTime_ = static_cast<long>(elapsed);
    showTime(totalTime_);
    // The longest recording ends as a stop tap ends it: encoded and uploaded at its full length.
    if (static_cast<long>(elapsed / 60) >= kLongestRecordingMinutes) {
        showHud();
        stopRecording();
    }
}

void RecordingView::showTime(long seconds)
{
    timeLengthLab_->setText(minutesAndSeconds(seconds));
}

void RecordingView::stopTick()
{
    timer_.invalidate();
}

void RecordingView::ChangingFormatToMp3()
{
    showHud();
    // The take number and the length are copied now, as both members may have changed by the time
    // the encoding ends. The work itself uses nothing but the two fixed paths, and the view is
    // touched only in the completion.
    std::weak_ptr<RecordingView> weak = self();
    const uint64_t take = take_;
    const long seconds = totalTime_;
    // A long recording takes seconds to encode: the loop keeps drawing meanwhile.
    encoding_ = base::BackgroundQueue::shared().run(
        [] { return EncodeRecordingToMp3(recordingPath(), mp3Path(), 44100); },
        [weak, take, seconds](bool encoded) {
            auto view = weak.lock();
            if (!view || take != view->take_)
                return;
            // A broken or partial MP3 is never sent: the recording stays here to play or to record again.
            if (!encoded) {
                view->hideHud();
                view->keepAwake(false);
                Praise::hudShowTextOnly(localized("录音上传失败"), std::static_pointer_cast<ui::View>(view));
                return;
            }
            view->mp3FilePath_ = view->GetNewFilePath(mp3Path(), kRecordingName, ".mp3", seconds);
        });
}

// Uploads a copy under a name of its own, because the MP3 path is fixed and the next take writes
// over it. The path is returned while the upload is still under way; callers that keep it in
// mp3FilePath_ let ToTheTapeRecording delete the copy of a take given up early.
std::string RecordingView::GetNewFilePath(
    const std::string& path, const std::string& name, const std::string& format, long seconds)
{
    const double since2001 = base::clock().wallTime() - base::kSecondsFrom1970To2001;
    const std::string copy
        = base::documentsFolder() + "/" + uploadName(BrintUtil::getUdidStr(), since2001, seconds, format);
    base::removeItem(copy);
    base::copyItem(path, copy);
    showHud();
    std::weak_ptr<RecordingView> weak = self();
    const uint64_t take = take_;
    UploadAudio::uploadWithFilePath(copy,
        [weak, take, copy, name, format, seconds](
            const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            auto view = weak.lock();
            // For a take that is over, the answer counts for nothing, good or bad; all that is
            // left to do is remove the copy.
            if (!view || take != view->take_) {
                base::removeItem(copy);
                return;
            }
            view->keepAwake(false);
            // No tag means the upload failed. The copy is kept in this case, since uploadFailed
            // offers to send it again.
            if (!tag) {
                view->hideHud();
                view->uploadFailed(copy, name, format, seconds);
                return;
            }
            // The receiver gets the length in milliseconds, so 12 seconds arrive as 12000. With no
            // receiver in the scroll view the button is unlocked all the same.
            view->setNextStepUsable(true);
            // A recording's default title is the member's word for it; a picked file keeps its name.
            if (auto receiver = view->GetVoicePostingView())
                receiver->audioIdPublisherTime(
                    *tag, name == kRecordingName ? localized("录音") : name, seconds * 1000);
            view->hideHud();
            base::removeItem(copy);
        });
    return copy;
}

// Asks whether to give up or to send again. The first closure answers the cancel button, the
// second the retry button, and each removes the old copy when it is done with it.
void RecordingView::uploadFailed(
    const std::string& copy, const std::string& name, const std::string& format, long seconds)
{
    std::weak_ptr<RecordingView> weak = self();
    const uint64_t take = take_;
    CustomBouncedView::ShowOnView(
        self(), localized("提示"), localized("录音上传失败"), localized("取消上传"), localized("重新上传"),
        [weak, copy, name, seconds] {
            // Only a recording made here is moved to the backup folder. A picked file still lies
            // where it was picked, so for that one just the upload copy goes.
            if (auto view = weak.lock(); view && name == kRecordingName) {
                base::moveItem(mp3Path(), backupPath(seconds * 1000, name));
                auto& defaults = base::UserDefaults::standard();
                defaults.setBool(KRAPPObject::kUpdateFlagKey, true);
                defaults.synchronize();
                KRAPPObject::updateFileModelArrayComplete();
                Praise::hudShowTextOnly(localized("录音已备份到文件夹"), std::static_pointer_cast<ui::View>(view));
            }
            base::removeItem(copy);
        },
        [weak, take, copy, name, format, seconds] {
            // A retry runs through GetNewFilePath with the old copy as its source, so it gets a
            // new time in its name, and another failure brings this question back. The source has
            // to exist until that call has copied it.
            auto view = weak.lock();
            if (!view || take != view->take_) {
                base::removeItem(copy);
                return;
            }
            view->mp3FilePath_ = view->GetNewFilePath(copy, name, format, seconds);
            // The fresh copy carries the bytes now.
            base::removeItem(copy);
        },
        false);
}

// Returns the view to Idle from any state. The take number rises first, so a delayed stop, an
// encoding or an upload still under way finds itself out of date when it reports.
void RecordingView::ToTheTapeRecording()
{
    ++take_;
    encoding_ = {};
    setNextStepUsable(false);
    if (recorder_)
        recorder_->stop();
    if (audioPlayer_)
        audioPlayer_->pause();
    audioPlayer_.reset();
    stopTick();
    hideHud();
    keepAwake(false);
    setButtonState(Idle);
    showTime(0);
    // A successful upload has already removed its copy; this takes care of one whose upload was
    // given up.
    if (!mp3FilePath_.empty())
        base::removeItem(mp3FilePath_);
}

// Pauses playback, then scrolls one screen width to the right of the present offset: from 0 to 375
// on a screen 375 wide. The vertical offset is kept.
void RecordingView::nextStep()
{
    if (btnType_ == Playing)
        pausePlayer();
    auto pager = GetScrollerView();
    if (!pager)
        return;
    const ui::Point offset = pager->contentOffset();
    pager->setContentOffset({offset.x + ui::Screen::main().bounds().width(), offset.y}, true);
}

// Null unless the direct parent is a scroll view; callers then skip the scrolling or the
// hand-over.
std::shared_ptr<ui::ScrollView> RecordingView::GetScrollerView() const
{
    return std::dynamic_pointer_cast<ui::ScrollView>(superview());
}

// Climbs from the parent upwards and takes the nearest view that has a controller.
std::shared_ptr<ui::ViewController> RecordingView::getTheParentController() const
{
    for (auto view = superview(); view; view = view->superview())
        if (auto controller = view->viewController())
            return controller;
    return nullptr;
}

// Searches the pages from the last to the first, so when several can receive the audio, the last
// one gets it.
std::shared_ptr<VoicePostReceiver> RecordingView::GetVoicePostingView() const
{
    auto pager = GetScrollerView();
    if (!pager)
        return nullptr;
    const auto& pages = pager->subviews();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (auto receiver = std::dynamic_pointer_cast<VoicePostReceiver>(*it))
            return receiver;
    return nullptr;
}

// Colour and touch change together. SelectTheLocalAuto reads the touch setting as "audio
// uploaded", so it shouldn't be switched for other reasons.
void RecordingView::setNextStepUsable(bool usable)
{
    theNextStepBt_->setBackgroundColor(usable ? kUsableGreen : kUnusableGrey);
    theNextStepBt_->setUserInteractionEnabled(usable);
}

// The HUD is made on first use and then kept. Later calls bring it to the front again and show it,
// so several steps of one take can each ask for it.
void RecordingView::showHud()
{
    if (!hud_) {
        hud_ = kits::ProgressHUD::make(std::static_pointer_cast<ui::View>(shared_from_this()));
        hud_->setLabelText(localized("正在处理音频..."));
        addSubview(hud_);
    }
    bringSubviewToFront(hud_);
    hud_->show(true);
}

// Does nothing before the first showHud, as when a reset comes before any recording was stopped.
void RecordingView::hideHud()
{
    if (hud_)
        hud_->hide(true);
}
