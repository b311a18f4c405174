#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {
class AudioPlayer;
class AudioRecorder;
} // namespace media

class AudioHelper;
class AudioRecordView;
class PlayProgressBar;

class AudioRecordDelegate {
public:
    virtual ~AudioRecordDelegate() = default;
    // A kept recording: the new AMR file and its length in milliseconds.
    virtual void audioRecordViewCreatedAudio(AudioRecordView&, const std::string& /*path*/, long /*audioLen*/)
    {
    }
    // The re-record button.
    virtual void audioRecordViewWithCancelAudio(AudioRecordView&) { }
    // The panel's own send button.
    virtual void sendAudio(const std::string& /*path*/, long /*audioLen*/) { }
};

// The press-and-hold voice-clip recorder panel (8000 Hz mono). While a press lasts, six bars show the
// level and a badge the seconds. A recording longer than one second is converted to an AMR file in the
// temporary folder and handed to the delegate, and the play face lets the member listen to it; a
// shorter one, or one the converter made no frame of, is dropped. Hosts make it screen-wide and 200
// points tall; hosts with their own hold-to-talk button call record / recordFinished / recordCancel
// directly.
class AudioRecordView : public ui::View {
public:
    static constexpr double kHeight = 200;
    static constexpr double kSampleRate = 8000;

    explicit AudioRecordView(ui::Rect frame);
    ~AudioRecordView() override;
    static std::shared_ptr<AudioRecordView> make(ui::Rect frame);

    void setDelegate(std::weak_ptr<AudioRecordDelegate> delegate);
    // Set before the play face first shows.
    void setHiddenSendBtn(bool hidden);

    void record();
    void recordFinished();
    void recordCancel();
    // The play face's buttons.
    void playAudio();
    void clickedAgainRecordBtn();
    void insert();

    // Length of the last finished recording, in seconds.
    double recordTime() const { return recordTime_; }

    // The WAV file every recording writes over.
    const std::string& urlPlay() const { return urlPlay_; }
    // A new AMR file's path for a clip of `milliseconds`: "0_user_tmp<ms since 2001>.<length>.bgamr"
    // in the temporary folder.
    static std::string newAmrPath(long milliseconds);

    std::shared_ptr<ui::View> recordView() const { return recordView_; }
    std::shared_ptr<ui::View> playView() const { return playView_; }
    std::shared_ptr<ui::Button> recordBtn() const { return recordBtn_; }
    std::shared_ptr<ui::Button> timeBtn() const { return timeBtn_; }
    std::shared_ptr<ui::Button> playBtn() const { return playBtn_; }
    std::shared_ptr<ui::Button> againBtn() const { return againBtn_; }
    std::shared_ptr<ui::Button> insertBtn() const { return insertBtn_; }
    std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }
    std::shared_ptr<ui::Label> playDuration() const { return playDuration_; }
    // The level bars: left 1, right 4, left 2, right 5, left 3, right 6 (inner to outer by number).
    const std::vector<std::shared_ptr<ui::Button>>& voiceBgs() const { return voiceBgs_; }
    std::shared_ptr<PlayProgressBar> playProgress() const { return playProgress_; }
    media::AudioRecorder* recorder() const { return recorder_.get(); }
    // The player of the play face; null before the first play tap.
    const std::shared_ptr<media::AudioPlayer>& avPlay() const { return avPlay_; }

private:
    void initRecordViews();
    void initRecorder();
    void detectionVoice();
    // Lights the `kind` innermost pairs of bars (0 to 3).
    void setVoiceBgKind(int kind);
    void setTimeBTnValue(int seconds);
    void showMessage(const std::string& text);
    void displayPlayView();
    void showRecordFace();
    void createAudio();
    void stopMeter();
    void stopPlaying();
    void updateUI();
    void audioPlayerDidFinishPlaying();
    void hookButtons();

    std::weak_ptr<AudioRecordDelegate> delegate_;
    bool hiddenSendBtn_ = false;
    double recordTime_ = 0;
    std::string urlPlay_;
    std::unique_ptr<media::AudioRecorder> recorder_;
    base::Timer timer_;
    base::Timer playTimer_;
    std::shared_ptr<media::AudioPlayer> avPlay_;
    std::unique_ptr<AudioHelper> audioHelper_;
    std::vector<std::shared_ptr<ui::Button>> voiceBgs_;
    std::shared_ptr<PlayProgressBar> playProgress_;
    std::shared_ptr<ui::View> recordView_;
    std::shared_ptr<ui::View> playView_;
    std::shared_ptr<ui::Button> recordBtn_;
    std::shared_ptr<ui::Button> timeBtn_;
    std::shared_ptr<ui::Button> playBtn_;
    std::shared_ptr<ui::Button> againBtn_;
    std::shared_ptr<ui::Button> insertBtn_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::Label> playDuration_;
    // Conversions run off the loop; the WAV is parked beside them so the next press can record.
    std::vector<base::BackgroundTask> conversions_;
    uint64_t recordings_ = 0;
    uint64_t clips_ = 0;
};
