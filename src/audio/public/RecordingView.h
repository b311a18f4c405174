#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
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
class AudioRecorder;
}
namespace ui {
class ScrollView;
}

// The voice post's publishing step, as the recording step sees it: it takes the uploaded clip.
class VoicePostReceiver {
public:
    virtual ~VoicePostReceiver() = default;
    // The voice tag, the clip's name ("录音" for a recording) and its length in milliseconds.
    virtual void audioIdPublisherTime(const std::string& audioId, const std::string& publisher, long time) = 0;
};

// The first step of the voice-post composer: records 44,100 Hz stereo, encodes the recording to MP3
// off the main loop and uploads it at once; a finished upload goes to the publishing step beside it
// in the composer's pager and makes the next-step button usable. The record button records, stops;
// re-record starts over; a failed upload asks to upload again or to give up (a recording given up is
// kept in the download folder).
class RecordingView : public ui::View {
public:
    // The record button's states.
    enum BtnType : unsigned { Idle = 0, Recording = 1, Recorded = 2, Playing = 3 };
    // The recorder stops by itself at this length.
    static constexpr long kLongestRecordingMinutes = 30;
    static constexpr const char* kRecordingName = "录音";

    explicit RecordingView(ui::Rect frame);
    ~RecordingView() override;
    // Built with its buttons wired, as the composer lays its pages.
    static std::shared_ptr<RecordingView> viewFromXib(ui::Rect frame);

    // The buttons' actions.
    void StartTheRecording();
    void ToTheTapeRecording();
    void nextStep();

    // Encodes the recording into the MP3 file off the main loop, then uploads it.
    void ChangingFormatToMp3();
    // Copies the file under a fresh upload name into the documents folder and uploads the copy;
    // returns the copy's path.
    std::string GetNewFilePath(const std::string& path, const std::string& name, const std::string& format,
        long seconds);
    // The 0.01-s tick while recording.
    void audioPowerChange();

    // The pager this step lies in, and the publishing step among its pages.
    std::shared_ptr<ui::ScrollView> GetScrollerView() const;
    std::shared_ptr<VoicePostReceiver> GetVoicePostingView() const;

    unsigned btnType() const { return btnType_; }
    long TotalTime() const { return totalTime_; }
    const std::string& mp3FilePath() const { return mp3FilePath_; }
    const std::shared_ptr<ui::Label>& TimeLengthLab() const { return timeLengthLab_; }
    const std::shared_ptr<ui::Button>& RecordingBt() const { return recordingBt_; }
    const std::shared_ptr<ui::Button>& ReTheRecordingBt() const { return reTheRecordingBt_; }
    const std::shared_ptr<ui::Button>& TheNextStepBt() const { return theNextStepBt_; }
    media::AudioRecorder* recorder() const { return recorder_.get(); }
    const std::shared_ptr<kits::ProgressHUD>& hud() const { return hud_; }

    // "MyMusic" and "MyMusic.mp3" in the documents folder: every recording and encoding writes over them.
    static std::string recordingPath();
    static std::string mp3Path();
    // "<uid>_FM_<ms since 2001>.<seconds × 1000><format>".
    static std::string uploadName(const std::string& uid, double secondsSince2001, long seconds,
        const std::string& format);
    // The backup of a recording whose upload was given up: "<download folder>/<ms><name>.mp3".
    static std::string backupPath(long milliseconds, const std::string& name);

    void layoutSubviews() override;

private:
    void hookButtons();
    media::AudioRecorder* AudioRecorder();
    void startRecording();
    void stopRecording();
    void stopTick();
    void showHud();
    void hideHud();
    void setNextStepUsable(bool usable);
    void showTime(long seconds);
    void uploadFailed(const std::string& copy, const std::string& name, const std::string& format, long seconds);
    std::shared_ptr<RecordingView> self();

    unsigned btnType_ = Idle;
    long totalTime_ = 0;
    std::string mp3FilePath_;
    std::unique_ptr<media::AudioRecorder> recorder_;
    base::Timer timer_;
    base::BackgroundTask encoding_;
    // Bumped by re-record: what an older recording's encoding or upload brings back is dropped.
    uint64_t take_ = 0;
    std::shared_ptr<ui::Label> timeLengthLab_;
    std::shared_ptr<ui::Button> recordingBt_;
    std::shared_ptr<ui::View> recordingGlyph_;
    std::shared_ptr<ui::Button> reTheRecordingBt_;
    std::shared_ptr<ui::Button> theNextStepBt_;
    std::shared_ptr<kits::ProgressHUD> hud_;
};
