#pragma once

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace media {
class AudioRecorder;
}

class AudioRecordView;

class AudioRecordDelegate {
public:
    virtual ~AudioRecordDelegate() = default;
    // A kept recording: the new AMR file and its length in milliseconds.
    virtual void audioRecordViewCreatedAudio(AudioRecordView&, const std::string& /*path*/, long /*audioLen*/) { }
    // The re-record button.
    virtual void audioRecordViewWithCancelAudio(AudioRecordView&) { }
    // The panel's own send button.
    virtual void sendAudio(const std::string& /*path*/, long /*audioLen*/) { }
};

// The press-and-hold voice-clip recorder panel (8000 Hz mono). A recording longer than one second is
// converted to an AMR file in the temporary folder and handed to the delegate; a shorter one is
// dropped. Hosts make it screen-wide and 200 points tall; hosts with their own hold-to-talk button
// call record / recordFinished / recordCancel directly.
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
    media::AudioRecorder* recorder() const { return recorder_.get(); }

private:
    void initRecordViews();
    void initRecorder();
    void detectionVoice();
    void setTimeBTnValue(int seconds);
    void displayPlayView();
    void createAudio();
    void stopMeter();
    void hookButtons();

    std::weak_ptr<AudioRecordDelegate> delegate_;
    bool hiddenSendBtn_ = false;
    double recordTime_ = 0;
    std::string urlPlay_;
    std::unique_ptr<media::AudioRecorder> recorder_;
    base::Timer timer_;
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
