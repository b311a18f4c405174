#pragma once

#include "web/routes/AudioRoutes.h"

#include "base/BackgroundQueue.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kits {
class ProgressHUD;
}
namespace media {
class AudioPlayer;
class AudioRecorder;
} // namespace media
namespace ui {
class ScrollView;
class ViewController;
} // namespace ui

// The voice post's publishing step, as the recording step sees it: it takes the uploaded clip.
class VoicePostReceiver {
public:
    virtual ~VoicePostReceiver() = default;
    // The voice tag, the clip's name ("录音" for a recording) and its length in milliseconds.
    virtual void audioIdPublisherTime(const std::string& audioId, const std::string& publisher, long time)
        = 0;
};

// The first step of the voice-post composer: records 44,100 Hz stereo, encodes the recording to MP3
// off the main loop and uploads it at once, or uploads an MP3 picked from the download folder; a
// finished upload goes to the publishing step beside it in the composer's pager and makes the
// next-step button usable. The record button records, stops, plays and pauses in turn; re-record
// starts over; a failed upload asks to upload again or to give up (a recording given up is kept in
// the download folder). The screen stays awake from the start of a recording to the end of its
// upload.
class RecordingView : public ui::View,
                      public ui::AlertViewDelegate,
                      public LocalAudioFilesControllerDelegate {
public:
    // The record button's states.
    enum BtnType : unsigned { Idle = 0, Recording = 1, Recorded = 2, Playing = 3 };
    // A recording ends by itself at this length, as a stop tap ends it.
    static constexpr long kLongestRecordingMinutes = 30;
    // The recording's name as the backup file keeps it (the title shown is the member's word for it).
    static constexpr const char* kRecordingName = wire("录音");
    // "Give up the recording for a local file?" and "record again over the picked file?".
    static constexpr int kGiveUpRecordingAlertTag = 1234;
    static constexpr int kRecordAgainAlertTag = 4321;

    explicit RecordingView(ui::Rect frame);
    ~RecordingView() override;
    // Built with its buttons wired, as the composer lays its pages.
    static std::shared_ptr<RecordingView> viewFromXib(ui::Rect frame);

    // The buttons' actions.
    void StartTheRecording();
    void SelectTheLocalAuto();
    void ToTheTapeRecording();
    void nextStep();

    // The picked file goes up as it is, under its own name.
    void PassFilePath(const std::string& path, const std::string& FileName, const std::string& format,
        long FileTime) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

    // Encodes the recording into the MP3 file off the main loop, then uploads it.
    void ChangingFormatToMp3();
    // Copies the file under a fresh upload name into the documents folder and uploads the copy;
    // returns the copy's path.
    std::string GetNewFilePath(
        const std::string& path, const std::string& name, const std::string& format, long seconds);
    // The 0.01-s tick while recording or playing.
    void audioPowerChange();

    // The pager this step lies in, and the publishing step among its pages.
    std::shared_ptr<ui::ScrollView> GetScrollerView() const;
    std::shared_ptr<VoicePostReceiver> GetVoicePostingView() const;
    // The screen this step is shown on, whose navigation controller takes the picker.
    std::shared_ptr<ui::ViewController> getTheParentController() const;

    unsigned btnType() const { return btnType_; }
    long TotalTime() const { return totalTime_; }
    const std::string& mp3FilePath() const { return mp3FilePath_; }
    const std::shared_ptr<ui::Label>& TimeLengthLab() const { return timeLengthLab_; }
    const std::shared_ptr<ui::Button>& RecordingBt() const { return recordingBt_; }
    const std::shared_ptr<ui::Button>& LocalMusicBt() const { return localMusicBt_; }
    const std::shared_ptr<ui::Button>& ReTheRecordingBt() const { return reTheRecordingBt_; }
    const std::shared_ptr<ui::Button>& TheNextStepBt() const { return theNextStepBt_; }
    media::AudioRecorder* recorder() const { return recorder_.get(); }
    // The player of the current recording, once it was played.
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    // The member gave up a recording to pick a local file.
    bool hashLocalFile() const { return localFile_; }
    const std::shared_ptr<kits::ProgressHUD>& hud() const { return hud_; }

    // "MyMusic" and "MyMusic.mp3" in the documents folder: every recording and encoding writes over them.
    static std::string recordingPath();
    static std::string mp3Path();
    // "<uid>_FM_<ms since 2001>.<seconds × 1000><format>".
    static std::string uploadName(
        const std::string& uid, double secondsSince2001, long seconds, const std::string& format);
    // The backup of a recording whose upload was given up: "<download folder>/<ms><name>.mp3".
    static std::string backupPath(long milliseconds, const std::string& name);

    void layoutSubviews() override;

private:
    void hookButtons();
    media::AudioRecorder* AudioRecorder();
    void startRecording();
    void stopRecording();
    // Plays the recording from where it paused, with a player made for this recording.
    void play();
    void pausePlayer();
    void startTick();
    void stopTick();
    void setButtonState(unsigned state);
    void openLocalMusic();
    void keepAwake(bool awake);
    void showHud();
    void hideHud();
    void setNextStepUsable(bool usable);
    void showTime(long seconds);
    void uploadFailed(
        const std::string& copy, const std::string& name, const std::string& format, long seconds);
    std::shared_ptr<RecordingView> self();

    unsigned btnType_ = Idle;
    long totalTime_ = 0;
    std::string mp3FilePath_;
    bool localFile_ = false;
    // Whether this view keeps the screen awake now.
    bool keepsAwake_ = false;
    std::unique_ptr<media::AudioRecorder> recorder_;
    // Made at the first play of a recording and dropped with it.
    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    base::Timer timer_;
    base::BackgroundTask encoding_;
    // Bumped by re-record: what an older recording's encoding or upload brings back is dropped.
    uint64_t take_ = 0;
    std::shared_ptr<ui::Label> timeLengthLab_;
    std::shared_ptr<ui::Button> recordingBt_;
    std::shared_ptr<ui::View> recordingGlyph_;
    std::shared_ptr<ui::Button> localMusicBt_;
    std::shared_ptr<ui::Button> reTheRecordingBt_;
    std::shared_ptr<ui::Button> theNextStepBt_;
    std::shared_ptr<kits::ProgressHUD> hud_;
};
